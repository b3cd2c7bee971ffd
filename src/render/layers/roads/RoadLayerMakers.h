#pragma once
// The makers the layer factory uses for the road type codes. Each installs
// the road layers' frame hooks, so a renderer with road layers prepares
// and draws its streets.
#include <cstdint>

namespace zcore {

class GRenderLayer;

GRenderLayer* make_street_layer(uint32_t code);   // 41, 42, 53 to 61, 81
GRenderLayer* make_highway_layer(uint32_t code);  // 8, 19, 20, 80
GRenderLayer* make_ferry_layer(uint32_t code);    // 62
GRenderLayer* make_rail_layer(uint32_t code);     // 50
GRenderLayer* make_stattr_layer(uint32_t code);   // 70

}  // namespace zcore
