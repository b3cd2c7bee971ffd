#pragma once
// The maneuver arrow: a shaft stroked along a screen polyline with a head
// spliced into the shaft's outline at its end, optionally outlined.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

class GGfx;

// points in 24.8 full-buffer coordinates; shaft width and head size in
// pixels; the outline width in 24.8. The head points along the last
// segment longer than a pixel (points after it are not used); nothing is
// drawn with fewer than two points or without such a segment, or when
// gfx is not the GGfx the rasteriser draws for.
void draw_maneuver_arrow(GGfx& gfx, const GfxPoint* points, int32_t count, int32_t shaft_width, int32_t head_size,
                         uint32_t fill_colour, bool outline, int32_t outline_width, uint32_t outline_colour);

}  // namespace zcore
