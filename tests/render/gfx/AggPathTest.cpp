// Anti-aliased paths, strokes and image transforms over the AGG rasteriser
// with the renderer's own blender.
#include <gtest/gtest.h>

#include <agg_pixfmt_rgba.h>

#include <memory>
#include <vector>

#include "common/memory/Mem.h"
#include "render/image/BMCacheEntry.h"
#include "render/gfx/ExactBlender.h"
#include "render/image/ImageFormat.h"
#include "render/gfx/RasterSet.h"
#include "render/RenderTestSupport.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

class AggPaths : public zgeo_test::RenderTest {};

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kRed = 0xFF0000FF;

struct BlendCase {
  uint32_t cover;
  uint8_t colour[4];  // r, g, b, a
  uint8_t pixel[4];
  uint8_t expected[4];
};

// Worked by hand from: alpha = (cover + 1) * A >> 8; above 254 the colour
// is copied with alpha 255; else channel = ((c - p) * alpha + (p << 8)) >> 8
// and alpha a + alpha - ((a * alpha + 255) >> 8).
const BlendCase kBlendCases[] = {
    {255, {200, 100, 50, 255}, {10, 20, 30, 40}, {200, 100, 50, 255}},  // alpha 255: copy
    {128, {200, 100, 50, 255}, {10, 20, 30, 40}, {105, 60, 40, 148}},   // alpha 128
    {255, {200, 100, 50, 100}, {10, 20, 30, 40}, {84, 51, 37, 124}},    // alpha 100
    {0, {200, 100, 50, 255}, {10, 20, 30, 40}, {10, 20, 30, 40}},       // alpha 0: unchanged
    {254, {255, 255, 255, 255}, {0, 0, 0, 255}, {253, 253, 253, 255}},  // 254: still blended
    {200, {0, 0, 0, 255}, {255, 255, 255, 255}, {55, 55, 55, 255}},     // 14280 >> 8 = 55
};

TEST(ExactBlenderTest, ReproducesTheFormula) {
  for (const BlendCase& t : kBlendCases) {
    uint8_t p[4] = {t.pixel[0], t.pixel[1], t.pixel[2], t.pixel[3]};
    ExactBlender::blend(p, t.colour[0], t.colour[1], t.colour[2], t.colour[3], t.cover);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p[i], t.expected[i]) << "cover " << t.cover << " channel " << i;
  }
}

TEST(ExactBlenderTest, DiffersFromAggsOwnRounding) {
  // AGG 2.6 rounds its interpolation: red at alpha 100 gives 85, not 84.
  const BlendCase& t = kBlendCases[2];
  uint8_t p[4] = {t.pixel[0], t.pixel[1], t.pixel[2], t.pixel[3]};
  agg::blender_rgba<agg::rgba8, agg::order_rgba>::blend_pix(p, t.colour[0], t.colour[1], t.colour[2], t.colour[3],
                                                             t.cover);
  EXPECT_NE(p[0], t.expected[0]);
}

TEST_F(AggPaths, PixelFormatBlendsSpansWithTheFormula) {
  Canvas c(4, 1, 0xFFFFFFFF);
  const uint8_t covers[3] = {255, 200, 0};
  raster_set()->pixfmt.blend_solid_hspan(0, 0, 3, agg_colour(kBlack), covers);
  EXPECT_EQ(c.at(0, 0), kBlack);
  EXPECT_EQ(c.at(1, 0), 0xFF373737u);
  EXPECT_EQ(c.at(2, 0), 0xFFFFFFFFu);
}

TEST_F(AggPaths, ClosedSquareOfWidthOnePixelHasMitredCorners) {
  Canvas c(10, 10);
  const GfxPoint sq[] = {{640, 640}, {1792, 640}, {1792, 1792}, {640, 1792}};  // 2.5 .. 7.0
  c.gfx.draw_aa_path(sq, 4, kRed, 256, 1);
  EXPECT_EQ(c.at(2, 2), kRed);  // the corner pixel is covered whole
  EXPECT_EQ(c.at(2, 5), kRed);
  EXPECT_EQ(c.at(5, 2), kRed);
  EXPECT_EQ(c.at(4, 4), kBlack);
  EXPECT_EQ(c.at(1, 1), kBlack);
  EXPECT_EQ(c.at(3, 3), kBlack);
}

TEST_F(AggPaths, PolylineOfWidthFourHasRoundEndsTwoPixelsLong) {
  Canvas c(24, 20);
  const GfxPoint line[] = {{5 * 256, 10 * 256}, {15 * 256, 10 * 256}};
  c.gfx.draw_aa_polyline(line, 2, 4, kRed, 0, 0);
  const auto column_touched = [&](int32_t x) {
    for (int32_t y = 0; y < c.height; ++y)
      if (c.at(x, y) != kBlack) return true;
    return false;
  };
  EXPECT_FALSE(column_touched(2));
  EXPECT_TRUE(column_touched(3));
  EXPECT_TRUE(column_touched(16));
  EXPECT_FALSE(column_touched(17));
  EXPECT_EQ(c.at(10, 8), kRed);
  EXPECT_EQ(c.at(10, 11), kRed);
  EXPECT_EQ(c.at(10, 12), kBlack);
  // The inner line: a quarter of the width in its own colour.
  c.gfx.draw_aa_polyline(line, 2, 8, kRed, 1, 0xFFFFFFFF);
  EXPECT_EQ(c.at(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(c.at(10, 12), kRed);
}

TEST_F(AggPaths, ViewportOffsetsPathsButNotPolylines) {
  Canvas c(200, 200);
  c.gfx.set_viewport(100, 100, 50, 50);
  const GfxPoint sq[] = {{0, 0}, {512, 0}, {512, 512}, {0, 512}};
  c.gfx.fill_path_aa(sq, 4, kRed);
  const GfxPoint line[] = {{0, 0}, {1024, 0}};
  c.gfx.draw_aa_polyline(line, 2, 4, 0xFFFFFFFF, 0, 0);
  c.gfx.reset_viewport();
  EXPECT_EQ(c.at(100, 100), kRed);
  EXPECT_EQ(c.at(101, 101), kRed);
  EXPECT_EQ(c.count_not(kBlack), 4);  // the polyline at (0, 0) is clipped away
  // A stroked path is moved the same way.
  c.gfx.set_viewport(100, 100, 50, 50);
  c.gfx.draw_aa_path(sq, 4, 0xFFFFFFFF, 256, 1);
  c.gfx.reset_viewport();
  EXPECT_NE(c.at(102, 100), kBlack);
  EXPECT_EQ(c.at(0, 0), kBlack);
}

TEST_F(AggPaths, NothingForAnotherGfxOrWithoutGlobals) {
  Canvas c(8, 8);
  std::vector<uint32_t> other(64);
  GGfx second;
  second.set_target(other.data(), 8, 32, 8, kTargetDirect);  // now current
  const GfxPoint sq[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  c.gfx.fill_path_aa(sq, 4, kRed);
  EXPECT_EQ(c.count_not(kBlack), 0);
  release_render_globals();
  second.fill_path_aa(sq, 4, kRed);
  EXPECT_EQ(other, std::vector<uint32_t>(64, 0));
}

std::unique_ptr<BMCacheEntry> image(uint32_t w, uint32_t h, uint32_t format, const std::vector<uint8_t>& bytes) {
  uint8_t* px = nullptr;
  EXPECT_EQ(mem_alloc(bytes.size(), &px), 0u);
  std::copy(bytes.begin(), bytes.end(), px);
  return std::make_unique<BMCacheEntry>(0, 0, w, h, px, format);
}

const double kUnitSquare[8] = {0, 0, 1, 0, 1, 1, 0, 1};

TEST_F(AggPaths, TransformedImageNeedsThreeOrFourCorners) {
  auto img = image(2, 2, kImageRgba, std::vector<uint8_t>(16, 255));
  const GfxPoint quad[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}, {0, 0}};
  for (int32_t count : {0, 2, 5}) {
    Canvas c(8, 8);
    c.gfx.draw_image_transformed(quad, kUnitSquare, count, img.get());
    EXPECT_EQ(c.count_not(kBlack), 0) << count;
  }
}

TEST_F(AggPaths, RectangleOfImageCornersStretchesBilinearly) {
  // 2 x 2: red, green / blue, white onto 4 x 4.
  auto img = image(2, 2, kImageRgba, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
  Canvas c(4, 4);
  const GfxPoint quad[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  c.gfx.draw_image_transformed(quad, kUnitSquare, 4, img.get());
  EXPECT_EQ(c.at(0, 0), 0xFF0000FFu);
  EXPECT_EQ(c.at(3, 0), 0xFF00FF00u);
  EXPECT_EQ(c.at(0, 3), 0xFFFF0000u);
  EXPECT_EQ(c.at(3, 3), 0xFFFFFFFFu);
  // Inner pixels mix their neighbours (nearest sampling would not).
  const uint32_t p = c.at(1, 1);
  EXPECT_GT(p & 0xFF, 0x80u);
  EXPECT_GT((p >> 8) & 0xFF, 0u);
  EXPECT_GT((p >> 16) & 0xFF, 0u);
}

TEST_F(AggPaths, OnePixelImage) {
  // Alpha 0 in the image: four corners fill with its colour at full alpha,
  // three corners go through the affine transform and blend nothing.
  auto img = image(1, 1, kImageRgba, {10, 20, 30, 0});
  const GfxPoint quad[] = {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}};
  Canvas four(4, 4);
  four.gfx.draw_image_transformed(quad, kUnitSquare, 4, img.get());
  EXPECT_EQ(four.count_not(0xFF1E140A), 0);
  Canvas three(4, 4);  // bound last: the current GGfx
  three.gfx.draw_image_transformed(quad, kUnitSquare, 3, img.get());
  EXPECT_EQ(three.count_not(kBlack), 0);
  // An opaque one-pixel image through three corners covers the square.
  auto opaque = image(1, 1, kImageRgba, {10, 20, 30, 255});
  three.gfx.draw_image_transformed(quad, kUnitSquare, 3, opaque.get());
  EXPECT_EQ(three.count_not(0xFF1E140A), 0);
}

TEST_F(AggPaths, Rgb565ImagesAreWidened) {
  auto img = image(1, 2, kImageRgb565, {0x00, 0xF8, 0x1F, 0x00});  // red over blue
  Canvas c(2, 4);
  const GfxPoint quad[] = {{0, 0}, {512, 0}, {512, 1024}, {0, 1024}};
  c.gfx.draw_image_transformed(quad, kUnitSquare, 4, img.get());
  EXPECT_EQ(c.at(0, 0), 0xFF0000F8u);
  EXPECT_EQ(c.at(0, 3), 0xFFF80000u);
}

}  // namespace
