/*
 * Draws one route and answers taps on it without keeping anything between passes. begin_draw takes
 * the pass from the draw-order id and sends each leg to mark_leg, which flags streets in the
 * renderer's road frame, or to draw_leg, which paints. select walks the same legs through hit_leg,
 * which repeats draw_leg's tests and cutting so that taps are measured against the line as drawn.
 */
#include "render/layers/route/GRenderLayer_route.h"

#include "render/GMapRenderer.h"
#include "render/draw/VisiblePieces.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roads/StreetPolyEntry.h"
#include "render/layers/route/PointNearSegment.h"
#include "render/layers/route/RouteView.h"
#include "render/selection/GSelArea.h"

namespace zcore {

void GRenderLayer_route::begin_draw(GMapRenderer& renderer, uint16_t id) {
  if (!m_route) return;
  // Id 0x4100 shifted right by 8 is 0x41, whose low four bits give pass 1.
  const uint32_t pass = (id >> 8) & 15;
  if (pass > 1) return;
  for (uint32_t i = 0; i < m_route->leg_count(); ++i) {
    const RouteLegView leg = m_route->leg(i);
    if (pass == 0)
      mark_leg(renderer, leg);
    else
      draw_leg(renderer, leg);
  }
}

void GRenderLayer_route::mark_leg(GMapRenderer& renderer, const RouteLegView& leg) const {
  const RoadFrame& frame = renderer.road_frame();
  if (!frame.streets) return;
  for (uint32_t e = 0; e < leg.element_count; ++e) {
    const ElementId id = leg.elements[e].segment();
    // Elements with no entry in this frame's table are skipped; the OR keeps the entry's other
    // flags.
    if (street_poly_entry_t* entry = frame.find(id.index_word, id.qnr)) entry->flags |= street_poly_entry_t::kOnRoute;
  }
}

void GRenderLayer_route::draw_leg(GMapRenderer& renderer, const RouteLegView& leg) const {
  GGfx* gfx = renderer.gfx();
  if (!gfx) return;
  for (uint32_t i = 0; i < leg.corridor_count; ++i) {
    const RoutePointList& list = leg.corridor[i];
    renderer.draw_polyline(list.points, list.count, kCorridorColour, -1);
  }
  // The corridor is already drawn here, so a leg without a first node still shows it.
  if (!leg.has_first_node || leg.geometry.count == 0) return;
  GVector<ScreenPiece> pieces;
  if (!cut_visible_pieces(renderer, leg.geometry.points, leg.geometry.count, pieces)) return;
  const int32_t w = GMapRenderer::automatic_line_width(renderer.qnode_zoom_level());
  for (const ScreenPiece& piece : pieces) {
    gfx->draw_aa_polyline(piece.data(), static_cast<int32_t>(piece.size()), w, line_colour(), m_style, m_params[2]);
  }
}

bool GRenderLayer_route::hit_leg(GMapRenderer& renderer, const RouteLegView& leg, const GSelArea& area) const {
  // Only a drawn line is hit.
  if (!leg.has_first_node || leg.geometry.count == 0) return false;
  GVector<ScreenPiece> pieces;
  if (!cut_visible_pieces(renderer, leg.geometry.points, leg.geometry.count, pieces)) return false;
  // The width used for drawing serves here as the hit radius.
  const int32_t r = GMapRenderer::automatic_line_width(renderer.qnode_zoom_level());
  const GfxPoint p = area.get_center();
  for (const ScreenPiece& piece : pieces) {
    // Starting at 1 pairs each point with its predecessor, and the gap between two pieces is never
    // tested.
    for (uint32_t i = 1; i < piece.size(); ++i) {
      if (point_near_segment(piece[i - 1], p, piece[i], r)) return true;
    }
  }
  return false;
}

void GRenderLayer_route::select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) {
  if (!m_route || (id & 0xF00) != 0x100) return;
  for (uint32_t i = 0; i < m_route->leg_count(); ++i) {
    if (!hit_leg(renderer, m_route->leg(i), area)) continue;
    SelectionRecord record;
    record.layer_id = id;
    record.value = 0xFFFFFFFF;
    renderer.add_selection(record, nullptr, area);
    // Stopping at the first hit gives one record even where legs overlap.
    return;
  }
}

}  // namespace zcore
