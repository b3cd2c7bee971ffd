#pragma once
// Pixel formats of bitmaps that the renderer stretches or transforms and of
// images made by the tile decoders.
#include <cstdint>

namespace zcore {

enum ImageFormat : uint32_t {
  kImageRgbaWord = 0,      // R, G, B, A (the renderer's pixel word), top row first
  kImageRgbaBottomUp = 1,  // R, G, B, A, bottom row first
  kImageRgba = 2,          // R, G, B, A, top row first
  kImageBgra = 3,          // B, G, R, A, top row first
  kImageRgb24 = 4,         // R, G, B
  kImageRgb565 = 5,        // red in bits 11-15, green 5-10, blue 0-4
};

// 4 for formats 0 to 3, 3 for 4, 2 for 5, -1 otherwise.
constexpr int32_t bytes_per_pixel(uint32_t format) {
  return format <= 3 ? 4 : format == 4 ? 3 : format == 5 ? 2 : -1;
}

}  // namespace zcore
