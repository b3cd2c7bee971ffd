/*
 * Turns the polylines of a road package into strokes or into pieces for the later street pass.
 * begin_draw puts the class colours into the road frame; draw_qnode then holds a decoder just for
 * the length of collect, which projects each polyline and picks its destination by width, id and
 * position. Subclasses steer this through collects_plain, asked once per package, and
 * on_collected, called after each visible polyline.
 */
#include "render/layers/roads/GRenderLayer_street.h"

#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/roads/RoadClass.h"
#include "render/GMapRenderer.h"
#include "render/draw/WideLine.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {

GRenderLayer_street::GRenderLayer_street(uint32_t code)
    : m_code(code), m_class(static_cast<uint8_t>(road_class_from_type(code))) {}

void GRenderLayer_street::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  RoadFrame& f = renderer.road_frame();
  f.fill[m_class] = m_params[0];
  f.casing[m_class] = m_params[1];
}

void GRenderLayer_street::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  // The class is checked first because class 9 has no usable width. A width of 0 means the class
  // is not drawn, so no decoder is acquired.
  if (m_class >= RoadFrame::kWidthClasses || renderer.road_frame().width[m_class] == 0) return;
  GSegmentNoIdDecoder* decoder = acquire_road_decoder(renderer, qnr, m_code);
  if (!decoder) return;
  collect(renderer, *decoder, collects_plain(*decoder));
  release_road_decoder(decoder);
}

void GRenderLayer_street::collect(GMapRenderer& renderer, const GSegmentNoIdDecoder& decoder, bool plain_only) {
  const int32_t w = renderer.road_frame().width[m_class];
  GGfx* gfx = renderer.gfx();
  if (!gfx) return;
  for (uint32_t i = 0; i < decoder.item_count(); ++i) {
    uint32_t n = 0;
    const PackedGeoCoordinate* points = decoder.points(i, &n);
    uint32_t kept = 0;
    if (!project_road(renderer, points, n, &kept)) continue;
    const GfxPoint* screen = renderer.points().output();
    // The hook may project points itself: it runs after the polyline's
    // points are used.
    const GfxPoint first = screen[0];
    // These thin roads are stroked in the casing colour and add nothing to the street table.
    if (w < 4) {
      stroke_wide_line(renderer, *gfx, screen, kept, w, m_params[1]);
      on_collected(renderer, decoder, i, first);
      continue;
    }
    const ElementId* id = decoder.element_id(i);
    if (plain_only || !id || in_far_part(renderer, screen, kept)) {
      add_plain_pieces(renderer, screen, kept, m_class);
    } else {
      add_street_pieces(renderer, *id, points[0], screen, kept, m_class);
    }
    on_collected(renderer, decoder, i, first);
  }
}

}  // namespace zcore
