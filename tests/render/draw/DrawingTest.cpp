// The drawing operations under the road layers: visible pieces of map
// polylines, wide lines, outlined polygons, one-way arrows, the walk along
// a piece and the dashes laid with it.
#include <gtest/gtest.h>

#include <vector>

#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/draw/Dashes.h"
#include "render/draw/OnewayArrow.h"
#include "render/draw/PieceWalker.h"
#include "render/draw/PolygonOutline.h"
#include "render/draw/VisiblePieces.h"
#include "render/draw/WideLine.h"
#include "render/view/GMapView.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

constexpr uint32_t kCx = 0x80000000, kCy = 0x40000000;  // the equator
constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFF0000FF, kGreen = 0xFF00FF00;
constexpr int32_t kW = 256, kH = 192;

// A 256 x 192 view at resolution 2^24 (256 map units a pixel) whose
// visible box is the screen's.
struct View {
  explicit View(int16_t tilt = 0) {
    v.set_center({kCx, kCy});
    v.set_resolution(0x1000000);
    v.bind_viewport(kW, kH, false);
    v.set_tilt(tilt);
    v.set_scale(v.resolution());
    v.install_projection(0);
    const PackedGeoCoordinate a = v.flat_inverse(0, kH), b = v.flat_inverse(kW, 0);
    v.set_visible_box({a.x, a.y, b.x - a.x, b.y - a.y});
    EXPECT_EQ(v.points().allocate(), 0u);
  }
  // The map point under a screen pixel.
  PackedGeoCoordinate at(int32_t px, int32_t py) const { return v.flat_inverse(px, py); }
  GMapView v;
};

class Drawing : public zgeo_test::RenderTest {};

// Rows of column x (or columns of row y) that differ from the background.
int32_t covered_rows(const Canvas& c, int32_t x, uint32_t background = kBlack) {
  int32_t n = 0;
  for (int32_t y = 0; y < c.height; ++y) n += c.at(x, y) != background;
  return n;
}
int32_t covered_columns(const Canvas& c, int32_t y, uint32_t background = kBlack) {
  int32_t n = 0;
  for (int32_t x = 0; x < c.width; ++x) n += c.at(x, y) != background;
  return n;
}

GfxPoint fx(int32_t x, int32_t y) { return {x * 256, y * 256}; }
// The centre of a pixel.
GfxPoint centre(int32_t x, int32_t y) { return {x * 256 + 128, y * 256 + 128}; }

TEST_F(Drawing, PolylineWhollyOutsideGivesNoPiece) {
  View f;
  const std::vector<PackedGeoCoordinate> line = {f.at(-100, 20), f.at(-50, 40), f.at(-10, 300)};
  GVector<ScreenPiece> pieces;
  EXPECT_FALSE(cut_visible_pieces(f.v, line.data(), static_cast<uint32_t>(line.size()), pieces));
  EXPECT_EQ(pieces.size(), 0u);
}

TEST_F(Drawing, CrossingPolylineGivesOnePieceWithOnePointBeforeAndAfter) {
  View f;
  const std::vector<PackedGeoCoordinate> line = {f.at(-300, 90), f.at(-100, 90), f.at(60, 100),
                                                 f.at(180, 100), f.at(400, 90),  f.at(600, 90)};
  // The buffer's input is the layer's own array during the call and back after it.
  const std::vector<PackedGeoCoordinate> other = {f.at(1, 1)};
  f.v.points().set_input(other.data());
  GVector<ScreenPiece> pieces;
  ASSERT_TRUE(cut_visible_pieces(f.v, line.data(), static_cast<uint32_t>(line.size()), pieces));
  EXPECT_EQ(f.v.points().input(), other.data());
  ASSERT_EQ(pieces.size(), 1u);
  const ScreenPiece& p = pieces[0];
  ASSERT_EQ(p.size(), 4u);
  // The projection back rounds the pixels a little.
  EXPECT_NEAR(p[0].x >> 8, -100, 4);
  EXPECT_NEAR(p[1].x >> 8, 60, 4);
  EXPECT_NEAR(p[2].x >> 8, 180, 4);
  EXPECT_NEAR(p[3].x >> 8, 400, 4);
}

struct PieceCase {
  const char* what;
  std::vector<GfxPoint> pixels;  // the polyline's points as screen pixels
  uint32_t pieces;
};

TEST_F(Drawing, RunsOfAPolylineBecomePieces) {
  const std::vector<PieceCase> cases = {
      {"in, out twice, in again", {{10, 10}, {100, 10}, {100, -50}, {120, -80}, {130, -50}, {130, 10}}, 2},
      {"passing the box from left to right outside its rows", {{-50, -20}, {300, -20}}, 0},
      {"passing over it from left to right", {{-50, 20}, {300, 20}}, 1},
      {"diagonally across a corner region into another", {{-50, -50}, {300, 250}}, 1},
      {"wholly inside", {{10, 10}, {200, 150}}, 1},
  };
  for (const PieceCase& c : cases) {
    View f;
    std::vector<PackedGeoCoordinate> line;
    for (const GfxPoint& p : c.pixels) line.push_back(f.at(p.x, p.y));
    GVector<ScreenPiece> pieces;
    cut_visible_pieces(f.v, line.data(), static_cast<uint32_t>(line.size()), pieces);
    EXPECT_EQ(pieces.size(), c.pieces) << c.what;
  }
}

TEST_F(Drawing, VisibleBoxAcrossTheSeam) {
  View f;
  f.v.set_center({0, kCy});
  f.v.set_scale(f.v.resolution());
  const PackedGeoCoordinate a = f.v.flat_inverse(0, kH), b = f.v.flat_inverse(kW, 0);
  f.v.set_visible_box({a.x, a.y, b.x - a.x, b.y - a.y});
  ASSERT_LT(a.x + (b.x - a.x), a.x);  // the box wraps
  const std::vector<PackedGeoCoordinate> across = {f.at(20, 90), f.at(240, 90)};
  const std::vector<PackedGeoCoordinate> away = {{0x80000000, kCy}, {0x80001000, kCy}};
  GVector<ScreenPiece> pieces;
  EXPECT_TRUE(cut_visible_pieces(f.v, across.data(), 2, pieces));
  EXPECT_FALSE(cut_visible_pieces(f.v, away.data(), 2, pieces));
  EXPECT_EQ(pieces.size(), 1u);
}

struct WidthCase {
  int32_t width;
  int32_t rows;
};

TEST_F(Drawing, WidthOneIsAHairlineAndTwoThePolygonForm) {
  // A filled polygon covers the pixels its edges touch: a band of w pixels
  // about a pixel centre covers w + 1 rows.
  const std::vector<WidthCase> cases = {{1, 1}, {2, 3}, {3, 4}, {6, 7}, {12, 13}};
  for (const WidthCase& c : cases) {
    View f;
    Canvas canvas(kW, kH);
    const GfxPoint line[2] = {centre(20, 80), centre(200, 80)};
    stroke_wide_line(f.v, canvas.gfx, line, 2, c.width, kRed);
    EXPECT_EQ(covered_rows(canvas, 100), c.rows) << "width " << c.width;
  }
}

TEST_F(Drawing, FlatWideLineHasOneWidthEverywhereAndTiltedGrowsDownwards) {
  {
    View f;
    Canvas canvas(kW, kH);
    const GfxPoint line[3] = {centre(100, 5), centre(100, 90), centre(100, 185)};
    stroke_wide_line(f.v, canvas.gfx, line, 3, 8, kRed);
    const int32_t flat = covered_columns(canvas, 50);
    EXPECT_GE(flat, 8);
    EXPECT_LE(flat, 10);
    for (int32_t y : {20, 80, 120, 170}) EXPECT_EQ(covered_columns(canvas, y), flat) << y;
  }
  {
    View f(105);
    Canvas canvas(kW, kH);
    const GfxPoint line[2] = {centre(100, 5), centre(100, 185)};
    stroke_wide_line(f.v, canvas.gfx, line, 2, 8, kRed);
    Canvas flat(kW, kH);
    View g;
    stroke_wide_line(g.v, flat.gfx, line, 2, 8, kRed);
    EXPECT_LT(covered_columns(canvas, 30), covered_columns(canvas, 96));
    EXPECT_EQ(covered_columns(canvas, 96), covered_columns(flat, 96));  // the middle keeps the width
    EXPECT_LT(covered_columns(canvas, 96), covered_columns(canvas, 170));
  }
}

TEST_F(Drawing, WideLineHasNoGapAtASharpTurn) {
  View f;
  Canvas canvas(kW, kH);
  const GfxPoint line[3] = {fx(20, 100), fx(120, 100), fx(120, 20)};
  stroke_wide_line(f.v, canvas.gfx, line, 3, 10, kRed);
  // The outer corner of the turn is filled by the join.
  EXPECT_EQ(canvas.at(122, 102), kRed);
  EXPECT_EQ(canvas.at(123, 101), kRed);
}

TEST_F(Drawing, AdjacentTilePolygonsShowNoOutlineOnTheirCommonCut) {
  View f;
  Canvas canvas(kW, kH);
  // Two triangles cut by a tile border at x = 128: their common edge runs
  // along the cut, their other edges are outlined.
  const PackedGeoCoordinate left[3] = {f.at(48, 96), f.at(128, 16), f.at(128, 176)};
  const PackedGeoCoordinate right[3] = {f.at(128, 16), f.at(208, 96), f.at(128, 176)};
  for (const PackedGeoCoordinate* poly : {left, right}) {
    f.v.points().set_input(poly);
    EXPECT_TRUE(fill_polygon_with_outline(f.v, canvas.gfx, 3, kGreen, kRed));
  }
  f.v.points().set_input(nullptr);
  for (int32_t y = 40; y < 150; y += 7) {
    EXPECT_EQ(canvas.at(128, y), kGreen) << y;
    EXPECT_EQ(canvas.at(127, y), kGreen) << y;
  }
  int32_t outlined = 0;
  for (uint32_t p : canvas.pixels) outlined += p == kRed;
  EXPECT_GT(outlined, 300);  // four diagonals of 80 pixels
}

TEST_F(Drawing, OnewayArrowHeadIsTwiceAsWideAsItsShaft) {
  Canvas canvas(kW, kH);
  const GfxPoint path[4] = {fx(20, 50), fx(60, 50), fx(60, 50), fx(100, 50)};
  ASSERT_TRUE(draw_oneway_arrow(canvas.gfx, path, 4, 12, false, kRed));
  const int32_t shaft = covered_rows(canvas, 50), head = covered_rows(canvas, 100);
  EXPECT_EQ(shaft, 4);
  EXPECT_EQ(head, 2 * shaft);
  // The tip points forwards; backwards it points to the first point.
  EXPECT_NE(canvas.at(105, 50), kBlack);  // the tip lies 8 pixels ahead
  EXPECT_EQ(canvas.at(110, 50), kBlack);
  EXPECT_EQ(canvas.at(15, 50), kBlack);
  Canvas back(kW, kH);
  ASSERT_TRUE(draw_oneway_arrow(back.gfx, path, 4, 12, true, kRed));
  EXPECT_EQ(covered_rows(back, 19), 2 * shaft);
  EXPECT_NE(back.at(14, 50), kBlack);
  EXPECT_EQ(back.at(104, 50), kBlack);
  // A path of one distinct point draws nothing.
  const GfxPoint still[2] = {fx(5, 5), fx(5, 5)};
  EXPECT_FALSE(draw_oneway_arrow(back.gfx, still, 2, 12, false, kRed));
}

TEST_F(Drawing, WalkerStepsAlongAPieceAndPaysAtEveryVertex) {
  // 10 pixels east, then 10 south.
  const GfxPoint piece[3] = {fx(0, 0), fx(10, 0), fx(10, 10)};
  PieceWalker walk(piece, 3);
  GVector<GfxPoint> step;
  ASSERT_TRUE(walk.step(4 * 256, step));
  EXPECT_EQ(walk.position().x, 4 * 256);
  EXPECT_EQ(walk.direction().x, 0x10000);
  ASSERT_TRUE(walk.step(4 * 256, step));
  EXPECT_EQ(walk.position().x, 8 * 256);
  // 2 pixels to the vertex and 2 for crossing it: the step ends there.
  ASSERT_TRUE(walk.step(4 * 256, step));
  EXPECT_EQ(step.size(), 2u);
  EXPECT_EQ(walk.position().x, 10 * 256);
  EXPECT_EQ(walk.position().y, 0);
  EXPECT_EQ(walk.direction().y, 0x10000);
  ASSERT_TRUE(walk.step(4 * 256, step));
  EXPECT_EQ(walk.position().y, 4 * 256);
  ASSERT_TRUE(walk.step(4 * 256, step));
  EXPECT_FALSE(walk.step(4 * 256, step));  // the last 2 pixels
  EXPECT_EQ(step.size(), 2u);
  EXPECT_EQ(step[1].y, 10 * 256);
  EXPECT_FALSE(walk.step(4 * 256, step));
  EXPECT_EQ(step.size(), 0u);
}

TEST_F(Drawing, WalkerLengthsOfLongSegmentsAreScaled) {
  // A segment of 40,000 pixels: its 24.8 components are far above 32768.
  const GfxPoint piece[2] = {fx(0, 0), fx(24000, 32000)};
  PieceWalker walk(piece, 2);
  GVector<GfxPoint> step;
  ASSERT_TRUE(walk.step(5000 * 256, step));
  EXPECT_NEAR(walk.position().x, 3000 * 256, 256);
  EXPECT_NEAR(walk.position().y, 4000 * 256, 256);
}

TEST_F(Drawing, DashesAlternateAlongThePiece) {
  Canvas canvas(kW, kH);
  const GfxPoint line[2] = {fx(0, 50), fx(200, 50)};
  fill_dashes(canvas.gfx, line, 2, 4, 8 * 256, kRed);
  // Dash and gap 8 pixels each, sampled inside each.
  for (int32_t x = 4; x < 200; x += 8) EXPECT_EQ(canvas.at(x, 50) == kRed, (x / 8) % 2 == 0) << x;
  EXPECT_EQ(covered_rows(canvas, 4), 5);
  View f;
  Canvas stroked(kW, kH);
  stroke_dashes(f.v, stroked.gfx, line, 2, 1, 8 * 256, kRed, false);
  for (int32_t x = 4; x < 200; x += 8) EXPECT_EQ(stroked.at(x, 50) == kRed, (x / 8) % 2 == 0) << x;
}

TEST(RoadDrawing, AutomaticLineWidth) {
  const std::vector<std::pair<uint32_t, int32_t>> cases = {{0, 4}, {3, 4}, {4, 5}, {6, 8}, {9, 12}, {12, 16}, {15, 16}};
  for (const auto& [zoom, width] : cases) EXPECT_EQ(GMapRenderer::automatic_line_width(zoom), width) << zoom;
}

}  // namespace
