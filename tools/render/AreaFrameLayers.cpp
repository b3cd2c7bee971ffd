/*
 * Filters the draw order of list 0 down to a fixed set of ids, keeping the order of that list.
 */
#include "render/AreaFrameLayers.h"

#include "render/RenderTables.h"
#include "render/RoadFrameLayers.h"

namespace zgeo_render {

bool is_area_layer(uint16_t id) {
  switch (id) {
    case 4: case 16: case 22: case 36: case 46: case 51: case 64: case 65: case 66: case 67: case 72: case 77:
    case 78: case 79: case 100: case 101: case 102: case 103: case 104: case 105: return true;
    default: return false;
  }
}

std::vector<uint16_t> area_frame_layers(bool with_roads) {
  std::vector<uint16_t> out;
  for (const uint16_t* id = zcore::draw_order_of(0); *id != zcore::kEndOfList; ++id) {
    // The mask ignores bits 8 to 13, so 0x8000 and 0x8100 both match; 0x8101 does not, and is let
    // in only with the roads.
    const bool background = (*id & 0xC0FF) == 0x8000;
    if (background || is_area_layer(*id) || (with_roads && (is_road_layer(*id) || *id == 0x8101))) out.push_back(*id);
  }
  return out;
}

}  // namespace zgeo_render
