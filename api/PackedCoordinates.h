#pragma once
// Conversions between API positions and the engine's packed map
// coordinates, used wherever the API hands positions to the engine.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "zgeo/GeoCoordinates.h"

namespace zgeo {

// y << 32 | x with x = (longitude + 180) * 2^32 / 360 and y = (latitude + 90)
// * 2^32 / 360, each truncated toward zero and cut to 32 bits (longitude 180
// gives the x of -180).
uint64_t to_packed_coordinate(const GeoCoordinates& p);
inline zcore::PackedGeoCoordinate to_packed_point(const GeoCoordinates& p) {
  return zcore::PackedGeoCoordinate::from_packed(to_packed_coordinate(p));
}

// Latitude y * 360 / 2^32 - 90, longitude x * 360 / 2^32 - 180, no altitude.
GeoCoordinates from_packed_coordinate(uint32_t x, uint32_t y);

}  // namespace zgeo
