/*
 * Copies the leading path points in travel order without consecutive duplicates, has
 * polyline_outline turn them into an arrow contour, and fills and frees that contour.
 */
#include "render/draw/OnewayArrow.h"

#include "common/memory/Mem.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/PolylineOutline.h"

namespace zcore {

bool draw_oneway_arrow(GGfx& gfx, const GfxPoint* path, uint32_t n, int32_t width, bool backwards, uint32_t colour) {
  if (!path) return false;
  GfxPoint pts[kArrowPoints];
  int32_t count = 0;
  for (uint32_t k = 0; k < n && k < kArrowPoints; ++k) {
    // Reversing stays within the first four points: with n = 6 the order is 3, 2, 1, 0.
    const GfxPoint& p = path[backwards ? (n < kArrowPoints ? n : kArrowPoints) - 1 - k : k];
    if (count && pts[count - 1].x == p.x && pts[count - 1].y == p.y) continue;
    pts[count++] = p;
  }
  const int32_t shaft = arrow_half_width(width);
  GfxPoint* outline = nullptr;
  const int32_t m = polyline_outline(pts, count, shaft, 2 * shaft, &outline);
  if (m == 0) return false;
  gfx.fill_path_aa(outline, m, colour);
  mem_free(&outline);
  return true;
}

}  // namespace zcore
