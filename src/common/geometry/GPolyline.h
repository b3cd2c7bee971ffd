#pragma once
// A polyline of packed map points with its lengths and interpolation. Every
// measure exists as a static function over a point array (for callers that
// hold a plain vector or buffer) and as a member over the polyline's points.
// Segment i runs from vertex i to vertex i + 1; an index past the last vertex
// counts as the last vertex.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

class GPolyline : public GVector<PackedGeoCoordinate> {
 public:
  using Points = const PackedGeoCoordinate*;

  // Map units: the sum of hypot_scaled over consecutive points.
  static uint32_t length(Points points, uint32_t n);
  // From the first point along the vertices up to vertex i, then to p.
  static uint32_t length_to(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i);
  // From p to vertex i + 1, then along to the last point.
  static uint32_t length_from(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i);

  // The same in metres (distance_m).
  static uint32_t length_m(Points points, uint32_t n);
  static uint32_t length_to_m(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i);
  static uint32_t length_from_m(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i);
  // Metres along the line between p1 on segment i1 and p2 on segment i2.
  static uint32_t length_between_m(Points points, uint32_t n, const PackedGeoCoordinate& p1, uint32_t i1,
                                   const PackedGeoCoordinate& p2, uint32_t i2);

  // The point at the fraction f / 65536 of the length (fractions beyond
  // 65536 give the last point). False for an empty line, out untouched.
  static bool point_at(Points points, uint32_t n, uint32_t f, PackedGeoCoordinate& out);

  uint32_t length() const { return length(data(), size()); }
  uint32_t length_to(const PackedGeoCoordinate& p, uint32_t i) const { return length_to(data(), size(), p, i); }
  uint32_t length_from(const PackedGeoCoordinate& p, uint32_t i) const { return length_from(data(), size(), p, i); }
  uint32_t length_m() const { return length_m(data(), size()); }
  uint32_t length_to_m(const PackedGeoCoordinate& p, uint32_t i) const { return length_to_m(data(), size(), p, i); }
  uint32_t length_from_m(const PackedGeoCoordinate& p, uint32_t i) const {
    return length_from_m(data(), size(), p, i);
  }
  uint32_t length_between_m(const PackedGeoCoordinate& p1, uint32_t i1, const PackedGeoCoordinate& p2,
                            uint32_t i2) const {
    return length_between_m(data(), size(), p1, i1, p2, i2);
  }
  bool point_at(uint32_t f, PackedGeoCoordinate& out) const { return point_at(data(), size(), f, out); }
};

}  // namespace zcore
