#pragma once
// One position fix: packed position, degrees, altitude, speed, course,
// quality values, the tick at which a queue accepted it and that queue.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zpos {

class GPS;

// 2 pi as the fix and the engine compare courses with it; a course above it
// is unknown.
inline constexpr double kTwoPi = 6.283185307179586;

// Whether a course can be used as a direction: at most 2 pi and at least
// -2 pi. NaN and the infinities count as unknown, so no conversion to an
// integer ever sees them.
constexpr bool course_known(double course) { return course <= kTwoPi && course >= -kTwoPi; }

// A known course in 1/512 turns, truncated toward zero; unknown gives 0.
int32_t course_to_512(double course);

struct GPSPos {
  explicit GPSPos(GPS* owner_ = nullptr) : owner(owner_) {}

  uint32_t x = 0;  // packed longitude
  uint32_t y = 0;  // packed latitude
  double longitude = 0.0;
  double latitude = 0.0;
  int32_t altitude = 0;  // metres, truncated toward zero
  double speed = 0.0;    // m/s
  double course = 0.0;   // radians clockwise from north; above 2 pi unknown
  int32_t count = 0;     // usable at or above the owner's minimum count
  uint32_t status = 0;   // 1: unusable
  double accuracy = 0.0;  // larger is worse; usable up to the owner's limit
  uint32_t tick = 0;      // tick count at which the owner accepted the fix
  GPS* owner = nullptr;

  // Owner set; position not (0, 0); count at least the owner's minimum;
  // accuracy at most the owner's limit (NaN fails); status not 1; and
  // speed, course and accuracy not all exactly 0.0. Tested in that order.
  bool is_valid() const;

  zcore::PackedGeoCoordinate position() const { return {x, y}; }
  void set_position(const zcore::PackedGeoCoordinate& p) {
    x = p.x;
    y = p.y;
  }

  // Metres truncated toward zero, saturating at the 32-bit range; NaN 0.
  static int32_t altitude_from(double metres);
};

}  // namespace zpos
