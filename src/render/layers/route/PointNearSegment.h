#pragma once
// The route hit test's distance rule.
#include "render/gfx/GfxPoint.h"

namespace zcore {

// Whether the whole pixel p lies within r pixels of the segment a-b (a and
// b in 24.8): the foot of the perpendicular must fall strictly inside the
// segment (a zero-length segment is never hit), and the foot's offset must
// be below r on both axes and within the circle of radius r.
bool point_near_segment(GfxPoint a, GfxPoint p, GfxPoint b, int32_t r);

}  // namespace zcore
