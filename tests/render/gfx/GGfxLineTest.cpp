// Lines: 16.16 stepping, splitting of long lines, clipping and the two
// weights of anti-aliased lines.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "render/gfx/PixelMix.h"
#include "render/RenderTestSupport.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

class GGfxLines : public zgeo_test::RenderTest {};

// Records every call of the line slots, then draws as the base does.
struct RecordingGfx : GGfx {
  using Call = std::tuple<int32_t, int32_t, int32_t, int32_t>;
  void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) override {
    lines.emplace_back(x1, y1, x2, y2);
    GGfx::draw_line(x1, y1, x2, y2, c);
  }
  void draw_line_aa(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) override {
    aa_lines.emplace_back(x1, y1, x2, y2);
    GGfx::draw_line_aa(x1, y1, x2, y2, c);
  }
  std::vector<Call> lines, aa_lines;
};

TEST_F(GGfxLines, LongLinesAreSplitInHalves) {
  std::vector<uint32_t> px(64 * 64);
  RecordingGfx g;
  g.set_target(px.data(), 64, 256, 64, kTargetDirect);
  g.draw_line(0, 0, 2000, 10, 0xFFFFFFFF);
  ASSERT_EQ(g.lines.size(), 3u);
  EXPECT_EQ(g.lines[1], RecordingGfx::Call(0, 0, 1000, 5));
  EXPECT_EQ(g.lines[2], RecordingGfx::Call(1000, 5, 2000, 10));
  g.draw_line_aa(0, 0, 600, 30, 0xFFFFFFFF);
  EXPECT_EQ(g.aa_lines.size(), 3u);  // split once at 300
  g.draw_line_aa(0, 0, 511, 30, 0xFFFFFFFF);
  EXPECT_EQ(g.aa_lines.size(), 4u);  // below 512: not split
  // A polyline is anti-aliased lines between its points.
  const GfxPoint poly[] = {{1, 1}, {5, 1}, {5, 6}};
  g.draw_polyline(poly, 3, 0xFFFFFFFF);
  EXPECT_EQ(g.aa_lines.size(), 6u);
  g.draw_polyline(poly, 1, 0xFFFFFFFF);
  EXPECT_EQ(g.aa_lines.size(), 6u);
}

TEST_F(GGfxLines, FullAlphaLineMixesWithoutSpecialCase) {
  Canvas c(8, 8);
  c.gfx.draw_line(0, 2, 7, 2, 0xFF0000FF);
  EXPECT_EQ(c.at(0, 2), 0xFF0000FEu);  // red 254, not 255
  EXPECT_EQ(c.at(7, 2), 0xFF0000FEu);
  EXPECT_EQ(c.count_not(0xFF000000), 8);
  // The blended line gives the colour exactly.
  c.gfx.draw_line_blended(0, 4, 7, 4, 0xFF0000FF);
  EXPECT_EQ(c.at(3, 4), 0xFF0000FFu);
  c.gfx.draw_line_blended(0, 5, 7, 5, 0x000000FF);  // alpha 0: nothing
  EXPECT_EQ(c.at(3, 5), 0xFF000000u);
}

TEST_F(GGfxLines, StepsIn16Dot16AndIncludesBothEnds) {
  struct Case {
    int32_t x1, y1, x2, y2;
    std::vector<std::pair<int32_t, int32_t>> pixels;
  } cases[] = {
      // Steep: step (0x10000 / 4) * 2 = 0x8000; x = 1, 1.5, 2, 2.5, 3.
      {1, 0, 3, 4, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}},
      // Drawn from the upper end whatever the argument order.
      {3, 4, 1, 0, {{1, 0}, {1, 1}, {2, 2}, {2, 3}, {3, 4}}},
      // Flat, going up: y = 3, 2.5, 2, 1.5, 1.
      {0, 3, 4, 1, {{0, 3}, {1, 2}, {2, 2}, {3, 1}, {4, 1}}},
      // A point.
      {2, 2, 2, 2, {{2, 2}}},
  };
  for (const Case& t : cases) {
    Canvas c(6, 6);
    c.gfx.draw_line(t.x1, t.y1, t.x2, t.y2, 0xFFFFFFFF);
    EXPECT_EQ(c.count_not(0xFF000000), static_cast<int32_t>(t.pixels.size()));
    for (auto [x, y] : t.pixels) EXPECT_NE(c.at(x, y), 0xFF000000u) << x << "," << y;
  }
}

TEST_F(GGfxLines, ClipsRowsAndColumns) {
  Canvas c(10, 10);
  c.gfx.set_clip(2, 2, 5, 5);  // x and y 2 .. 6
  // The step (0x10000 / 9) x 9 falls short of one pixel per row, so the
  // diagonal reaches column 2 only on row 3.
  c.gfx.draw_line(0, 0, 9, 9, 0xFFFFFFFF);
  EXPECT_EQ(c.count_not(0xFF000000), 4);
  EXPECT_EQ(c.at(2, 2), 0xFF000000u);
  EXPECT_NE(c.at(2, 3), 0xFF000000u);
  EXPECT_NE(c.at(5, 6), 0xFF000000u);
  c.gfx.draw_line(0, 0, 0, 9, 0xFFFFFFFF);  // column left of the clip
  c.gfx.draw_line(0, 7, 9, 9, 0xFFFFFFFF);  // rows below the clip
  EXPECT_EQ(c.count_not(0xFF000000), 4);
}

TEST_F(GGfxLines, AntiAliasedLineSpreadsOverTwoPixels) {
  Canvas c(8, 8);
  // Flat line from (0, 2) to (4, 4): y steps by 0x8000; at x = 1, y = 2.5.
  c.gfx.draw_line_aa(0, 2, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(c.at(0, 2), mix(0xFFFFFFFF, 0xFF000000, 255));
  const int32_t w2 = (128 * 255) >> 8;
  EXPECT_EQ(c.at(1, 2), mix(0xFFFFFFFF, 0xFF000000, 255 - w2));
  EXPECT_EQ(c.at(1, 3), mix(0xFFFFFFFF, 0xFF000000, w2));
  EXPECT_EQ(c.at(4, 4), mix(0xFFFFFFFF, 0xFF000000, 255));
  // Positions past the clip's last row less one pixel are dropped whole.
  Canvas d(8, 8);
  d.gfx.set_clip(0, 0, 8, 3);
  d.gfx.draw_line_aa(0, 2, 4, 4, 0xFFFFFFFF);
  EXPECT_EQ(d.count_not(0xFF000000), 1);
  EXPECT_EQ(d.at(0, 2), mix(0xFFFFFFFF, 0xFF000000, 255));
}

}  // namespace
