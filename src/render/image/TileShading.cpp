/*
 * Integer arithmetic for shading: colours from elevations, light from a slope's three components,
 * and direction vectors for the sun and for points on the globe. Angles count 512 to a full turn.
 * sun_direction passes the current UTC time to sun_direction_at, which can also be called with a
 * chosen time.
 */
#include "render/image/TileShading.h"

#include <algorithm>

#include "common/time/GDateTime.h"
#include "common/geometry/GeoMath.h"

namespace zcore {

void elevation_colour(int16_t e, uint8_t out[3]) {
  const auto set = [out](int32_t r, int32_t g, int32_t b) {
    out[0] = static_cast<uint8_t>(r);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(b);
  };
  // One colour step per 4 units: elevation 1000 gives v = 250 and the colour (0, 255, 5).
  const int32_t v = e / 4;
  if (e < 0) {
    const int32_t d = std::min(-static_cast<int32_t>(e), 255);
    set(d, d, 192);
  } else if (e == 0) {
    set(0, 0, 128);
  } else if (v < 256) {
    set(0, 255, 255 - v);
  } else if (v < 512) {
    set(v - 256, 255, 0);
  } else if (v < 768) {
    set(255 - ((v >> 1) & 127), 255 - (v & 255), 0);
  } else if (v < 1024) {
    set(128, (v >> 1) & 127, (v >> 1) & 127);
  } else if (v < 1280) {
    const int32_t g = ((v >> 1) & 127) + 128;
    set(g, g, g);
  } else {
    set(255, 255, 255);
  }
}

uint32_t hill_shade(int32_t a, int32_t b, int32_t c) {
  const uint64_t sum = static_cast<uint64_t>(static_cast<int64_t>(a) * a) +
                       static_cast<uint64_t>(static_cast<int64_t>(b) * b) +
                       static_cast<uint64_t>(static_cast<int64_t>(c) * c);
  // Bit-by-bit square root: the largest n with n * n <= sum, remainder r.
  uint64_t n = 0, r = sum, bit = uint64_t{1} << 62;
  while (bit > r) bit >>= 2;
  while (bit != 0) {
    if (r >= n + bit) {
      r -= n + bit;
      n = (n >> 1) + bit;
    } else {
      n >>= 1;
    }
    bit >>= 2;
  }
  if (n == 0) return 0;  // a flat sample with no distance has no slope to light
  const int64_t light = (2 * static_cast<int64_t>(c) - a + b) * 26755;
  // Divides by the root rounded to nearest: a sum of 7 leaves n = 2 and r = 3, so 3 is used. With
  // a = b = 0 and c = 100 the result is 53510.
  const int64_t s = light / static_cast<int64_t>(n >= r ? n : n + 1);
  if (s < 0) return 0;
  return s < 0x10000 ? static_cast<uint32_t>(s) : 65535;
}

void sun_direction_at(uint32_t minutes, uint32_t day, int32_t out[3]) {
  // Minute 720 becomes 256, half a turn.
  const int32_t h = static_cast<int32_t>(minutes * 512 / 1440);
  // The cast comes before the subtraction, so days before 78 give negative angles instead of
  // wrapping.
  const int32_t y = (static_cast<int32_t>(day) - 78) * 512 / 366;
  const int32_t d = ((sin512(y) * 11776) / 360) >> 8;
  // Products of two table values are shifted right by 8 to return to the scale of a single one;
  // out[1] is a single sine and needs no shift.
  out[0] = (cos512(d) * sin512(h)) >> 8;
  out[1] = sin512(d);
  out[2] = (-(cos512(h) * cos512(d))) >> 8;
}

void sun_direction(int32_t out[3]) {
  GDateTime now;  // from the injected clock
  now.set_now_utc();
  sun_direction_at(now.time.minutes(), now.date.day_of_year(), out);
}

void globe_normal(uint32_t x, uint32_t y, int32_t* nx, int32_t* ny, int32_t* nz) {
  // The top nine bits give the angle: y = 2^30 yields latitude 0, and x = 2^31 yields longitude 0.
  const int32_t lat = static_cast<int32_t>(y >> 23) - 128;
  const int32_t lon = static_cast<int32_t>(x >> 23) - 256;
  const int32_t k = cos512(lat);
  *ny = sin512(lat);
  *nx = (sin512(lon) * k) >> 8;
  *nz = (cos512(lon) * k) >> 8;
}

}  // namespace zcore
