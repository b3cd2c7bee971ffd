/*
 * Draws the area polygons of one QNode and supplies the polygon drawing that the building layers
 * reuse. draw_qnode opens the package of its code and hands each walked polygon to draw_area,
 * which projects it through the renderer's shared point buffer and fills it. The buffer's input
 * pointer is set for one polygon at a time.
 */
#include "render/layers/areas/GRenderLayer_block.h"

#include "render/GMapRenderer.h"
#include "render/draw/PolygonOutline.h"
#include "render/gfx/GGfx.h"
#include "render/layers/areas/AreaPackage.h"

namespace zcore {

void GRenderLayer_block::draw_area(GMapRenderer& renderer, GGfx& gfx, const PackedGeoCoordinate* points, uint32_t n,
                                   uint32_t fill, uint32_t outline, bool flat) {
  GPointBuffer& buffer = renderer.points();
  if (n < 3 || !buffer.allocated()) return;
  buffer.set_input(points);
  if (flat) {
    // Goes in as n and comes back as the number of points to fill, which can be below the three a
    // polygon needs.
    uint32_t kept = n;
    if (renderer.projection().polyline && renderer.projection().polyline(renderer, &kept) && kept >= 3) {
      gfx.fill_polygon(buffer.output(), static_cast<int32_t>(kept), fill);
    }
  } else {
    fill_polygon_with_outline(renderer, gfx, n, fill, outline);
  }
  // Both branches end here, so the shared buffer keeps no pointer to the caller's points.
  buffer.set_input(nullptr);
}

void GRenderLayer_block::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  AreaPackage package;
  if (!gfx || !buffer.allocated() || !package.open(renderer, qnr, m_code)) return;
  package.walk(AreaKind::kBlocks, buffer.map_points(), buffer.capacity(),
               [&](uint32_t, const PackedGeoCoordinate* points, uint32_t n) {
                 draw_area(renderer, *gfx, points, n, m_params[0], m_params[1], flat());
               });
}

}  // namespace zcore
