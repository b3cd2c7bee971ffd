// Scan-line polygons, convex anti-aliased polygons and circles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/gfx/PixelMix.h"
#include "render/RenderTestSupport.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

class GGfxPolygons : public zgeo_test::RenderTest {};

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFF0000FF;

int32_t row_count(const Canvas& c, int32_t y) {
  int32_t n = 0;
  for (int32_t x = 0; x < c.width; ++x) n += c.at(x, y) != kBlack;
  return n;
}

TEST_F(GGfxPolygons, NothingForTwoPointsOrAlphaZero) {
  Canvas c(8, 8);
  const GfxPoint tri[] = {{1, 1}, {6, 1}, {3, 6}};
  c.gfx.fill_polygon(tri, 2, kRed);
  c.gfx.fill_polygon(tri, 3, 0x000000FF);
  c.gfx.fill_polygon(nullptr, 3, kRed);
  EXPECT_EQ(c.count_not(kBlack), 0);
}

TEST_F(GGfxPolygons, PointsOnOneRowDrawALine) {
  Canvas c(8, 8);
  const GfxPoint flat[] = {{5, 3}, {1, 3}, {3, 3}};
  c.gfx.fill_polygon(flat, 3, kRed);
  EXPECT_EQ(row_count(c, 3), 5);
  EXPECT_EQ(c.at(1, 3), 0xFF0000FEu);  // drawn by draw_line, which mixes
}

TEST_F(GGfxPolygons, SquareIncludesItsRightAndBottomEdges) {
  Canvas c(8, 8);
  const GfxPoint sq[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  c.gfx.fill_polygon(sq, 4, kRed);
  EXPECT_EQ(c.count_not(kBlack), 25);
  EXPECT_EQ(c.at(1, 1), kRed);
  EXPECT_EQ(c.at(5, 5), kRed);
}

TEST_F(GGfxPolygons, SharedVertexOfAMonotoneChainCountsOnce) {
  Canvas c(8, 10);
  const GfxPoint tri[] = {{0, 0}, {4, 4}, {0, 8}};
  c.gfx.fill_polygon(tri, 3, kRed);
  EXPECT_EQ(row_count(c, 4), 5);  // 0 .. 4, not an odd edge count
  EXPECT_EQ(row_count(c, 5), 4);
  EXPECT_EQ(row_count(c, 8), 1);
}

TEST_F(GGfxPolygons, FractionalEndsAreBlendedWhenOpaque) {
  Canvas c(12, 6, 0xFFFFFFFF);
  // Left edge from (0, 0) to (4, 4): x = 0.0 at row 0 ... 2.0 at row 2;
  // right edge (10, 0) to (7, 4): x = 7.75 at row 1 (step -0.75 per row).
  const GfxPoint quad[] = {{0, 0}, {10, 0}, {7, 4}, {4, 4}};
  c.gfx.fill_polygon(quad, 4, kRed);
  // Row 1: left end 1.0 (no fraction), right end 9.25: pixels 1 .. 9 red,
  // pixel 10 blended with weight 64.
  EXPECT_EQ(c.at(0, 1), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(1, 1), kRed);
  EXPECT_EQ(c.at(9, 1), kRed);
  EXPECT_EQ(c.at(10, 1), blend(kRed, 0xFFFFFFFF, 64));
  EXPECT_EQ(c.at(11, 1), 0xFFFFFFFFu);
}

TEST_F(GGfxPolygons, TranslucentSpansMixEveryPixel) {
  Canvas c(8, 8, 0xFFFFFFFF);
  const GfxPoint sq[] = {{1, 1}, {3, 1}, {3, 3}, {1, 3}};
  c.gfx.fill_polygon(sq, 4, 0x800000FF);
  EXPECT_EQ(c.at(2, 2), mix(0x800000FF, 0xFFFFFFFF, 0x80));
  EXPECT_EQ(c.count_not(0xFFFFFFFF), 9);
}

TEST_F(GGfxPolygons, RowsAboveAndBelowTheClipAreSkipped) {
  Canvas c(8, 8);
  c.gfx.set_clip(0, 2, 8, 3);
  const GfxPoint sq[] = {{1, 0}, {6, 0}, {6, 7}, {1, 7}};
  c.gfx.fill_polygon(sq, 4, kRed);
  EXPECT_EQ(c.count_not(kBlack), 3 * 6);
  EXPECT_EQ(row_count(c, 1), 0);
  EXPECT_EQ(row_count(c, 5), 0);
}

std::vector<GfxPoint> star(int32_t n, double cx, double cy, double r0, double r1, double scale) {
  std::vector<GfxPoint> pts;
  for (int32_t i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = (i % 2) ? r0 : r1;
    pts.push_back({static_cast<int32_t>(std::lround((cx + r * std::cos(a)) * scale)),
                   static_cast<int32_t>(std::lround((cy + r * std::sin(a)) * scale))});
  }
  return pts;
}

TEST_F(GGfxPolygons, ManyEdgesNeverOverrunTheWorkArea) {
  // 300 edges fit the work area, 500 do not: both are drawn in full and
  // match the unlimited 24.8 filler on the same points.
  for (int32_t n : {300, 500}) {
    Canvas small(80, 80), large(80, 80);
    const auto pts = star(n, 40, 40, 20, 38, 1);
    std::vector<GfxPoint> fixed;
    for (const GfxPoint& p : pts) fixed.push_back({p.x * 256, p.y * 256});
    small.gfx.fill_polygon(pts.data(), n, kRed);
    large.gfx.fill_polygon_large(fixed.data(), n, kRed);
    EXPECT_GT(small.count_not(kBlack), 3000) << n;
    EXPECT_EQ(small.pixels, large.pixels) << n;
  }
}

TEST_F(GGfxPolygons, LargePolygonTakesSubPixelColumns) {
  Canvas c(8, 4, 0xFFFFFFFF);
  // Columns 1.5 .. 5.25 on rows 1 .. 2 (rows round to the nearest).
  const GfxPoint sq[] = {{384, 256}, {1344, 256}, {1344, 2 * 256}, {384, 2 * 256}};
  c.gfx.fill_polygon_large(sq, 4, kRed);
  EXPECT_EQ(c.at(1, 1), blend(0xFFFFFFFF, kRed, 128));
  EXPECT_EQ(c.at(2, 1), kRed);
  EXPECT_EQ(c.at(5, 1), kRed);
  EXPECT_EQ(c.at(6, 1), blend(kRed, 0xFFFFFFFF, 64));
  EXPECT_EQ(c.at(3, 0), 0xFFFFFFFFu);
}

TEST_F(GGfxPolygons, ConvexCoverageFromQuarterRows) {
  Canvas c(8, 8);
  // Pixel-aligned square 1 .. 5: full coverage sets the colour as given,
  // its alpha not applied.
  const GfxPoint sq[] = {{256, 256}, {1280, 256}, {1280, 1280}, {256, 1280}};
  c.gfx.fill_convex_aa(sq, 4, 0x400000FF);
  EXPECT_EQ(c.count_not(kBlack), 16);
  EXPECT_EQ(c.at(1, 1), 0x400000FFu);
  EXPECT_EQ(c.at(4, 4), 0x400000FFu);
  // Half a column and three quarters of a row.
  Canvas d(8, 8);
  const GfxPoint part[] = {{384, 256}, {1280, 256}, {1280, 448}, {384, 448}};
  d.gfx.fill_convex_aa(part, 4, kRed);
  EXPECT_EQ(d.at(1, 1), mix(kRed, kBlack, (128 * 3) / 4));
  EXPECT_EQ(d.at(2, 1), mix(kRed, kBlack, 192));
}

TEST_F(GGfxPolygons, ConvexNothingWhenFlatOrOutside) {
  Canvas c(8, 8);
  const GfxPoint flat[] = {{256, 520}, {1280, 520}, {700, 520}};
  c.gfx.fill_convex_aa(flat, 3, kRed);  // no height
  const GfxPoint away[] = {{5000, 256}, {6000, 256}, {6000, 1000}};
  c.gfx.fill_convex_aa(away, 3, kRed);
  EXPECT_EQ(c.count_not(kBlack), 0);
}

TEST_F(GGfxPolygons, ConvexOnAWideBufferStaysInBounds) {
  // 3,000 columns: wider than the work area's 2,688 counters.
  Canvas c(3000, 4);
  const GfxPoint sq[] = {{2990 * 256, 256}, {3010 * 256, 256}, {3010 * 256, 768}, {2990 * 256, 768}};
  c.gfx.fill_convex_aa(sq, 4, kRed);
  EXPECT_EQ(c.count_not(kBlack), 2 * 10);
  EXPECT_EQ(c.at(2999, 2), kRed);
}

struct ShapeRecorder : GGfx {
  void fill_convex_aa(const GfxPoint*, int32_t count, uint32_t) override { fills.push_back(count); }
  void draw_aa_path(const GfxPoint*, int32_t count, uint32_t, int32_t width, uint8_t closed) override {
    strokes.push_back(count);
    widths.push_back(width);
    EXPECT_EQ(closed, 1);
  }
  std::vector<int32_t> fills, strokes, widths;
};

TEST_F(GGfxPolygons, CircleShapeDependsOnDiameter) {
  std::vector<uint32_t> px(64);
  ShapeRecorder g;
  g.set_target(px.data(), 8, 32, 8, kTargetDirect);
  const GfxPoint centre{1024, 1024};
  g.draw_circle(centre, 23, kRed, 1, 1);
  g.draw_circle(centre, 24, kRed, 1, 1);
  g.draw_circle(centre, 30, kRed, 3, 0);
  g.draw_circle(centre, 30, kRed, 0, 1);  // line width 0: nothing, even filled
  g.draw_circle(centre, 0, kRed, 1, 0);
  EXPECT_EQ(g.fills, (std::vector<int32_t>{8, 16}));
  EXPECT_EQ(g.strokes, (std::vector<int32_t>{16}));
  EXPECT_EQ(g.widths, (std::vector<int32_t>{3 << 8}));
}

TEST_F(GGfxPolygons, FilledCircleIsRoundAndCentred) {
  Canvas c(40, 40);
  c.gfx.draw_circle({20 * 256, 20 * 256}, 30, kRed, 1, 1);
  EXPECT_EQ(c.at(20, 20), kRed);
  EXPECT_EQ(c.at(20, 6), kRed);    // radius 15
  EXPECT_EQ(c.at(3, 20), kBlack);
  EXPECT_EQ(c.at(8, 8), kBlack);   // a corner of the square around it
  EXPECT_EQ(row_count(c, 20), row_count(c, 19));
}

}  // namespace

namespace {

TEST_F(GGfxPolygons, FarAwayPointsCostNoRowsOutsideTheClip) {
  // Edges from two billion rows above: only the clip's rows are walked.
  Canvas c(8, 8);
  const GfxPoint tall[] = {{2, -2000000000}, {5, -2000000000}, {5, 2000000000}, {2, 2000000000}};
  c.gfx.fill_polygon(tall, 4, kRed);
  EXPECT_EQ(c.count_not(kBlack), 8 * 4);
  // A slanted edge keeps its exact column after the jump.
  Canvas d(8, 8);
  const GfxPoint slant[] = {{0, -60}, {1, -60}, {7, 60}, {0, 60}};
  d.gfx.fill_polygon(slant, 4, kRed);
  std::vector<uint32_t> big(8 * 200, kBlack);
  GGfx g;
  g.set_target(big.data(), 8, 32, 200, kTargetDirect);
  const GfxPoint moved[] = {{0, 0}, {1, 0}, {7, 120}, {0, 120}};
  g.fill_polygon(moved, 4, kRed);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 8; ++x) EXPECT_EQ(d.at(x, y), big[(60 + y) * 8 + x]) << x << "," << y;
}

}  // namespace
