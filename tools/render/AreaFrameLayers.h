#pragma once
// The draw-order lists of frames with the area layers: the background
// entries and the area layers (blocks, buildings, water areas and lines)
// of the normal map type's list in its order, alone or together with the
// roads-only frame's layers, so that layers landing later leave such
// frames unchanged.
#include <cstdint>
#include <vector>

namespace zgeo_render {

bool is_area_layer(uint16_t id);
std::vector<uint16_t> area_frame_layers(bool with_roads);

}  // namespace zgeo_render
