#pragma once
// The one route layer of the special table (id 0x4000, listed in the
// draw orders as 0x4000, 0x4100 and 0x4200): it forwards each appearance
// to its attached route layers in list order and then to a route layer of
// its own, so every route marks its streets before the street pass ends
// and draws its line above the streets. The colours given to it as layer
// 0x4000 are copied to every attached layer.
#include <cstdint>

#include "common/containers/GVector.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/route/GRenderLayer_route.h"
#include "render/layers/route/RouteLayerHandle.h"

namespace zcore {

class RouteView;

class GRenderLayer_route_composite : public GRenderLayer {
 public:
  GRenderLayer_route_composite() = default;
  ~GRenderLayer_route_composite() override;

  // Stores the value, copies all four parameters to every attached layer,
  // then sets it on the embedded layer, whose result it answers.
  Status set_param(GMapRenderer* renderer, uint32_t index, uint32_t value) override;
  uint32_t get_param(GMapRenderer* renderer, uint32_t index) const override;
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) override;

  // Takes over the caller's use: the list keeps one use of a layer it does
  // not hold yet, and the caller's is released. 0, or 0x40000001 when the
  // list cannot grow (the caller's use is released all the same).
  Status add_route(RouteLayerHandle handle);
  // Detaches every layer that draws the route, releasing its use; the
  // others keep their order.
  void remove_route(const RouteView* route);

  uint32_t route_count() const { return m_routes.size(); }
  GRenderLayer_route* route_layer(uint32_t i) const { return m_routes[i].layer; }
  GRenderLayer_route& embedded() { return m_embedded; }

 private:
  GVector<RouteLayerHandle> m_routes;
  GRenderLayer_route m_embedded;
};

}  // namespace zcore
