/*
 * Projects the polygon at the point buffer's input, fills the result and then draws its flagged
 * edges on top; the projection must come first, as it supplies both points and flags.
 */
#include "render/draw/PolygonOutline.h"

#include "render/gfx/GGfx.h"
#include "render/view/GMapView.h"

namespace zcore {

void draw_flagged_edges(GMapView& view, GGfx& gfx, uint32_t n, uint32_t colour) {
  const GPointBuffer& buffer = view.points();
  const GfxPoint* p = buffer.output();
  for (uint32_t i = 0; i < n; ++i) {
    if (!buffer.flag(i)) continue;
    // Flag i belongs to the edge ending at point i, so flag 0 stands for the closing edge.
    const GfxPoint& a = p[i ? i - 1 : n - 1];
    gfx.draw_line_blended(a.x, a.y, p[i].x, p[i].y, colour);
  }
}

bool fill_polygon_with_outline(GMapView& view, GGfx& gfx, uint32_t n, uint32_t fill, uint32_t outline) {
  if (n < 3 || !view.projection().polygon || !view.projection().polygon(view, n)) return false;
  gfx.fill_polygon(view.points().output(), static_cast<int32_t>(n), fill);
  draw_flagged_edges(view, gfx, n, outline);
  return true;
}

}  // namespace zcore
