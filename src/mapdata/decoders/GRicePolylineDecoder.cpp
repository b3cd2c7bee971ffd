/*
 * Decodes Rice-coded polylines whose first point is relative to the tile centre, so polylines do
 * not depend on one another. After init the decoder's state is constant. Both read and append
 * check the point count against the bits left before they allocate, then fill the array through
 * read_points and undo the allocation or growth if the stream ends early.
 */
#include "mapdata/decoders/GRicePolylineDecoder.h"

#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"

namespace zcore {
namespace {

// A sign bit and a Rice(k) magnitude, applied to base.
uint32_t read_offset(GBitReader& r, uint32_t k, uint32_t base) {
  const bool negative = r.read_bit() != 0;
  const uint32_t magnitude = r.read_rice(k);
  // Unsigned arithmetic wraps modulo 2^32, so an oversized magnitude gives a wrong point but no
  // undefined behaviour.
  return negative ? base - magnitude : base + magnitude;
}

}  // namespace

void GRicePolylineDecoder::init(uint32_t qnr, uint32_t shift, uint32_t first_parameter, uint32_t delta_parameter) {
  PackedGeoCoordinate centre;
  qnr_center(qnr, centre);
  m_shift = shift;
  m_centre_x = shift < 32 ? centre.x >> shift : 0;
  m_centre_y = shift < 32 ? centre.y >> shift : 0;
  m_first_parameter = first_parameter;
  m_delta_parameter = delta_parameter;
}

uint32_t GRicePolylineDecoder::read_count(GBitReader& r) const {
  const uint32_t n = r.read_gamma();
  // Every point takes at least a sign bit, a run end and the k value bits
  // per axis: a count that cannot fit is refused before allocating.
  const uint64_t first_bits = 2 * (2 + uint64_t{m_first_parameter > 32 ? 32 : m_first_parameter});
  const uint64_t delta_bits = 2 * (2 + uint64_t{m_delta_parameter > 32 ? 32 : m_delta_parameter});
  // With parameters 3 and 2 the first point needs at least 10 bits and a further one 8, so 4
  // points need 34. Testing n == 0 first keeps n - 1 from wrapping.
  if (n == 0 || r.overrun() || first_bits + (n - 1) * delta_bits > r.remaining_bits()) return 0;
  return n;
}

bool GRicePolylineDecoder::read_points(GBitReader& r, uint32_t n, PackedGeoCoordinate* out) const {
  uint32_t x = read_offset(r, m_first_parameter, m_centre_x);
  uint32_t y = read_offset(r, m_first_parameter, m_centre_y);
  out[0] = {x, y};
  for (uint32_t i = 1; i < n; ++i) {
    x = read_offset(r, m_delta_parameter, x);
    y = read_offset(r, m_delta_parameter, y);
    out[i] = {x, y};
  }
  if (r.overrun()) return false;
  // Scaling waits until all the deltas are summed, because they are in units of 2^shift. Shifting
  // a 32-bit value by 32 or more is undefined, hence the zero point.
  if (m_shift != 0) {
    for (uint32_t i = 0; i < n; ++i)
      out[i] = m_shift < 32 ? PackedGeoCoordinate{out[i].x << m_shift, out[i].y << m_shift} : PackedGeoCoordinate{};
  }
  return true;
}

Status GRicePolylineDecoder::read(GBitReader& r, PackedGeoCoordinate** points, uint32_t* count) const {
  *points = nullptr;
  *count = 0;
  const uint32_t n = read_count(r);
  if (n == 0) return kCorruptRecord;
  PackedGeoCoordinate* out = nullptr;
  const Status s = mem_alloc(sizeof(PackedGeoCoordinate) * n, &out);
  if (s != kOk) return s;
  if (!read_points(r, n, out)) {
    mem_free(&out);
    return kCorruptRecord;
  }
  *points = out;
  *count = n;
  return kOk;
}

Status GRicePolylineDecoder::append(GBitReader& r, GVector<PackedGeoCoordinate>& out, uint32_t* count) const {
  *count = 0;
  const uint32_t n = read_count(r);
  const uint32_t old = out.size();
  if (n == 0 || n > UINT32_MAX - old) return kCorruptRecord;
  // insert grows the vector geometrically, so appending item after item
  // stays linear.
  if (out.insert(old, n, PackedGeoCoordinate{}) != 0) return kOutOfMemory;
  // The data pointer is taken after insert, which may have moved the array. On failure the resize
  // drops just the new points.
  if (!read_points(r, n, out.data() + old)) {
    out.resize(old);
    return kCorruptRecord;
  }
  *count = n;
  return kOk;
}

}  // namespace zcore
