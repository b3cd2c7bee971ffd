#pragma once
// The state of the view's animations: the move and zoom transition (with
// its fly-over arc), the rotation and the tilt. Ticks are the clock seam's
// milliseconds cut to 32 bits; every difference is taken in unsigned
// 32-bit arithmetic, so the animations run on across the counter's wrap.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

struct ViewAnimation {
  // Transition.
  bool moving = false;
  bool flying = false;
  PackedGeoCoordinate start{0, 0};
  PackedGeoCoordinate target{0, 0};
  uint32_t target_scale = 0;
  uint32_t start_tick = 0;
  // Zoom positions in 256 steps over the zoom levels: start, target, the
  // peak of the arc and its floor.
  int16_t z0 = 0, z1 = 0, zp = 0, floor = 0;
  uint32_t exponent = 10;  // the transition lasts 2^exponent ms

  // Rotation.
  bool rotating = false;
  int16_t target_angle = 0;
  uint32_t rotation_start = 0;
  uint32_t rotation_step = 0;

  // Tilt.
  bool tilting = false;
  int16_t target_tilt = 0;
  uint32_t tilt_step = 0;

  bool running() const { return moving || rotating || tilting; }
};

// The clock seam's ticks as the 32-bit millisecond counter of the
// animations.
uint32_t animation_ticks();

}  // namespace zcore
