#pragma once
// Compass bearings between packed map points and the turn byte of a turn
// angle, both in radians with the engine's pi.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

inline constexpr double kRoutePi = 3.141592653;
inline constexpr double kRouteTwoPi = 6.283185306;

// Turn byte bits of a route node.
namespace turn_byte {
inline constexpr uint8_t kNoTurn = 0x01, kRight = 0x02, kReturn = 0x04, kLeft = 0x08, kKeep = 0x10, kLight = 0x20,
                         kQuite = 0x40, kHeavy = 0x80;
inline constexpr uint8_t kLightRight = 0x22, kLightLeft = 0x28, kQuiteRight = 0x42, kQuiteLeft = 0x48,
                         kHeavyRight = 0x82, kHeavyLeft = 0x88;
}  // namespace turn_byte

// The bearing from one point to another, 0 north and pi/2 east, in
// [0, 2 pi): from the east-west and north-south distances in metres (the
// east-west one at from's latitude). Equal points give 0.
double bearing(const PackedGeoCoordinate& from, const PackedGeoCoordinate& to);

// An angle in radians as degrees of the engine's pi, rounded to 1e-9 so that
// an angle drawn at a whole degree lands on that boundary when the rules
// compare it.
double turn_degrees(double angle);

// The turn byte of a turn angle in radians (0 straight on, below pi to the
// right): its turn_degrees, then classed 10, 35, 150, 175 (lower bounds), 185,
// 210, 325, 350 (upper bounds, inclusive).
uint8_t turn_class(double angle);

}  // namespace zcore
