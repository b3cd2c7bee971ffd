#pragma once
// A screen point of the renderer: whole pixels or 24.8 fixed point
// (256 = one pixel), as the operation taking it says.
#include <cstdint>

namespace zcore {

struct GfxPoint {
  int32_t x;
  int32_t y;
};

}  // namespace zcore
