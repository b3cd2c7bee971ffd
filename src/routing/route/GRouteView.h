#pragma once
// The route layer's read-only view of a route request: its legs in order
// with their element ids, whether a first node is set, their geometry and
// their router's corridor display list. The view reads the request at each
// call and changes nothing.
#include "common/containers/GVector.h"
#include "render/layers/route/RouteView.h"

namespace zcore {

class GRoute;

class GRouteView : public RouteView {
 public:
  explicit GRouteView(const GRoute& route) : m_route(route) {}
  uint32_t leg_count() const override;
  // The corridor lists of leg i stay valid until the next call for it.
  RouteLegView leg(uint32_t i) const override;

 private:
  const GRoute& m_route;
  mutable GVector<GVector<RoutePointList>> m_corridors;
};

}  // namespace zcore
