#pragma once
// The makers the layer factory uses for the road-label type codes.
#include <cstdint>

namespace zcore {

class GRenderLayer;

GRenderLayer* make_highwayinfo_layer(uint32_t code);  // 5, 15
GRenderLayer* make_streetinfo_layer(uint32_t code);   // 35, 63
GRenderLayer* make_exit_layer(uint32_t code);         // 71

}  // namespace zcore
