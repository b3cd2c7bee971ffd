/*
 * Fills water polygons and, in the old layout, strokes water lines, all in parameter 0. draw_qnode
 * opens the QNode's package and sends each walked record either to fill_map_polygon or through
 * project_road to the line stroker. Both ways project into the renderer's shared point buffer, so
 * each shape is drawn before the next one is projected.
 */
#include "render/layers/areas/GRenderLayer_waterarea.h"

#include "render/GMapRenderer.h"
#include "render/draw/WideLine.h"
#include "render/gfx/GGfx.h"
#include "render/layers/areas/AreaPackage.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {

void fill_map_polygon(GMapRenderer& renderer, GGfx& gfx, const PackedGeoCoordinate* points, uint32_t n,
                      uint32_t colour) {
  GPointBuffer& buffer = renderer.points();
  if (n < 3 || !buffer.allocated() || !renderer.projection().polygon) return;
  // The checks above return before the input is set, so each call that sets it also clears it
  // below, even when the projection fails.
  buffer.set_input(points);
  if (renderer.projection().polygon(renderer, n)) gfx.fill_polygon(buffer.output(), static_cast<int32_t>(n), colour);
  buffer.set_input(nullptr);
}

// Zoom 12 gives 3 pixels; the test comes before the subtraction, so zoom 10 and below give 1.
int32_t GRenderLayer_waterarea::line_width(uint32_t zoom) { return zoom > 10 ? static_cast<int32_t>(zoom) - 9 : 1; }

// New layout: polygons, filled. Old layout: records of an area bit and a
// group of polylines, areas filled and lines stroked.
void GRenderLayer_waterarea::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  AreaPackage package;
  if (!gfx || !buffer.allocated() || !package.open(renderer, qnr, m_code)) return;
  const bool rice = package.rice_layout();
  const int32_t width = line_width(renderer.qnode_zoom_level());
  package.walk(AreaKind::kWaterAreas, buffer.map_points(), buffer.capacity(),
               [&](uint32_t area, const PackedGeoCoordinate* points, uint32_t n) {
                 uint32_t kept = 0;
                 // In the new layout the area value is ignored and every record is filled; in the
                 // old one a value of 0 marks a line.
                 if (rice || area) fill_map_polygon(renderer, *gfx, points, n, m_params[0]);
                 else if (project_road(renderer, points, n, &kept))
                   stroke_wide_line(renderer, *gfx, buffer.output(), kept, width, m_params[0]);
               });
}

}  // namespace zcore
