/*
 * Turns two packed map points into a compass bearing by flattening their difference to metres, and
 * sorts a turn angle, usually the difference of two bearings, into the bands of the turn byte.
 */
#include "routing/nodes/Bearing.h"

#include <cmath>

namespace zcore {

namespace {

// Metres per packed unit along y, and along x at the equator.
constexpr double kMetresPerUnitY = 40007863.0 / 4294967296.0;
constexpr double kMetresPerUnitX = 40075017.0 / 4294967296.0;

double latitude_radians(uint32_t y) { return (static_cast<double>(y) / 4294967296.0 * 360.0 - 90.0) * kRoutePi / 180.0; }

}  // namespace

double bearing(const PackedGeoCoordinate& from, const PackedGeoCoordinate& to) {
  // The unsigned difference wraps, so the signed cast takes the short way round across the 180
  // degree meridian.
  const double dx = static_cast<double>(static_cast<int32_t>(to.x - from.x)) * kMetresPerUnitX *
                    std::cos(latitude_radians(from.y));
  const double dy = static_cast<double>(static_cast<int32_t>(to.y - from.y)) * kMetresPerUnitY;
  if (dx == 0) return dy >= 0 ? 0.0 : kRoutePi;
  if (dy == 0) return dx > 0 ? kRoutePi / 2 : 3 * kRoutePi / 2;
  // The acute angle off the north-south axis, unfolded by quadrant below: 30 degrees stays 30 to
  // the north-east and becomes 150, 210 and 330 to the south-east, south-west and north-west.
  const double a = std::atan(std::fabs(dx) / std::fabs(dy));
  if (dx > 0) return dy > 0 ? a : kRoutePi - a;
  return dy < 0 ? kRoutePi + a : kRouteTwoPi - a;
}

double turn_degrees(double angle) { return std::round(angle * 180.0 / kRoutePi * 1e9) / 1e9; }

uint8_t turn_class(double angle) {
  using namespace turn_byte;
  const double d = turn_degrees(angle);
  if (!(d >= 0) || d > 360) return kNoTurn;  // also NaN
  if (d < 10) return kNoTurn;
  if (d < 35) return kLightRight;
  if (d < 150) return kQuiteRight;
  if (d < 175) return kHeavyRight;
  // From here the bounds are inclusive, so left mirrors right: 35 is quite right and 325 quite
  // left.
  if (d <= 185) return kReturn;
  if (d <= 210) return kHeavyLeft;
  if (d <= 325) return kQuiteLeft;
  if (d <= 350) return kLightLeft;
  return kNoTurn;
}

}  // namespace zcore
