#pragma once
// The makers the layer factory uses for the layers that outline and name
// the map.
#include <cstdint>

namespace zcore {

class GRenderLayer;

GRenderLayer* make_boundary_layer(uint32_t code);   // 3, 7, 12, 84, 85
GRenderLayer* make_area_name_layer(uint32_t code);  // 1, 2, 6, 13, 29
GRenderLayer* make_city_name_layer(uint32_t code);  // 24, 52, 83
GRenderLayer* make_contour_layer(uint32_t code);    // 91
GRenderLayer* make_block_label_layer(uint32_t code);  // 28, 37, 45
GRenderLayer* make_park_label_layer(uint32_t code);   // 17, 38

}  // namespace zcore
