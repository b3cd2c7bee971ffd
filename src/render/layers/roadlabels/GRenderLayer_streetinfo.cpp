#include "render/layers/roadlabels/GRenderLayer_streetinfo.h"

#include "mapdata/names/StreetInfo.h"
#include "render/GMapRenderer.h"
#include "render/layers/roadlabels/StreetNames.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {

void GRenderLayer_streetinfo::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  m_grid.reset(renderer.height());
  // The route layers' hook: their composite's parameter 2 colours the
  // names of the streets on the route.
  const GRenderLayer* route = renderer.get_layer(kRouteLayer);
  m_route_colour = route ? route->get_param(&renderer, kRouteNameParam) : kNoRouteColour;
  m_on_route.clear();
  m_other.clear();
}

void GRenderLayer_streetinfo::end_draw(GMapRenderer& /*renderer*/, uint16_t /*id*/) {
  m_grid.release();
  m_on_route.clear();
  m_other.clear();
}

void GRenderLayer_streetinfo::on_info_record(GMapRenderer& renderer, street_poly_entry_t* entry,
                                             const StreetInfo& record) {
  if (record.first) {
    m_on_route.clear();
    m_other.clear();
  }
  m_other_names = true;
  if (entry) {
    GVector<StreetPiece*>& list = (entry->flags & street_poly_entry_t::kOnRoute) ? m_on_route : m_other;
    for (StreetPiece* p : entry->pieces) list.push_back(p);
  }
  if (!record.last) return;
  const char16_t* name = record.name.data();
  const uint32_t length = record.name.length();
  // Without a route composite the route's pieces keep the plain colour.
  const uint32_t route = m_route_colour == kNoRouteColour ? m_params[0] : m_route_colour;
  draw_street_names(renderer, m_grid, m_on_route, name, length, route, true);
  if (m_other_names) draw_street_names(renderer, m_grid, m_other, name, length, m_params[0], true);
  m_on_route.clear();
  m_other.clear();
}

}  // namespace zcore
