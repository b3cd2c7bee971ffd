/*
 * Copies the renderer's 32-bit rows into a caller's buffer in another byte layout. Both functions
 * pass a converter for one row to a shared template, which checks the pointers and steps through
 * the rows, so a converter sees only its row and the captured width. The word arithmetic relies on
 * little-endian byte order.
 */
#include "render/gfx/PixelDelivery.h"

#include <cstring>

namespace zcore {
namespace {

// Runs convert(source row, target row) over the rows.
template <class Convert>
void each_row(const uint32_t* src, int32_t src_stride, int32_t height, uint8_t* dst, uint32_t dst_pitch,
              Convert convert) {
  if (!src || !dst) return;
  for (int32_t y = 0; y < height; ++y) {
    // The source stride counts 32-bit pixels and is signed, while the target pitch counts bytes.
    convert(src + static_cast<intptr_t>(y) * src_stride, dst + static_cast<uintptr_t>(y) * dst_pitch);
  }
}

}  // namespace

void deliver_bgra(const uint32_t* src, int32_t src_stride, int32_t width, int32_t height, uint8_t* dst,
                  uint32_t dst_pitch) {
  each_row(src, src_stride, height, dst, dst_pitch, [width](const uint32_t* s, uint8_t* d) {
    // Two pixels per 64-bit word: red and blue trade places.
    int32_t x = 0;
    for (; x + 2 <= width; x += 2) {
      uint64_t p;
      // memcpy makes the wide access valid for rows of any alignment.
      std::memcpy(&p, s + x, 8);
      // Green and alpha stay in place. For one pixel, 0xFF332211 becomes 0xFF112233.
      const uint64_t q = (p & 0xFF00FF00FF00FF00u) | (p & 0x000000FF000000FFu) << 16 | (p >> 16 & 0x000000FF000000FFu);
      std::memcpy(d + 4 * x, &q, 8);
    }
    // An odd width leaves one last pixel.
    if (x < width) {
      const uint32_t p = s[x];
      const uint32_t q = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
      std::memcpy(d + 4 * x, &q, 4);
    }
  });
}

void deliver_rgb24(const uint32_t* src, int32_t src_stride, int32_t width, int32_t height, uint8_t* dst,
                   uint32_t dst_pitch) {
  each_row(src, src_stride, height, dst, dst_pitch, [width](const uint32_t* s, uint8_t* d) {
    int32_t x = 0;
    // Four pixels make three words.
    for (; x + 4 <= width; x += 4) {
      const uint32_t p0 = s[x], p1 = s[x + 1], p2 = s[x + 2], p3 = s[x + 3];
      // In memory the words hold R0 G0 B0 R1, then G1 B1 R2 G2, then B2 R3 G3 B3; the shifts and
      // masks drop each alpha byte.
      const uint32_t w0 = (p0 & 0xFFFFFFu) | p1 << 24, w1 = (p1 >> 8 & 0xFFFFu) | p2 << 16;
      const uint32_t w2 = (p2 >> 16 & 0xFFu) | p3 << 8;
      std::memcpy(d + 3 * x, &w0, 4);
      std::memcpy(d + 3 * x + 4, &w1, 4);
      std::memcpy(d + 3 * x + 8, &w2, 4);
    }
    // The last one to three pixels go byte by byte, as a word store would write past the end of
    // the row.
    for (; x < width; ++x) {
      const uint32_t p = s[x];
      d[3 * x] = static_cast<uint8_t>(p);
      d[3 * x + 1] = static_cast<uint8_t>(p >> 8);
      d[3 * x + 2] = static_cast<uint8_t>(p >> 16);
    }
  });
}

}  // namespace zcore
