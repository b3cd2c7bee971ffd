/*
 * Builds two draw lists by filtering draw_order_of(0) up to its end marker. Entries are kept or
 * dropped but never reordered, and the label list accepts what the road list does plus seven more
 * codes.
 */
#include "render/RoadFrameLayers.h"

#include "render/RenderTables.h"

namespace zgeo_render {

bool is_road_layer(uint16_t id) {
  switch (id) {
    case 8: case 19: case 20: case 41: case 42: case 50: case 53: case 54: case 55: case 56: case 57: case 58:
    case 59: case 60: case 61: case 62: case 70: case 80: case 81: return true;
    default: return false;
  }
}

std::vector<uint16_t> road_frame_layers() {
  std::vector<uint16_t> out;
  for (const uint16_t* id = zcore::draw_order_of(0); *id != zcore::kEndOfList; ++id) {
    // Bit 15 set, bit 14 clear and a zero low byte; bits 8 to 13 are free, so 0x8300 counts and
    // 0x8301 does not.
    const bool background = (*id & 0xC0FF) == 0x8000;
    if (background || is_road_layer(*id) || *id == 0x8101) out.push_back(*id);
  }
  return out;
}

std::vector<uint16_t> road_label_frame_layers() {
  std::vector<uint16_t> out;
  for (const uint16_t* id = zcore::draw_order_of(0); *id != zcore::kEndOfList; ++id) {
    const bool background = (*id & 0xC0FF) == 0x8000;
    const bool label = *id == 0x8001 || *id == 0x8201 || *id == 5 || *id == 15 || *id == 35 || *id == 63 || *id == 71;
    if (background || is_road_layer(*id) || *id == 0x8101 || label) out.push_back(*id);
  }
  return out;
}

}  // namespace zgeo_render
