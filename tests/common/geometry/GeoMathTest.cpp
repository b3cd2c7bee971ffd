/*
 * Checks the integer math for angles and lengths: table-based sine and cosine, rounded square
 * roots, three forms of hypotenuse, a logarithm and the angle of a vector. Angles run in 512 steps
 * to a full turn. Expected values are worked out by hand or compared with the standard library or
 * a second algorithm, and the extremes of the 32-bit range are included because overflow would
 * show there.
 */
#include "common/geometry/GeoMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace zcore;

TEST(GeoMath, SineTableIsHalfWaveScaledTo255) {
  for (int i = 0; i < 256; ++i)
    EXPECT_NEAR(kSineTable[i], 255.0 * std::sin(i * M_PI / 256.0), 2.5) << "entry " << i;
  struct {
    int i, v;
  } entries[] = {{0, 0}, {1, 2}, {64, 179}, {121, 255}, {128, 255}, {135, 255}, {136, 254}, {213, 128}, {255, 4}};
  for (const auto& e : entries) EXPECT_EQ(kSineTable[e.i], e.v) << "entry " << e.i;
}

TEST(GeoMath, Sin512AndCos512) {
  struct {
    // The cosine is the sine 128 steps further on. At 64 it reads entry 192, which is 180 while
    // entry 64 is 179, so the two differ by one.
    int32_t a, sin, cos;
  } cases[] = {
      {0, 0, 255},         {64, 179, 180},      {128, 255, 0},  {256, 0, -255},
      {320, -179, -180},   {384, -255, 0},      {512 + 64, 179, 180},
      {-128, -255, 0},     {-1, -4, 255},  // index 255 of the second half-wave
      {INT32_MAX, -4, 255},  // a + 128 wraps past 2^31 without overflow
      {INT32_MIN, 0, 255},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sin512(c.a), c.sin) << "a=" << c.a;
    EXPECT_EQ(cos512(c.a), c.cos) << "a=" << c.a;
  }
}

TEST(GeoMath, IsqrtRoundsToNearest) {
  struct {
    uint32_t v, root;
  } cases[] = {
      {0, 0},         {1, 1},         {2, 1},         {3, 2},  // 1.73
      {6, 2},         {7, 3},  // 2.45 and 2.65
      {25, 5},        {30, 5},        {31, 6},        {536870912, 23170},
      {4294836225u, 65535},  // 65535^2
      {0xFFFFFFFFu, 65536},
  };
  for (const auto& c : cases) EXPECT_EQ(isqrt_rounded(c.v), c.root) << c.v;
}

TEST(GeoMath, IsqrtMatchesDigitByDigitRootOnSweep) {
  // The root against one taken digit by digit in integers, rounded to the
  // nearest: on a sweep over the whole range and beside every square.
  auto digits = [](uint32_t v) {
    // For v = 7, bit 4 fits and leaves rem 3 and root 4; bit 1 does not, and root is halved to 2.
    uint32_t rem = v, root = 0;
    for (uint32_t bit = 1u << 30; bit != 0; bit >>= 2) {
      if (rem >= root + bit) {
        rem -= root + bit;
        root = (root >> 1) + bit;
      } else {
        root >>= 1;
      }
    }
    // rem is now v - root * root. The halfway point is root * root + root + 1/4, so a larger rem
    // rounds up: 3 > 2 makes the root of 7 a 3.
    return rem > root ? root + 1 : root;
  };
  // The counter has 64 bits because a 32-bit one would wrap near the top and never end the loop.
  for (uint64_t wide = 0; wide <= 0xFFFFFFFFu; wide += 7919) {
    const uint32_t v = static_cast<uint32_t>(wide);
    ASSERT_EQ(isqrt_rounded(v), digits(v)) << v;
  }
  // r * r + r is the last value that rounds down to r, and one more rounds up. Even for r = 65535
  // this fits in 32 bits.
  for (uint32_t r = 1; r < 65536; ++r)
    for (uint32_t v : {r * r - 1, r * r, r * r + r, r * r + r + 1})
      ASSERT_EQ(isqrt_rounded(v), digits(v)) << v;
  ASSERT_EQ(isqrt_rounded(0xFFFFFFFFu), digits(0xFFFFFFFFu));
}

TEST(GeoMath, HypotExactAndApprox) {
  struct {
    int32_t dx, dy;
    uint32_t exact, approx;
  } cases[] = {
      {3, 4, 5, 5},     {-3, -4, 5, 5},          {0, 0, 0, 0},
      {-10, 4, 11, 12},  // 10.77; 10 + 4 / 2
      {46340, 0, 46340, 46340},  {30000, -40000, 50000, 55000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hypot_exact(c.dx, c.dy), c.exact) << c.dx << "," << c.dy;
    EXPECT_EQ(hypot_approx(c.dx, c.dy), c.approx) << c.dx << "," << c.dy;
  }
  // The larger magnitude plus half the smaller: 2^31 + 2^30, which fits only in an unsigned
  // result.
  EXPECT_EQ(hypot_approx(INT32_MIN, INT32_MIN), 0xC0000000u);
}

TEST(GeoMath, HypotScaledHalvesLargeValues) {
  struct {
    int32_t dx, dy;
    uint32_t scaled;
  } cases[] = {
      {3, 4, 5},
      {-3, -4, 5},
      {0, 0, 0},
      {32767, 0, 32767},
      // From here on both are halved k times: (r << k) + (1 << (k - 1)).
      {32768, 0, 32769},
      {0x40000, 0x40000, 370728},  // 4 halvings, reduced root 23170
      {-0x40000, 0x40000, 370728},
      {INT32_MIN, 0, 0x80010000u},
      {INT32_MIN, INT32_MIN, 3037003776u},  // about 2^31 * sqrt(2), still in 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(hypot_scaled(c.dx, c.dy), c.scaled) << c.dx << "," << c.dy;
}

TEST(GeoMath, Log2Floor) {
  struct {
    uint32_t v, log;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1023, 9}, {1024, 10}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}};
  // 0 has no logarithm and shares the result 0 with 1.
  for (const auto& c : cases) EXPECT_EQ(log2_floor(c.v), c.log) << c.v;
}

TEST(GeoMath, AngleRadOnAxesAndQuadrants) {
  struct {
    int32_t y, x;
    double angle;
  } axes[] = {
      {0, 0, 1.5707963265}, {1, 0, 1.5707963265},  {-1, 0, 4.7123889795},
      {0, 1, 0.0},          {0, -1, 3.141592653},  {0, INT32_MIN, 3.141592653},
  };
  // Exact comparison works because the axes yield fixed constants. The zero vector counts as
  // pointing along positive y.
  for (const auto& c : axes) EXPECT_EQ(angle_rad(c.y, c.x), c.angle) << c.y << "," << c.x;
  EXPECT_NEAR(angle_rad(1, 1), M_PI / 4, 1e-12);
  EXPECT_NEAR(angle_rad(1, -1), 3 * M_PI / 4, 1e-12);
  EXPECT_NEAR(angle_rad(-1, -1), 6.283185306 - 3 * M_PI / 4, 1e-12);
  EXPECT_NEAR(angle_rad(-1, 1), 6.283185306 - M_PI / 4, 1e-12);
}

TEST(GeoMath, Angle512TruncatesTo512Steps) {
  struct {
    int32_t y, x;
    uint32_t steps;
  } cases[] = {
      {0, 1, 0},     {1, 0, 128},   {0, -1, 256},  {-1, 0, 384}, {0, 0, 128},
      {1, 1, 64},    {1, -1, 192},
      {-1, -1, 319},  // 2 pi is taken as 6.283185306, a hair short: 319.99... truncates
      {-1, 1, 447},
      {996, 1000, 63},
  };
  // Steps are cut, not rounded: (996, 1000) is about 63.8 steps and gives 63.
  for (const auto& c : cases) EXPECT_EQ(angle_512(c.y, c.x), c.steps) << c.y << "," << c.x;
}
