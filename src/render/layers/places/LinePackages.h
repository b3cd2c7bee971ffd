#pragma once
// The two old-layout line packages of the place layers, walked over an
// AreaPackage's reader with its delta polylines (widths 12, 8, 12, count
// width 5, bias 4) into the caller's array (at least 255 points):
//   boundaries (3, 7, 12, 84, 85): record count (read_count), a skipped
//   segment-id list, records of 4 skipped bits, a group size
//   (read_small_count) and per polyline one skipped bit and the polyline;
//   contours (91): record count, records of an area bit, a sign bit,
//   Elias gamma |height| + 1, a group size and the polylines.
// Both answer false when the data ends or is corrupt before the last one.
#include <cstdint>

#include "mapdata/decoders/MapBitCodes.h"
#include "render/layers/areas/AreaPackage.h"

namespace zcore {

// visit(points, n) per polyline.
template <class Visit>
bool walk_old_boundaries(AreaPackage& package, PackedGeoCoordinate* out, uint32_t capacity, Visit&& visit) {
  if (!out || capacity < AreaPackage::kOldMaxPoints) return false;
  GBitReader& r = package.reader();
  const uint32_t records = read_count(r);
  skip_flagged(r);
  package.start_polylines(out, capacity);
  for (uint32_t k = 0; k < records && !r.overrun(); ++k) {
    r.skip(4);
    const uint32_t g = read_small_count(r);
    for (uint32_t j = 0; j < g; ++j) {
      r.skip(1);
      uint32_t n = 0;
      if (!package.read_polyline(&n)) return false;
      visit(static_cast<const PackedGeoCoordinate*>(out), n);
    }
  }
  return !r.overrun();
}

struct ContourRecordHead {
  uint32_t index;  // the record's place in the package
  bool area;
  int32_t height;  // metres
};

// visit(head, points, n) per polyline.
template <class Visit>
bool walk_contours(AreaPackage& package, PackedGeoCoordinate* out, uint32_t capacity, Visit&& visit) {
  if (!out || capacity < AreaPackage::kOldMaxPoints) return false;
  GBitReader& r = package.reader();
  const uint32_t records = read_count(r);
  package.start_polylines(out, capacity);
  for (uint32_t k = 0; k < records && !r.overrun(); ++k) {
    ContourRecordHead head{k, r.read_bit() != 0, 0};
    const bool negative = r.read_bit() != 0;
    // Gamma 0 (a broken code) reads as height -1 like the others: m - 1.
    // Negated as unsigned so a magnitude of 2^31 reads as INT32_MIN.
    const uint32_t magnitude = r.read_gamma() - 1;
    head.height = static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
    const uint32_t g = read_small_count(r);
    for (uint32_t j = 0; j < g; ++j) {
      uint32_t n = 0;
      if (!package.read_polyline(&n)) return false;
      visit(head, static_cast<const PackedGeoCoordinate*>(out), n);
    }
  }
  return !r.overrun();
}

}  // namespace zcore
