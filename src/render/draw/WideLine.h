#pragma once
// Wide lines built from filled polygons: one quad per segment, a join
// wedge on the outer side where the direction turns, and eight-point caps
// at both ends. Below 2 pixels the segments are hairlines. In a tilted view
// the width grows towards the bottom of the screen.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

class GGfx;
class GMapView;

// The cap polygon's diagonal factor (cos 45 degrees in 1/1024).
constexpr int32_t kCapDiagonal = 725;
// A turn is joined when the normals differ by more than this (1/256 pixel,
// both components summed).
constexpr int32_t kJoinTurn = 256;

// Strokes a polyline of n 24.8 screen points (n >= 2) with a width in pixels.
void stroke_wide_line(const GMapView& view, GGfx& gfx, const GfxPoint* points, uint32_t n, int32_t width,
                      uint32_t colour);

// The half width in 1/256 pixel at a 24.8 screen height y: half_width in a
// flat view, scaled from nearly 0 at the top to twice at the bottom with
// the tilt sine in a tilted one.
int32_t half_width_at(const GMapView& view, int32_t half_width, int32_t y);

}  // namespace zcore
