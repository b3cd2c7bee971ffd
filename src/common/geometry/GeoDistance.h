#pragma once
// Ground distances and headings between packed map points. A full turn of x
// is 40,075,017 m, scaled by the cosine of the latitude (the sine table read
// at the latitude's top bits); a full turn of y is 40,007,863 m.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// Approximate distance in whole metres, symmetric in its arguments; the x
// difference is scaled at the mean latitude.
uint32_t distance_m(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b);

// Packed deltas for a distance at a point: the x delta in the low word, the y
// delta in the high word, each truncated. A delta that reaches a full turn is
// 0xFFFFFFFF; so is the x delta where the latitude's cosine entry is 0 (at
// the poles). Beyond the north pole (bit 8 of y >> 23 set) the x delta is
// negative.
uint64_t metres_to_delta(double metres, const PackedGeoCoordinate& point);

// Heading from a to b in 512 steps per turn, clockwise from north (0 north,
// 128 east): the x difference scaled by the cosine at a's latitude.
uint32_t heading_512(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b);

// The heading octant of a road element, 0 to 7 (0 north, clockwise): the
// heading from its first point to its last in 512 steps, divided by 64 and
// truncated. The street attributes store it and the router compares it with
// its route heading, so the writers and the router all take it from here.
inline uint8_t heading_octant(const PackedGeoCoordinate& first, const PackedGeoCoordinate& last) {
  return static_cast<uint8_t>(heading_512(first, last) / 64);
}

}  // namespace zcore
