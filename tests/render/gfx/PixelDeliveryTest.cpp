/*
 * Checks the copying of 32-bit pixels, red in the lowest byte, into byte rows of B, G, R, A or of
 * R, G, B. One test uses a source stride and target pitches wider than the picture, the other
 * single rows of odd width. Both fill the targets with 0x5A first, so a byte written outside a
 * row's pixels shows up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/gfx/PixelDelivery.h"

using namespace zcore;

namespace {

TEST(PixelDelivery, BgraAndRgb24KeepToTheirRows) {
  // 2 x 2 source with a stride of 3 pixels; targets with padded pitches.
  const uint32_t src[] = {0x44332211, 0x88776655, 0xDEADBEEF, 0xCCBBAA99, 0x00FFEEDD, 0xDEADBEEF};
  // Two pixels fill 8 of the 12 bytes of a BGRA row and 6 of the 8 bytes of an RGB row; the rest
  // must stay 0x5A.
  std::vector<uint8_t> bgra(2 * 12, 0x5A), rgb(2 * 8, 0x5A);
  deliver_bgra(src, 3, 2, 2, bgra.data(), 12);
  deliver_rgb24(src, 3, 2, 2, rgb.data(), 8);
  EXPECT_EQ(bgra, (std::vector<uint8_t>{0x33, 0x22, 0x11, 0x44, 0x77, 0x66, 0x55, 0x88, 0x5A, 0x5A, 0x5A, 0x5A,
                                        0xBB, 0xAA, 0x99, 0xCC, 0xFF, 0xEE, 0xDD, 0x00, 0x5A, 0x5A, 0x5A, 0x5A}));
  EXPECT_EQ(rgb, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x55, 0x66, 0x77, 0x5A, 0x5A, 0x99, 0xAA, 0xBB, 0xDD,
                                       0xEE, 0xFF, 0x5A, 0x5A}));
}

TEST(PixelDelivery, RowsOfOddAndLongWidths) {
  // Widths that leave a pixel over after pairs and groups of four.
  for (int32_t w : {1, 3, 5, 7, 9}) {
    std::vector<uint32_t> src(static_cast<size_t>(w));
    // The factor reaches 9 at most, giving 0x09121B24, so no byte carries into the next and each
    // pixel keeps four distinct bytes.
    for (int32_t i = 0; i < w; ++i) src[i] = 0x01020304u * static_cast<uint32_t>(i + 1);
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * 4 + 1, 0x5A), rgb(static_cast<size_t>(w) * 3 + 1, 0x5A);
    deliver_bgra(src.data(), w, w, 1, bgra.data(), static_cast<uint32_t>(w) * 4);
    deliver_rgb24(src.data(), w, w, 1, rgb.data(), static_cast<uint32_t>(w) * 3);
    for (int32_t i = 0; i < w; ++i) {
      const uint32_t p = src[i];
      EXPECT_EQ(bgra[4 * i], static_cast<uint8_t>(p >> 16));
      EXPECT_EQ(bgra[4 * i + 2], static_cast<uint8_t>(p));
      EXPECT_EQ(bgra[4 * i + 3], static_cast<uint8_t>(p >> 24));
      EXPECT_EQ(rgb[3 * i], static_cast<uint8_t>(p));
      EXPECT_EQ(rgb[3 * i + 2], static_cast<uint8_t>(p >> 16));
    }
    EXPECT_EQ(bgra.back(), 0x5A) << w;  // nothing past the row
    EXPECT_EQ(rgb.back(), 0x5A) << w;
  }
}

}  // namespace
