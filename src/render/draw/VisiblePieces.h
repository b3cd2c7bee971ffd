#pragma once
// Cutting a map polyline into the screen pieces that meet the visible box:
// each run of points that is inside the box or may cross it, with one point
// before and after, projected with the anti-aliased polyline callback.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GMapView;

// A projected polyline in 24.8 screen points.
using ScreenPiece = GVector<GfxPoint>;

// Appends the visible pieces of n map points to pieces; true when at least
// one was appended. The view's point-buffer input is restored afterwards.
// A piece that cannot be stored is dropped.
bool cut_visible_pieces(GMapView& view, const PackedGeoCoordinate* points, uint32_t n, GVector<ScreenPiece>& pieces);

}  // namespace zcore
