#pragma once
// Dashed lines along a screen piece: the piece is walked in steps of the
// dash length and every other step (the first included) is drawn.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

class GGfx;
class GMapView;

// Dashes of `width` pixels and `length` (1/256 pixel): each drawn step is
// filled as quads p + m, q + m, q - m, p - m per segment it covers (m the
// segment's unit normal times width / 2).
void fill_dashes(GGfx& gfx, const GfxPoint* points, uint32_t n, int32_t width, int32_t length, uint32_t colour);

// Dashes stroked as wide lines (stroke_wide_line) of `width` pixels; with
// every_step set each step is drawn, not only every other one.
void stroke_dashes(const GMapView& view, GGfx& gfx, const GfxPoint* points, uint32_t n, int32_t width, int32_t length,
                   uint32_t colour, bool every_step);

}  // namespace zcore
