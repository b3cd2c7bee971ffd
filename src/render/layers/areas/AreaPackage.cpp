/*
 * Opens a QNode's area package and reads its outlines one at a time from a single bit reader.
 * Since each read moves that reader on, calls must follow the order of the data.
 */
#include "render/layers/areas/AreaPackage.h"

#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"

namespace zcore {

bool AreaPackage::open(GMapRenderer& renderer, uint32_t qnr, uint32_t code) {
  GMapDataManager* manager = renderer.manager();
  if (!manager) return false;
  // The reference stays in a member because the reader and m_data point into its bytes.
  if (manager->get_package(qnr, code, m_ref) != kOk || m_ref.empty()) return false;
  // Codes from 120 up take shift 0 without consulting the table.
  open_bytes(m_ref.data(), m_ref.size(), qnr, manager->format_version(),
             code < 120 ? manager->package_table(false).shift(code) : 0);
  return true;
}

void AreaPackage::open_bytes(const uint8_t* data, uint32_t size, uint32_t qnr, uint32_t format_version,
                             uint32_t shift) {
  m_reader.init(data, size);
  m_data = data;
  m_size = size;
  m_qnr = qnr;
  m_version = format_version;
  m_shift = shift;
}

void AreaPackage::read_rice_parameters() {
  const uint32_t kf = m_reader.read_bits(5);
  const uint32_t kd = m_reader.read_bits(5);
  m_rice.init(m_qnr, m_shift, kf, kd);
}

bool AreaPackage::read_polygon(const PackedGeoCoordinate** points, uint32_t* count) {
  // The array is reused, so points from the previous call are valid only until this one.
  m_polygon.resize(0);
  uint32_t n = 0;
  if (m_rice.append(m_reader, m_polygon, &n) != kOk || n == 0) return false;
  *points = m_polygon.data();
  *count = n;
  return true;
}

void AreaPackage::start_polylines(PackedGeoCoordinate* out, uint32_t capacity) {
  PackedGeoCoordinate centre;
  qnr_center(m_qnr, centre);
  m_deltas.init(PolylineWidths{}, kOldCountWidth, kOldCountBias, m_shift, centre, out, capacity);
}

bool AreaPackage::read_polyline(uint32_t* count) {
  *count = 0;
  // Running past the end counts as failure even if the decoder reported success.
  return m_deltas.read_polyline(m_reader, *count) == kOk && !m_reader.overrun();
}

}  // namespace zcore
