/*
 * Passes each layer call to a list of attached route layers and then to an embedded one. The list
 * owns one use of each layer in it, gained in add_route and given back in remove_route or the
 * destructor.
 */
#include "render/layers/route/GRenderLayer_route_composite.h"

namespace zcore {

GRenderLayer_route_composite::~GRenderLayer_route_composite() {
  for (RouteLayerHandle& h : m_routes) h.release();
}

Status GRenderLayer_route_composite::set_param(GMapRenderer* renderer, uint32_t index, uint32_t value) {
  GRenderLayer::set_param(renderer, index, value);
  for (RouteLayerHandle& h : m_routes) {
    // All values are copied, so a layer attached since the last call also receives the earlier
    // ones.
    for (uint32_t i = 0; i < kParams; ++i) h.layer->set_param(renderer, i, m_params[i]);
  }
  return m_embedded.set_param(renderer, index, value);
}

uint32_t GRenderLayer_route_composite::get_param(GMapRenderer* renderer, uint32_t index) const {
  return m_embedded.get_param(renderer, index);
}

void GRenderLayer_route_composite::begin_draw(GMapRenderer& renderer, uint16_t id) {
  for (RouteLayerHandle& h : m_routes) h.layer->begin_draw(renderer, id);
  m_embedded.begin_draw(renderer, id);
}

void GRenderLayer_route_composite::select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) {
  for (RouteLayerHandle& h : m_routes) h.layer->select(renderer, id, area);
  m_embedded.select(renderer, id, area);
}

Status GRenderLayer_route_composite::add_route(RouteLayerHandle handle) {
  Status result = kOk;
  // An empty handle counts as listed and is only released.
  bool listed = !handle.layer;
  for (const RouteLayerHandle& h : m_routes) listed = listed || h.layer == handle.layer;
  if (!listed) {
    // Taking the list's use before the caller's is released keeps the count above zero: 1, 2, then
    // 1.
    RouteLayerHandle copy = handle.acquire();
    if (m_routes.push_back(copy) != 0) {
      copy.release();
      result = kOutOfMemory;
    }
  }
  handle.release();
  return result;
}

void GRenderLayer_route_composite::remove_route(const RouteView* route) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < m_routes.size(); ++i) {
    if (m_routes[i].layer->route() == route) {
      m_routes[i].release();
    } else {
      // Plain assignment moves the use without counting it, so the leftover tail is cut off
      // without releases.
      m_routes[kept++] = m_routes[i];
    }
  }
  m_routes.resize(kept);
}

}  // namespace zcore
