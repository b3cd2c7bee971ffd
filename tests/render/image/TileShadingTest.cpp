// Elevation colours, hill shading, the sun's direction, globe normals and
// the thick arrow outline.
#include <gtest/gtest.h>

#include <vector>

#include "common/time/Clock.h"
#include "common/memory/Mem.h"
#include "render/gfx/PolylineOutline.h"
#include "render/image/TileShading.h"

using namespace zcore;

namespace {

TEST(ElevationColour, Bands) {
  struct Case {
    int16_t e;
    uint8_t r, g, b;
  } cases[] = {
      {0, 0, 0, 128},       {1000, 0, 255, 5},   {4000, 128, 116, 116}, {-300, 255, 255, 192},
      {-10, 10, 10, 192},   {3, 0, 255, 255},    {1500, 119, 255, 0},   {2400, 255 - 44, 255 - 88, 0},
      {4700, 128 + 75, 128 + 75, 128 + 75},  {6000, 255, 255, 255},
  };
  for (const Case& t : cases) {
    uint8_t out[3] = {1, 2, 3};
    elevation_colour(t.e, out);
    EXPECT_EQ(out[0], t.r) << t.e;
    EXPECT_EQ(out[1], t.g) << t.e;
    EXPECT_EQ(out[2], t.b) << t.e;
  }
}

TEST(HillShade, FlatGroundAndSlopes) {
  for (int32_t c : {1, 7, 90, 1000}) EXPECT_EQ(hill_shade(0, 0, c), 53510u) << c;
  // Facing the light (-1, 1, 2): a = -c, b = c gives 4c x 26755 / (c sqrt 3).
  EXPECT_EQ(hill_shade(-100, 100, 100), 61861u);
  EXPECT_EQ(hill_shade(500, -500, 10), 0u);  // facing away
  EXPECT_EQ(hill_shade(0, 0, 0), 0u);        // no distance: no light
  // The remainder rule: n = 2, r = 1 for 5: n >= r divides by n.
  EXPECT_EQ(hill_shade(1, 0, 2), static_cast<uint32_t>((2 * 2 - 1) * 26755 / 2));
  // 8 = 2 x 2 + 4: r > n divides by n + 1.
  EXPECT_EQ(hill_shade(0, 2, 2), static_cast<uint32_t>((2 * 2 + 2) * 26755 / 3));
}

TEST(SunDirection, NoonOnTheEquinoxPointsAlongZ) {
  int32_t v[3];
  sun_direction_at(720, 78, v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], 254);  // (255 x 255) >> 8
  // Midnight: the sun on the other side.
  sun_direction_at(0, 78, v);
  EXPECT_EQ(v[2], -255);  // -(255 x 255) >> 8, arithmetic shift
  // June solstice: the declination is about 23 degrees (33 of 512 steps).
  sun_direction_at(720, 78 + 92, v);
  EXPECT_GT(v[1], 90);
  EXPECT_LT(v[1], 110);
}

TEST(SunDirection, ReadsTheInjectedClock) {
  ManualClock clock(0, 1616241600000);  // 20 March 2021 12:00 UTC, day 78
  ScopedClock scoped(clock);
  int32_t v[3];
  sun_direction(v);
  EXPECT_EQ(v[2], 254);
  clock.advance_ms(12 * 3600 * 1000);  // midnight
  sun_direction(v);
  EXPECT_EQ(v[2], -255);
}

TEST(GlobeNormal, PointsOutwards) {
  struct Case {
    uint32_t x, y;
    int32_t nx, ny, nz;
  } cases[] = {
      {0x80000000u, 0x40000000u, 0, 0, 254},    // longitude 0 on the equator
      {0xC0000000u, 0x40000000u, 254, 0, 0},    // 90 degrees east
      {0x80000000u, 0x80000000u, 0, 0, 0},      // the north pole (cos 90 = 0)
      {0x00000000u, 0x40000000u, 0, 0, -255},  // -(255 x 255) >> 8 rounds down   // the date line
  };
  for (const Case& t : cases) {
    int32_t x = 9, y = 9, z = 9;
    globe_normal(t.x, t.y, &x, &y, &z);
    EXPECT_EQ(x, t.nx) << std::hex << t.x << "," << t.y;
    EXPECT_EQ(z, t.nz) << std::hex << t.x << "," << t.y;
    if (t.y == 0x40000000u) {
      EXPECT_EQ(y, 0);
    }
  }
  int32_t x, y, z;
  globe_normal(0x80000000u, 0x80000000u, &x, &y, &z);
  EXPECT_EQ(y, 255);
}

TEST(PolylineOutline, TwoPointsGiveSevenPoints) {
  const GfxPoint line[] = {{0, 0}, {100, 0}};
  GfxPoint* out = nullptr;
  ASSERT_EQ(polyline_outline(line, 2, 10, 20, &out), 7);
  // Offset (0, 10); head q = (0, 20); tip at (100 + 40, 0).
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {0, 10}, {100, 10}, {100, 20}, {140, 0}, {100, -20}, {100, -10}, {0, -10}};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(out[i].x, expected[i].first) << i;
    EXPECT_EQ(out[i].y, expected[i].second) << i;
  }
  mem_free(&out);
}

TEST(PolylineOutline, InnerPointsGetMitres) {
  // A right turn (in screen coordinates, y down) and a left turn.
  const GfxPoint right[] = {{0, 0}, {100, 0}, {100, 100}};
  const GfxPoint left[] = {{0, 0}, {100, 0}, {100, -100}};
  for (const GfxPoint* line : {right, left}) {
    GfxPoint* out = nullptr;
    ASSERT_EQ(polyline_outline(line, 3, 10, 20, &out), 10);
    // The mitre point is the inner corner of the two offset lines.
    const int32_t corner_y = line[2].y > 0 ? 10 : -10;
    bool found = false;
    for (int i = 0; i < 10; ++i) found = found || (out[i].x == 90 && out[i].y == corner_y);
    EXPECT_TRUE(found) << corner_y;
    mem_free(&out);
  }
}

TEST(PolylineOutline, FailsOnTurnBackShortLinesAndZeroSegments) {
  GfxPoint* out = reinterpret_cast<GfxPoint*>(1);
  const GfxPoint back[] = {{0, 0}, {100, 0}, {0, 0}};
  EXPECT_EQ(polyline_outline(back, 3, 10, 20, &out), 0);
  EXPECT_EQ(out, nullptr);
  const GfxPoint one[] = {{0, 0}};
  EXPECT_EQ(polyline_outline(one, 1, 10, 20, &out), 0);
  const GfxPoint same[] = {{5, 5}, {5, 5}};
  EXPECT_EQ(polyline_outline(same, 2, 10, 20, &out), 0);
  ScopedAllocFailure fail(0, 1);
  const GfxPoint line[] = {{0, 0}, {100, 0}};
  EXPECT_EQ(polyline_outline(line, 2, 10, 20, &out), 0);
}

}  // namespace
