/*
 * Tests a fix against the limits held by its owner queue, and converts course and altitude to
 * integers without an out-of-range cast.
 */
#include "positioning/fixes/GPSPos.h"

#include <cmath>

#include "positioning/fixes/GPS.h"

namespace zpos {

int32_t course_to_512(double course) {
  if (!course_known(course)) return 0;
  // A quarter turn, pi / 2, gives 128; a negative course stays negative, so -pi / 2 gives -128.
  return static_cast<int32_t>(course / kTwoPi * 512.0);
}

bool GPSPos::is_valid() const {
  if (!owner) return false;
  if (x == 0 && y == 0) return false;
  if (count < owner->minimum_count) return false;
  if (!(accuracy <= owner->accuracy_limit)) return false;
  if (status == 1) return false;
  return speed != 0.0 || course != 0.0 || accuracy != 0.0;
}

int32_t GPSPos::altitude_from(double metres) {
  if (std::isnan(metres)) return 0;
  if (metres >= 2147483647.0) return INT32_MAX;
  if (metres <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(metres);
}

}  // namespace zpos
