/*
 * Strokes railway lines directly, without the street table or the plain lists. begin_draw works
 * out the mixed colour and the dash length, and draw_qnode uses both for the QNodes that follow.
 * Each polyline is projected once and stroked twice, the thinner strokes second so that they lie
 * on top.
 */
#include "render/layers/roads/GRenderLayer_rail.h"

#include <algorithm>

#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "render/GMapRenderer.h"
#include "render/draw/Dashes.h"
#include "render/gfx/PixelMix.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {

int32_t GRenderLayer_rail::alpha_at(uint32_t zoom) { return zoom < 12 ? 128 : zoom == 12 ? 180 : 255; }

void GRenderLayer_rail::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  m_mixed = mix(m_params[0], m_params[1], alpha_at(renderer.qnode_zoom_level()));
  m_dash = std::max(renderer.map_units_to_pixels(0x40000, true), kMinDash);
}

// Rail packages of every format version are read through the decoder the
// package factory gives them (polylines without ids).
void GRenderLayer_rail::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GSegmentNoIdDecoder* decoder = gfx ? acquire_road_decoder(renderer, qnr, m_code) : nullptr;
  if (!decoder) return;
  // A quarter of the dash in whole pixels, kept from 2 to 4: 2048 gives 2, 5120 gives 5 and so 4.
  // The lower bound leaves the overlay of d - 1 at least one pixel.
  const int32_t d = std::clamp(m_dash >> 10, 2, 4);
  for (uint32_t i = 0; i < decoder->item_count(); ++i) {
    uint32_t n = 0, kept = 0;
    const PackedGeoCoordinate* points = decoder->points(i, &n);
    if (!project_road(renderer, points, n, &kept)) continue;
    const GfxPoint* screen = renderer.points().output();
    stroke_dashes(renderer, *gfx, screen, kept, d, m_dash, m_mixed, true);
    stroke_dashes(renderer, *gfx, screen, kept, d - 1, m_dash, m_params[1], false);
  }
  release_road_decoder(decoder);
}

}  // namespace zcore
