#pragma once
// The draw-order list of a roads-only frame: the background entries, the
// road layers and the street pass (0x8101) of the normal map type's list,
// in its order, so that layers landing later leave such frames unchanged.
#include <cstdint>
#include <vector>

namespace zgeo_render {

bool is_road_layer(uint16_t id);
std::vector<uint16_t> road_frame_layers();
// The same with the road labels: the labels layer's frame start (0x8001)
// and last pass (0x8201), the street-info, highway-info and exit layers.
std::vector<uint16_t> road_label_frame_layers();

}  // namespace zgeo_render
