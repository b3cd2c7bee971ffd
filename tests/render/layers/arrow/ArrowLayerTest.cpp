// The maneuver arrow layer: the arrow vector it takes over, the trail it
// keeps, the shaft width by zoom, the trail's shrinking dots, and the
// arrow's drawing (probes and a golden).
#include <gtest/gtest.h>

#include <vector>

#include "render/PngIO.h"
#include "render/layers/OverlayTestSupport.h"
#include "render/draw/ManeuverArrow.h"
#include "render/layers/arrow/GRenderLayer_arrow.h"
#include "support/ImageCompare.h"

using namespace zcore;
using zgeo_test::OverlayTest;

namespace {

constexpr uint32_t kOutline = 0xFF000000, kFill = 0xFFFFFFFF, kDot = 0xFF0000FF;

class ArrowLayerTest : public OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    for (uint32_t i = 0; i < 3; ++i) layer.set_param(&renderer, i, (const uint32_t[]){kOutline, kFill, kDot}[i]);
  }
  GVector<PackedGeoCoordinate> line(std::initializer_list<std::pair<int32_t, int32_t>> pixels) {
    GVector<PackedGeoCoordinate> v;
    for (auto [x, y] : pixels) v.push_back(at(x, y));
    return v;
  }
  // The canvas in a square of 13 pixels around a pixel.
  std::vector<uint32_t> window(GfxPoint c) const {
    std::vector<uint32_t> w;
    for (int32_t y = c.y - 6; y <= c.y + 6; ++y) {
      for (int32_t x = c.x - 6; x <= c.x + 6; ++x) w.push_back(canvas->at(x, y));
    }
    return w;
  }
  GRenderLayer_arrow layer{&renderer};
};

TEST(ArrowWidth, ZoomTimesFourThirdsWithinTwoAndSixteen) {
  const std::pair<uint32_t, int32_t> cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 4}, {9, 12}, {12, 16}, {13, 16}, {15, 16}};
  for (auto [zoom, width] : cases) EXPECT_EQ(GRenderLayer_arrow::arrow_width(zoom), width) << zoom;
}

TEST_F(ArrowLayerTest, SetArrowTakesOverTwoPointsAndLeavesOnePointUntouched) {
  GVector<PackedGeoCoordinate> two = line({{-50, 0}, {50, 0}});
  layer.set_arrow(&two, 2);
  EXPECT_EQ(layer.arrow().size(), 2u);
  EXPECT_EQ(layer.kind(), 2u);
  EXPECT_TRUE(two.empty());  // the caller holds the emptied vector
  GVector<PackedGeoCoordinate> one = line({{10, 10}});
  layer.set_arrow(&one, 1);
  EXPECT_TRUE(layer.arrow().empty());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], at(10, 10));
  two = line({{-50, 0}, {50, 0}});
  layer.set_arrow(&two, 1);
  layer.set_arrow(nullptr, 0);
  EXPECT_TRUE(layer.arrow().empty());
  EXPECT_EQ(layer.kind(), 0u);
  // A layer without a renderer takes nothing.
  GRenderLayer_arrow orphan(nullptr);
  two = line({{-50, 0}, {50, 0}});
  orphan.set_arrow(&two, 1);
  EXPECT_TRUE(orphan.arrow().empty());
  EXPECT_EQ(two.size(), 2u);
}

TEST_F(ArrowLayerTest, TrailRefusesPointsNearTheLastAndKeepsTheNewest) {
  const PackedGeoCoordinate start = at(0, 0);
  // About 9.3 mm a unit eastwards at this latitude: 430 units are 3 m, 860 about 6 m.
  const auto east = [&](uint32_t units) { return PackedGeoCoordinate{start.x + units, start.y}; };
  layer.add_track_point(start, 12);
  layer.add_track_point(east(430), 12);
  EXPECT_EQ(layer.trail().size(), 1u);
  for (uint32_t i = 1; i <= 12; ++i) layer.add_track_point(east(860 * i), 12);
  ASSERT_EQ(layer.trail().size(), 12u);
  EXPECT_EQ(layer.trail()[0], east(860));  // the 13th point dropped the oldest
  EXPECT_EQ(layer.trail()[11], east(860 * 12));
  layer.clear();
  EXPECT_TRUE(layer.trail().empty());
}

TEST_F(ArrowLayerTest, EmptyLayerIsNotVisible) {
  EXPECT_FALSE(layer.is_visible(renderer));
  layer.add_track_point(at(0, 0), 12);
  EXPECT_TRUE(layer.is_visible(renderer));
  layer.clear();
  GVector<PackedGeoCoordinate> two = line({{-50, 0}, {50, 0}});
  layer.set_arrow(&two, 1);
  EXPECT_TRUE(layer.is_visible(renderer));
  layer.zoom_mask = 0;  // not read
  EXPECT_TRUE(layer.is_visible(renderer));
}

TEST_F(ArrowLayerTest, FourteenTrailPointsShowTenDotsInPairsOfShrinkingSize) {
  std::vector<GfxPoint> centres;
  for (int32_t i = 0; i < 14; ++i) {
    const PackedGeoCoordinate p = at(-117 + 18 * i, 0);
    layer.add_track_point(p, 14);
    centres.push_back(pixel(p));
  }
  ASSERT_EQ(layer.trail().size(), 14u);
  layer.begin_draw(renderer, 0x4001);
  // The four oldest get no dot.
  for (int32_t i = 0; i < 4; ++i) {
    for (uint32_t v : window(centres[i])) ASSERT_EQ(v, kGround) << i;
  }
  // Newest first: pairs of equal dots, each pair smaller than the one before.
  int32_t last_ink = 1 << 30;
  for (int32_t i = 13; i >= 4; i -= 2) {
    EXPECT_EQ(window(centres[i]), window(centres[i - 1])) << i;
    int32_t ink = 0;  // the distance from the ground summed over the channels
    for (uint32_t v : window(centres[i])) ink += zgeo_test::channel_difference(v, kGround);
    EXPECT_GT(ink, 0) << i;
    EXPECT_LT(ink, last_ink) << i;
    last_ink = ink;
  }
}

class ArrowDrawing : public ArrowLayerTest {
 protected:
  void draw_bend() {
    view(12);
    GVector<PackedGeoCoordinate> v = line({{-90, 50}, {-30, 50}, {-30, 0}, {40, 0}, {40, 0}});
    layer.set_arrow(&v, 1);
    layer.begin_draw(renderer, 0x4001);
  }
};

TEST_F(ArrowDrawing, TipAndShaftOutlineProbes) {
  draw_bend();  // shaft and head 16 pixels at zoom 12; the head along the last real segment
  EXPECT_EQ(px(0, 0), kFill);        // on the shaft
  EXPECT_EQ(px(0, 10), kGround);     // beside it
  EXPECT_LT(px(0, 8) & 0xFF, 0x30u);   // the outline along the shaft's lower edge
  EXPECT_LT(px(0, -9) & 0xFF, 0x30u);  // and its upper one
  EXPECT_EQ(px(60, 0), kFill);         // inside the head, 12 pixels before its tip at 72
  EXPECT_EQ(px(50, 9), kFill);         // the head is wider than the shaft
  EXPECT_EQ(px(76, 0), kGround);     // past the tip
  EXPECT_NE(px(71, 0), kGround);     // the tip's last pixel
  EXPECT_EQ(px(-30, 25), kFill);     // the bend's vertical part
}

TEST_F(ArrowDrawing, Golden) {
  draw_bend();
  zgeo_render::Image image{kW, kH, canvas->pixels};
  EXPECT_TRUE(zgeo_test::matches_golden(image, ZGEO_SOURCE_DIR "/tests/render/golden", "maneuver_arrow"));
}

TEST_F(ArrowDrawing, NothingForDegenerateArrows) {
  const std::vector<std::vector<GfxPoint>> cases = {{}, {{2560, 2560}}, {{2560, 2560}, {2600, 2600}}};
  for (const auto& points : cases) {
    draw_maneuver_arrow(canvas->gfx, points.data(), static_cast<int32_t>(points.size()), 16, 16, kFill, true, 600,
                        kOutline);
  }
  EXPECT_EQ(canvas->count_not(kGround), 0);
}

}  // namespace
