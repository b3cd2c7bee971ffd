/*
 * Copies 32-bit pixels into byte buffers row by row, reordering the channels; a null buffer makes
 * the call do nothing. The source stride counts pixels, while the destination pitch counts bytes.
 */
#include "render/PixelDelivery.h"

namespace zcore {

void deliver_bgra(const uint32_t* src, int32_t src_stride, int32_t width, int32_t height, uint8_t* dst,
                  uint32_t dst_pitch) {
  if (!src || !dst) return;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* s = src + static_cast<intptr_t>(y) * src_stride;
    uint8_t* d = dst + static_cast<uintptr_t>(y) * dst_pitch;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = s[x];
      // Source words are 0xAABBGGRR, so 0xFF112233 is written as the bytes 11 22 33 FF, blue
      // first.
      d[4 * x] = static_cast<uint8_t>(p >> 16);
      d[4 * x + 1] = static_cast<uint8_t>(p >> 8);
      d[4 * x + 2] = static_cast<uint8_t>(p);
      d[4 * x + 3] = static_cast<uint8_t>(p >> 24);
    }
  }
}

void deliver_rgb24(const uint32_t* src, int32_t src_stride, int32_t width, int32_t height, uint8_t* dst,
                   uint32_t dst_pitch) {
  if (!src || !dst) return;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* s = src + static_cast<intptr_t>(y) * src_stride;
    uint8_t* d = dst + static_cast<uintptr_t>(y) * dst_pitch;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = s[x];
      // Red comes first here and alpha is dropped: 0xFF112233 becomes 33 22 11.
      d[3 * x] = static_cast<uint8_t>(p);
      d[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      d[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  }
}

}  // namespace zcore
