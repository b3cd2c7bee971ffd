#pragma once
// One area package of a QNode as the area layers read it: its bytes, the
// layout of the map data's format version, the package's coordinate shift
// and the tile centre. New-layout polygons are Rice polylines read into an
// array of the reader's own (so they may be longer than any buffer);
// old-layout polylines are delta lists of at most 255 points written into
// an array the caller gives (the renderer's point buffer when drawing).
#include <cstdint>

#include "common/coding/GBitReader.h"
#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/decoders/GPolylineDecoder.h"
#include "mapdata/decoders/GRicePolylineDecoder.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/decoders/PackageContext.h"
#include "mapdata/store/GPackageRef.h"

namespace zcore {

class GMapRenderer;

// The package families that share the polygon layouts.
enum class AreaKind : uint8_t { kBlocks, kBuildings, kWaterAreas };

class AreaPackage {
 public:
  // Old-layout delta lists: widths 12, 8, 12, count width 5, count bias 4,
  // at most 255 points.
  static constexpr uint32_t kOldCountWidth = 5;
  static constexpr uint32_t kOldCountBias = 4;
  static constexpr uint32_t kOldMaxPoints = 255;
  // Old-layout water packages carry a segment-id list below this version.
  static constexpr uint32_t kNoIdListVersion = 30042;

  // The package of the QNode for a layer code under the renderer's map
  // data; false when there is no manager or the node lacks the package.
  bool open(GMapRenderer& renderer, uint32_t qnr, uint32_t code);
  // The same over bytes the caller keeps alive.
  void open_bytes(const uint8_t* data, uint32_t size, uint32_t qnr, uint32_t format_version, uint32_t shift);

  bool rice_layout() const { return m_version >= PackageContext::kRiceLayoutVersion; }
  uint32_t format_version() const { return m_version; }
  GBitReader& reader() { return m_reader; }
  const uint8_t* data() const { return m_data; }
  uint32_t size() const { return m_size; }
  uint32_t shift() const { return m_shift; }
  uint32_t qnr() const { return m_qnr; }

  // Old-layout delta lists into out (at least 255 points) from the tile
  // centre, for packages of their own record layout; read_polyline is
  // false when the data ends or is corrupt.
  void start_polylines(PackedGeoCoordinate* out, uint32_t capacity);
  bool read_polyline(uint32_t* count);

  // Calls visit(tag, points, n) for every polygon (old layout: polyline)
  // of the package in order; tag is the building class for buildings, the
  // area bit of an old-layout water record (1 area, 0 line) and 0
  // otherwise. Old-layout points go to out (at least 255 points). False
  // when the data ends or is corrupt before the last one.
  template <class Visit>
  bool walk(AreaKind kind, PackedGeoCoordinate* out, uint32_t capacity, Visit&& visit);

 private:
  void read_rice_parameters();
  bool read_polygon(const PackedGeoCoordinate** points, uint32_t* count);

  GPackageRef m_ref;
  GBitReader m_reader;
  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_qnr = 0;
  uint32_t m_version = 0;
  uint32_t m_shift = 0;
  GRicePolylineDecoder m_rice;
  GVector<PackedGeoCoordinate> m_polygon;
  GPolylineDecoder m_deltas;
};

template <class Visit>
bool AreaPackage::walk(AreaKind kind, PackedGeoCoordinate* out, uint32_t capacity, Visit&& visit) {
  GBitReader& r = m_reader;
  const PackedGeoCoordinate* points = nullptr;
  uint32_t n = 0;
  if (rice_layout()) {
    // Blocks and water: Rice parameters, a polygon count, the polygons.
    // Buildings: a class mask, the count of each class present, the Rice
    // parameters, then the polygons class by class.
    constexpr uint32_t kClasses = 16;
    uint32_t counts[kClasses] = {};
    if (kind == AreaKind::kBuildings) {
      const uint32_t mask = r.read_bits(kClasses);
      for (uint32_t c = 0; c < kClasses; ++c) counts[c] = (mask >> c) & 1 ? r.read_gamma() : 0;
      read_rice_parameters();
    } else {
      read_rice_parameters();
      counts[0] = r.read_gamma();
    }
    if (r.overrun()) return false;
    for (uint32_t c = 0; c < kClasses; ++c) {
      for (uint32_t i = 0; i < counts[c]; ++i) {
        if (!read_polygon(&points, &n)) return false;
        visit(c, points, n);
      }
    }
    return true;
  }
  // A record count, a skipped id list (water: only below version 30042),
  // then records: a building class (4 bits) or a water area bit, a group
  // size and that many polylines.
  if (!out || capacity < kOldMaxPoints) return false;
  const uint32_t records = read_count(r);
  if (kind != AreaKind::kWaterAreas || m_version < kNoIdListVersion) skip_flagged(r);
  if (r.overrun()) return false;
  start_polylines(out, capacity);
  for (uint32_t k = 0; k < records; ++k) {
    const uint32_t tag = kind == AreaKind::kBuildings ? r.read_bits(4) : kind == AreaKind::kWaterAreas ? r.read_bit() : 0;
    const uint32_t g = read_small_count(r);
    for (uint32_t j = 0; j < g; ++j) {
      if (!read_polyline(&n)) return false;
      visit(tag, static_cast<const PackedGeoCoordinate*>(out), n);
    }
  }
  return !r.overrun();
}

}  // namespace zcore
