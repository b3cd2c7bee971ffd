#pragma once
// The arrow that marks a one-way street: a thick arrow along up to four
// path points, its head at the end the traffic goes to.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

class GGfx;

constexpr uint32_t kArrowPoints = 4;

// The shaft's half width in 1/256 pixel of an arrow for a road of `width`
// pixels: a third of the width, halved. The head's half width is twice it.
constexpr int32_t arrow_half_width(int32_t width) { return (width * 256 / 3) / 2; }

// Fills the arrow along the distinct points of path (at most four, 24.8),
// reversed when backwards. False when nothing was drawn (fewer than two
// distinct points, a path that turns back, or memory running out).
bool draw_oneway_arrow(GGfx& gfx, const GfxPoint* path, uint32_t n, int32_t width, bool backwards, uint32_t colour);

}  // namespace zcore
