/*
 * Counts the uses of a shared route layer by hand: copying a handle adds no use, acquire does, and
 * the release that brings the count to zero deletes both layer and count.
 */
#include "render/layers/route/RouteLayerHandle.h"

#include <new>

#include "render/layers/route/GRenderLayer_route.h"

namespace zcore {

RouteLayerHandle RouteLayerHandle::make() {
  RouteLayerHandle h;
  h.uses = new (std::nothrow) uint32_t(1);
  if (!h.uses) return {};
  h.layer = new (std::nothrow) GRenderLayer_route();
  if (!h.layer) {
    delete h.uses;
    return {};
  }
  return h;
}

RouteLayerHandle RouteLayerHandle::acquire() const {
  if (uses) ++*uses;
  return *this;
}

void RouteLayerHandle::release() {
  if (uses && --*uses == 0) {
    delete layer;
    delete uses;
  }
  layer = nullptr;
  uses = nullptr;
}

}  // namespace zcore
