#pragma once
// Point projections of the background layer's overlays, in two steps: the
// unrotated flat projection relative to the flat anchor, kept to a number
// of fraction bits, and the turn by the rotation (plus the anchor) and the
// tilt of the view.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GMapView;

// Projects n map points relative to the flat anchor with `bits` fraction
// bits; a point whose coordinates both differ from the last kept one by at
// most (1 << bits) - 1 is dropped. The number of points kept in out.
uint32_t project_points_fixed(const GMapView& view, const PackedGeoCoordinate* points, GfxPoint* out, uint32_t n,
                              uint32_t bits);

// Turns n whole-pixel points given relative to the flat anchor by the
// view's rotation, adds the anchor and, when the view is tilted, tilts them.
void rotate_tilt_points(const GMapView& view, const GfxPoint* points, GfxPoint* out, uint32_t n);

}  // namespace zcore
