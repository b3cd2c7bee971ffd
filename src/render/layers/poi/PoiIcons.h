#pragma once
// The point-of-interest icons: part c of the resource container's item 29
// is the SVG document of category c (the basic categories 0 to 50). The
// renderer's resource loading keeps the item's parts in the container's
// parts block for the life of the process.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kPoiIconItem = 29;

struct PoiIcon {
  const uint8_t* document = nullptr;
  uint32_t length = 0;
};

// The icon of a category, empty when the parts block holds no such part
// (fewer parts, or none loaded). Only the block's own bytes are read.
PoiIcon poi_icon(uint32_t category);

}  // namespace zcore
