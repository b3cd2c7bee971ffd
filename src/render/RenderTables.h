#pragma once
// The renderer's constant tables: the draw-order list of each map type, the
// zoom masks applied to the layers, and the day and night colour tables.
#include <cstdint>

namespace zcore {

inline constexpr uint16_t kEndOfList = 0xFFFF;

// A layer id and the QNode zoom levels at which it is visible (bit L).
struct ZoomMaskPair {
  uint16_t id;
  uint16_t mask;
};

// set_param(renderer, index, 0xFF000000 | blue << 16 | green << 8 | red)
// of the layer with the id.
struct ColourRecord {
  uint16_t id;
  uint8_t index;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  uint32_t colour() const { return 0xFF000000u | uint32_t{blue} << 16 | uint32_t{green} << 8 | red; }
};

// Map types 0 (vector), 1 (bitmap tiles), 2 (tiles under roads), 3 (relief).
inline constexpr uint32_t kMapTypes = 4;
const uint16_t* draw_order_of(uint32_t map_type);
// Ids in the list before its end marker.
uint32_t draw_order_length(const uint16_t* list);

extern const ZoomMaskPair kZoomMasks[];
extern const ColourRecord kDayColours[];
extern const ColourRecord kNightColours[];

}  // namespace zcore
