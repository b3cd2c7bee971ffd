#pragma once
// A shared handle of a route layer: the layer and a use count shared by all
// copies. The API keeps one use while it shows the route; the composite
// keeps one while the layer is attached. The last release deletes the
// layer and frees the count.
#include <cstdint>

namespace zcore {

class GRenderLayer_route;

struct RouteLayerHandle {
  GRenderLayer_route* layer = nullptr;
  uint32_t* uses = nullptr;

  // A handle of a new layer with one use; both null when memory runs out.
  static RouteLayerHandle make();
  // One more use of the same layer.
  RouteLayerHandle acquire() const;
  // Drops this handle's use and empties it.
  void release();
};

}  // namespace zcore
