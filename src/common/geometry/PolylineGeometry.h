#pragma once
// Nearest points, point in polygon and segment clipping on packed map points.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// The point of segment ab nearest to p. The coordinates are halved together
// (at least once) until the segment's extent fits in 15 bits; the answer is
// scaled back, so its lowest bits are 0. a = b gives a.
PackedGeoCoordinate nearest_point_on_segment(const PackedGeoCoordinate& p, const PackedGeoCoordinate& a,
                                             const PackedGeoCoordinate& b);

// The same, with distance_m(p, out) into dist and as the result.
uint32_t nearest_point_on_segment_m(const PackedGeoCoordinate& p, const PackedGeoCoordinate& a,
                                    const PackedGeoCoordinate& b, PackedGeoCoordinate& out, uint32_t& dist);

// The nearest point over all segments of a line of at least two points (false
// and outputs untouched otherwise): index is the segment's start vertex, dist
// its distance in metres; a later segment wins only when strictly nearer.
bool nearest_point_on_polyline(const PackedGeoCoordinate& p, const PackedGeoCoordinate* points, uint32_t n,
                               PackedGeoCoordinate& out, uint16_t& index, uint32_t& dist);
inline bool nearest_point_on_polyline(const PackedGeoCoordinate& p, const GVector<PackedGeoCoordinate>& line,
                                      PackedGeoCoordinate& out, uint16_t& index, uint32_t& dist) {
  return nearest_point_on_polyline(p, line.data(), line.size(), out, index, dist);
}

// Crossing-number test of p against the closed ring of n points, on
// wrap-around differences to p: true inside and on the boundary (edges and
// corners), false for n = 0.
bool point_in_polygon(const PackedGeoCoordinate& p, const PackedGeoCoordinate* points, uint32_t n);

// Parametric clipping of segment ab against the box [min, max], coordinates
// compared as signed 32-bit values, parameters in 1/65536 of the segment.
// False when the segment misses the box; otherwise true with t0 and t1 the
// visible part and a and b moved onto it (both unchanged, t0 = 0 and
// t1 = 0x10000, when the segment lies inside).
bool clip_segment_to_box(const PackedGeoCoordinate& min, const PackedGeoCoordinate& max, PackedGeoCoordinate& a,
                         PackedGeoCoordinate& b, int32_t& t0, int32_t& t1);

}  // namespace zcore
