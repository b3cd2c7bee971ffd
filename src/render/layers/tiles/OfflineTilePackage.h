#pragma once
// The image-tile packages of the map data: a 12-bit width and height, then
// either the single image (width or height below 1024) or a "MIMG" mosaic:
// tile size T (16 bits), columns C and rows R (8 bits each), C x R image
// lengths of 18 bits, byte alignment, and the images of the picture's tiles
// stored row by row from the bottom (southern) row up, so that sub-index row
// y (counted from the south like the qnr's rows) is image y x C + column.
// Bits are read lowest first.
#include <cstdint>

namespace zcore {

struct OfflineTileImage {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

inline constexpr uint32_t kMosaicMinSide = 1024;

// The depth L (1 to 8) of a sub-index 1 << 2L | row << L | column, 0 for a
// value that is no sub-index (0, 1, or above depth 8).
uint32_t subtile_depth(uint32_t sub);

// Locates the image that a package holds for sub (0 asks for the whole
// tile). A package below the mosaic size answers its single image whatever
// sub asks. A mosaic answers only for a sub-index whose column and row lie
// inside it, when its magic, a non-zero tile size dividing width and height
// with C x T = width and R x T = height, and every length fit inside the
// package; otherwise false.
bool locate_offline_tile(const uint8_t* data, uint32_t size, uint32_t sub, OfflineTileImage& out);

}  // namespace zcore
