#pragma once
// A map polygon filled and outlined, except along the edges where a tile
// cut it (those the polygon projection leaves unflagged), so that the
// pieces of one area cut by tiles show no seam.
#include <cstdint>

namespace zcore {

class GGfx;
class GMapView;

// The polygon of n map points at the view's point-buffer input. False when
// it is not visible (nothing drawn).
// Blended lines in a colour along the flagged edges of the n projected
// polygon points at the point buffer's output.
void draw_flagged_edges(GMapView& view, GGfx& gfx, uint32_t n, uint32_t colour);
bool fill_polygon_with_outline(GMapView& view, GGfx& gfx, uint32_t n, uint32_t fill, uint32_t outline);

}  // namespace zcore
