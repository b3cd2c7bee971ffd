/*
 * Creates the road layers through one template, so that the frame hooks are in place before the
 * new layer exists.
 */
#include "render/layers/roads/RoadLayerMakers.h"

#include <new>

#include "render/layers/roads/GRenderLayer_ferry.h"
#include "render/layers/roads/GRenderLayer_highway.h"
#include "render/layers/roads/GRenderLayer_rail.h"
#include "render/layers/roads/GRenderLayer_stattr.h"
#include "render/layers/roads/StreetPass.h"

namespace zcore {
namespace {

template <class Layer>
GRenderLayer* make(uint32_t code) {
  // Each call sets the same hooks again, so the order and number of layers do not matter. They
  // stay set when the allocation fails and null is returned.
  install_road_layer_hooks();
  return new (std::nothrow) Layer(code);
}

}  // namespace

GRenderLayer* make_street_layer(uint32_t code) { return make<GRenderLayer_street>(code); }
GRenderLayer* make_highway_layer(uint32_t code) { return make<GRenderLayer_highway>(code); }
GRenderLayer* make_ferry_layer(uint32_t code) { return make<GRenderLayer_ferry>(code); }
GRenderLayer* make_rail_layer(uint32_t code) { return make<GRenderLayer_rail>(code); }
GRenderLayer* make_stattr_layer(uint32_t code) { return make<GRenderLayer_stattr>(code); }

}  // namespace zcore
