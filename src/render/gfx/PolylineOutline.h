#pragma once
// The outline polygon of a thick arrow along a polyline: mitred sides of
// half width w and a head of half width hw at the last point.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

// Allocates 3n + 1 points into *out (free with mem_free) and returns that
// count; 0 (and *out null) when n < 2, a segment has no length, the line
// turns back on itself or memory runs out.
int32_t polyline_outline(const GfxPoint* points, int32_t n, int32_t w, int32_t hw, GfxPoint** out);

}  // namespace zcore
