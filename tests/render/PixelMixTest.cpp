#include <gtest/gtest.h>

#include "render/PixelMix.h"

using namespace zcore;

namespace {

struct MixCase {
  uint32_t c, d;
  int32_t a;
  uint32_t mixed, blended;
};

TEST(PixelMix, RulesShiftInsteadOfDividing) {
  const MixCase cases[] = {
      // Full-weight red over black: mix keeps 1/256 of the background.
      {0xFF0000FF, 0xFF000000, 255, 0xFF0000FE, 0xFF0000FF},
      // Black over white at full weight: floor of -255 * 255 / 256 is -255.
      {0xFF000000, 0xFFFFFFFF, 255, 0xFF000000, 0xFF000000},
      // No weight: mix changes only alpha, blend returns the destination.
      {0x000000FF, 0x10203040, 0, 0xFF203040, 0x10203040},
      // Half weight, channel by channel: red 100 + (100 * 128 >> 8) = 150,
      // green 50 + (-50 * 128 >> 8) = 25, blue stays 50.
      {0x803200C8, 0x00323264, 128, 0xFF321996, 0xFF321996},
  };
  for (const MixCase& t : cases) {
    EXPECT_EQ(mix(t.c, t.d, t.a), t.mixed) << std::hex << t.c << " over " << t.d;
    EXPECT_EQ(blend(t.c, t.d, t.a), t.blended) << std::hex << t.c << " over " << t.d;
  }
}

TEST(PixelMix, Widen565AndShade) {
  EXPECT_EQ(widen565(0xFFFF), 0xFFF8FCF8u);
  EXPECT_EQ(widen565(0x001F), 0xFFF80000u);  // blue in the low bits
  EXPECT_EQ(shade(0x00804020, 128), 0xFF402010u);
  EXPECT_EQ(shade(0x00804020, 255), 0xFF804020u);
  EXPECT_EQ(shade(0x00804020, -5), 0xFF000000u);
  EXPECT_EQ(darken_170(0xFFFFFFFF), 0xFFA9A9A9u);
}

}  // namespace
