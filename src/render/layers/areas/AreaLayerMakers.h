#pragma once
// The makers the layer factory uses for the area type codes below the
// roads.
#include <cstdint>

namespace zcore {

class GRenderLayer;

GRenderLayer* make_block_layer(uint32_t code);      // 22, 46, 51, 65, 66, 67, 79, 105; 104 flat
GRenderLayer* make_building_layer(uint32_t code);   // 72, 77, 78
GRenderLayer* make_waterarea_layer(uint32_t code);  // 4, 16, 36, 64
GRenderLayer* make_waterline_layer(uint32_t code);  // 100 to 103

}  // namespace zcore
