/*
 * Checks the arithmetic that combines two packed pixels by a weight, and the small helpers for
 * filling, widening and shading. A table of worked values fixes where mix and blend differ, and an
 * exhaustive loop then holds the packed mix to the one-channel rule. Expected values are exact,
 * because a rounding change of one step would alter rendered images.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/gfx/PixelMix.h"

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

TEST(PixelMix, TwoChannelsAtOnceEqualTheRuleAsWritten) {
  // Weight 256 is included: it is the one at which a shift by 8 gives the full difference.
  for (uint32_t a = 0; a <= 256; ++a) {
    for (uint32_t c = 0; c < 256; ++c) {
      for (uint32_t d = 0; d < 256; ++d) {
        const uint32_t ch = mix_channel(c, d, static_cast<int32_t>(a));
        // Each channel gets its own pair of values: c over d, their complements, and d over c.
        // When one channel rises another falls, so a carry or borrow leaking between channels
        // changes the result.
        const uint32_t got = mix(c | (255 - c) << 8 | d << 16, d | (255 - d) << 8 | c << 16, static_cast<int32_t>(a));
        const uint32_t want = ch | mix_channel(255 - c, 255 - d, static_cast<int32_t>(a)) << 8 |
                              mix_channel(d, c, static_cast<int32_t>(a)) << 16 | 0xFF000000u;
        if (got != want) {
          ADD_FAILURE() << "a " << a << " c " << c << " d " << d;
          // Stops at the first mismatch, since the loops cover over 16 million combinations.
          return;
        }
      }
    }
  }
}

TEST(PixelMix, FillWordsAtAnyAlignment) {
  std::vector<uint32_t> buf(40, 0);
  // The starts shift the first word by 0, 4 and 8 bytes, and the counts lie around multiples of 8.
  // The longest fill ends at word 35 of 40, so an overrun is still seen inside the buffer.
  for (size_t start = 0; start < 3; ++start) {
    for (size_t n : {0u, 1u, 7u, 8u, 9u, 33u}) {
      std::fill(buf.begin(), buf.end(), 0u);
      fill_words(buf.data() + start, n, 0x12345678);
      for (size_t i = 0; i < buf.size(); ++i) {
        EXPECT_EQ(buf[i], (i >= start && i < start + n) ? 0x12345678u : 0u) << start << " " << n << " " << i;
      }
    }
  }
}

TEST(PixelMix, Widen565AndShade) {
  // The widened low bits stay zero: 31 << 3 is 0xF8 and 63 << 2 is 0xFC, so white does not become
  // 0xFFFFFF.
  EXPECT_EQ(widen565(0xFFFF), 0xFFF8FCF8u);
  EXPECT_EQ(widen565(0x001F), 0xFFF80000u);  // blue in the low bits
  EXPECT_EQ(shade(0x00804020, 128), 0xFF402010u);
  // Full weight must return the channel unchanged; a bare 0x80 * 255 >> 8 would give 0x7F.
  EXPECT_EQ(shade(0x00804020, 255), 0xFF804020u);
  EXPECT_EQ(shade(0x00804020, -5), 0xFF000000u);
  // 255 * 170 >> 8 is 169, or 0xA9.
  EXPECT_EQ(darken_170(0xFFFFFFFF), 0xFFA9A9A9u);
}

}  // namespace
