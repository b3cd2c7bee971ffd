#pragma once
// Metres along the polyline of a road element, as the route nodes measure
// their lengths and offsets.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/GeoDistance.h"
#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// Metres from vertex `from` to vertex `to` (from <= to, both clamped to the
// last vertex).
inline uint32_t span_m(const GVector<PackedGeoCoordinate>& p, uint32_t from, uint32_t to) {
  if (p.empty()) return 0;
  const uint32_t last = p.size() - 1;
  if (to > last) to = last;
  uint32_t m = 0;
  for (uint32_t i = from; i < to; ++i) m += distance_m(p[i], p[i + 1]);
  return m;
}

// The last segment index of a polyline (0 for fewer than two points).
inline uint32_t last_segment(const GVector<PackedGeoCoordinate>& p) { return p.size() > 1 ? p.size() - 2 : 0; }

// Metres from the first vertex to a position on segment `segment` (clamped
// to the last segment).
inline uint32_t along_m(const GVector<PackedGeoCoordinate>& p, uint32_t segment, const PackedGeoCoordinate& pos) {
  if (p.empty()) return 0;
  if (segment > last_segment(p)) segment = last_segment(p);
  return span_m(p, 0, segment) + distance_m(p[segment], pos);
}

inline uint32_t saturating_sub(uint32_t a, uint32_t b) { return a > b ? a - b : 0; }

}  // namespace zcore
