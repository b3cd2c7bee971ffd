/*
 * Flattens a route leg into raw pointers and counts, so a result stays usable only while the leg's
 * own vectors are unchanged.
 */
#include "routing/route/GRouteView.h"

#include "routing/route/GRoute.h"
#include "routing/route/GRouteLeg.h"

namespace zcore {

uint32_t GRouteView::leg_count() const { return m_route.leg_count(); }

RouteLegView GRouteView::leg(uint32_t i) const {
  RouteLegView v;
  const GRouteLeg* leg = m_route.leg(i);
  if (!leg) return v;
  v.elements = leg->elements().data();
  v.element_count = leg->elements().size();
  v.has_first_node = leg->first_node() != nullptr;
  v.geometry = {leg->geometry().data(), leg->geometry().size()};
  // The outer list only grows, one slot per leg index; when growth fails, the leg is returned
  // without corridor lists.
  if (m_corridors.size() <= i && m_corridors.resize(i + 1) != 0) return v;
  GVector<RoutePointList>& lists = m_corridors[i];
  lists.clear();
  for (const GVector<PackedGeoCoordinate>& points : leg->corridor_display())
    if (lists.push_back({points.data(), points.size()}) != 0) break;
  v.corridor = lists.data();
  v.corridor_count = lists.size();
  return v;
}

}  // namespace zcore
