/*
 * Filters draw_order_of(0) down to the background, area, road and place entries plus two pass
 * codes, keeping the list's own order; a code missing from that list is not added.
 */
#include "render/PlaceFrameLayers.h"

#include "render/AreaFrameLayers.h"
#include "render/RenderTables.h"
#include "render/RoadFrameLayers.h"

namespace zgeo_render {

bool is_place_layer(uint16_t id) {
  switch (id) {
    case 1: case 3: case 7: case 12: case 17: case 24: case 28: case 37: case 38: case 45: case 52: case 83:
    case 84: case 85: return true;
    default: return false;
  }
}

std::vector<uint16_t> place_frame_layers() {
  std::vector<uint16_t> out;
  for (const uint16_t* id = zcore::draw_order_of(0); *id != zcore::kEndOfList; ++id) {
    // Bits 8 to 13 are masked out, so 0x8000 and 0x8100 both match while 0x8101 does not and needs
    // its own test.
    const bool background = (*id & 0xC0FF) == 0x8000;
    if (background || *id == 0x8001 || is_area_layer(*id) || is_road_layer(*id) || *id == 0x8101 ||
        is_place_layer(*id))
      out.push_back(*id);
  }
  return out;
}

}  // namespace zgeo_render
