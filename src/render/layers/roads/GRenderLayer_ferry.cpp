/*
 * Strokes each ferry polyline as dashes in the same step that collects it, straight from the
 * projected points in the renderer's point buffer, with the dash length begin_draw has fixed for
 * the QNodes that follow.
 */
#include "render/layers/roads/GRenderLayer_ferry.h"

#include <algorithm>

#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "render/GMapRenderer.h"
#include "render/draw/Dashes.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {

void GRenderLayer_ferry::begin_draw(GMapRenderer& renderer, uint16_t id) {
  GRenderLayer_street::begin_draw(renderer, id);
  m_dash = std::max(renderer.map_units_to_pixels(0x20000, true), kMinDash);
}

void GRenderLayer_ferry::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GSegmentNoIdDecoder* decoder = gfx ? acquire_road_decoder(renderer, qnr, m_code) : nullptr;
  if (!decoder) return;
  for (uint32_t i = 0; i < decoder->item_count(); ++i) {
    uint32_t n = 0, kept = 0;
    const PackedGeoCoordinate* points = decoder->points(i, &n);
    if (!project_road(renderer, points, n, &kept)) continue;
    const GfxPoint* screen = renderer.points().output();
    // A polyline without an id is dashed all the same, and a failed add is ignored. draw_streets
    // gives class 9 no width, so these pieces are not stroked twice.
    if (const ElementId* id = decoder->element_id(i)) add_street_pieces(renderer, *id, points[0], screen, kept, m_class);
    stroke_dashes(renderer, *gfx, screen, kept, 1, m_dash, m_params[0], false);
  }
  release_road_decoder(decoder);
}

}  // namespace zcore
