/*
 * Measures polylines and finds the point at a fraction of their length. The public lengths share
 * three helpers that take the measure as a function, so map units and metres follow the same path
 * over the vertices. The helpers test for an empty line before forming n - 1, which would wrap
 * around in unsigned arithmetic.
 */
#include "common/geometry/GPolyline.h"

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"

namespace zcore {

namespace {

using Measure = uint32_t (*)(const PackedGeoCoordinate&, const PackedGeoCoordinate&);

uint32_t map_units(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  return hypot_scaled(coordinate_delta(b.x, a.x), coordinate_delta(b.y, a.y));
}

// Sum of the segments from vertex `first` to vertex `last` (last < n).
uint32_t along(GPolyline::Points points, uint32_t first, uint32_t last, Measure measure) {
  uint32_t sum = 0;
  for (uint32_t i = first; i < last; ++i) sum += measure(points[i], points[i + 1]);
  return sum;
}

uint32_t whole(GPolyline::Points points, uint32_t n, Measure measure) {
  return n < 2 ? 0 : along(points, 0, n - 1, measure);
}

uint32_t to_point(GPolyline::Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i,
                  Measure measure) {
  if (n == 0) return 0;
  if (i > n - 1) i = n - 1;
  return along(points, 0, i, measure) + measure(points[i], p);
}

uint32_t from_point(GPolyline::Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i,
                    Measure measure) {
  if (n == 0) return 0;
  // Comparing before adding keeps i + 1 from wrapping for a huge i. On or past the last vertex,
  // only the distance from p to that vertex remains.
  const uint32_t next = i < n - 1 ? i + 1 : n - 1;
  return measure(p, points[next]) + along(points, next, n - 1, measure);
}

}  // namespace

uint32_t GPolyline::length(Points points, uint32_t n) { return whole(points, n, map_units); }

uint32_t GPolyline::length_to(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i) {
  return to_point(points, n, p, i, map_units);
}

uint32_t GPolyline::length_from(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i) {
  return from_point(points, n, p, i, map_units);
}

uint32_t GPolyline::length_m(Points points, uint32_t n) { return whole(points, n, distance_m); }

uint32_t GPolyline::length_to_m(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i) {
  return to_point(points, n, p, i, distance_m);
}

uint32_t GPolyline::length_from_m(Points points, uint32_t n, const PackedGeoCoordinate& p, uint32_t i) {
  return from_point(points, n, p, i, distance_m);
}

uint32_t GPolyline::length_between_m(Points points, uint32_t n, const PackedGeoCoordinate& p1, uint32_t i1,
                                     const PackedGeoCoordinate& p2, uint32_t i2) {
  // On one segment no vertex lies between the points, so the line's vertices are not used at all.
  if (i1 == i2) return distance_m(p1, p2);
  if (n == 0) return 0;
  const PackedGeoCoordinate* first = &p1;
  const PackedGeoCoordinate* second = &p2;
  // Indices and points are swapped together, because along() only walks forward.
  if (i1 > i2) {
    const uint32_t t = i1;
    i1 = i2;
    i2 = t;
    first = &p2;
    second = &p1;
  }
  if (i2 > n - 1) i2 = n - 1;
  // For segments 1 and 4 the way is p1, vertices 2, 3 and 4, then p2. If both indices lie past the
  // end, next becomes i2 and the way leads over the last vertex alone.
  const uint32_t next = i1 + 1 < i2 ? i1 + 1 : i2;
  return distance_m(*first, points[next]) + along(points, next, i2, distance_m) + distance_m(points[i2], *second);
}

bool GPolyline::point_at(Points points, uint32_t n, uint32_t f, PackedGeoCoordinate& out) {
  if (n == 0) return false;
  if (n == 1 || f == 0) {
    out = points[0];
    return true;
  }
  // Quarter units; the fraction is pre-shifted so the product stays small.
  const uint32_t len = length(points, n);
  const uint32_t total = 4 * len;
  // The shifts by 8 and 6 leave the product in quarter units: a length of 6,400 and f = 16,384
  // give 64 * 100 = 6,400, a quarter of the total 25,600. Both shifts round down.
  const uint64_t wanted = static_cast<uint64_t>(f >> 8) * ((len >> 6) & 0x3FFFFFFu);
  const uint32_t target = wanted > total ? total : static_cast<uint32_t>(wanted);
  uint32_t sum = 0;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const PackedGeoCoordinate& start = points[i];
    const PackedGeoCoordinate& end = points[i + 1];
    const uint32_t segment = 4 * map_units(start, end);
    sum += segment;
    // sum is the distance to the end of this segment, so the first segment that reaches the target
    // contains the point.
    if (sum < target) continue;
    // A segment of at most 64 quarter units is not interpolated; its end is taken. For the others
    // s is at least 1, so the divisions below are defined.
    if (sum == target || segment < 65) {
      out = end;
      return true;
    }
    const int64_t s = segment >> 6;
    // Measured back from the segment's end. With one segment of 25,600 quarter units and target
    // 6,400, s is 400 and d is 300, so the point lies three quarters of the way back towards
    // start.
    const int64_t d = (sum - target) >> 6;
    // Multiplied before the division: dividing first puts the point off
    // the segment by up to d units (metres on long segments).
    const int64_t back_x = coordinate_delta(end.x, start.x) * d / s;
    const int64_t back_y = coordinate_delta(end.y, start.y) * d / s;
    // A negative step becomes its two's complement, and the unsigned subtraction then moves the
    // coordinate up as intended.
    out = {end.x - static_cast<uint32_t>(back_x), end.y - static_cast<uint32_t>(back_y)};
    return true;
  }
  out = points[n - 1];
  return true;
}

}  // namespace zcore
