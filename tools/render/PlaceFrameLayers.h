#pragma once
// The draw-order list of frames with the layers that outline and name the
// map: the area frame with its roads, then the boundaries, park and block
// labels and city names of the normal map type's list in its order (with
// the labels layer's frame start, which sets the tilt matrix).
#include <cstdint>
#include <vector>

namespace zgeo_render {

bool is_place_layer(uint16_t id);
std::vector<uint16_t> place_frame_layers();

}  // namespace zgeo_render
