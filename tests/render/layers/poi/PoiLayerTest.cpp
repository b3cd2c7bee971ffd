// The point-of-interest layer over one written QNode with icons of our own
// in resource item 29: the host's categories, the zoom selection and icon
// levels, drawing by map type, names, the tilted view's far part, and the
// hit test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/layers/poi/PoiIcons.h"
#include "render/layers/poi/PoiTown.h"
#include "render/selection/GSelArea.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

using zgeo_test::PoiTownTest;
using PoiLayerTest = PoiTownTest;
using zgeo_test::icon_colour;
using zgeo_test::points;
using zgeo_test::reddish;
using zgeo_test::whitish;
using zgeo_test::kGround;
using zgeo_test::Point;

TEST(PoiCategories, HostSwitchesAndAllCategories) {
  GRenderLayer_poi layer;
  for (uint32_t c = 0; c < 288; ++c) ASSERT_FALSE(layer.is_category_shown(c)) << c;
  EXPECT_FALSE(layer.is_category_shown(600));
  EXPECT_EQ(layer.show_category(600, true), kOk);
  EXPECT_TRUE(layer.is_category_shown(600));
  EXPECT_TRUE(layer.is_category_shown(258));  // bits past the categories too
  EXPECT_TRUE(layer.is_category_shown(287));
  EXPECT_EQ(layer.show_category(257, false), kOk);
  EXPECT_FALSE(layer.is_category_shown(600));
  layer.save_categories();
  EXPECT_EQ(layer.show_category(600, false), kOk);
  EXPECT_FALSE(layer.is_category_shown(3));
  layer.restore_categories();
  EXPECT_TRUE(layer.is_category_shown(3));
  EXPECT_FALSE(layer.is_category_shown(257));
  for (uint32_t c : {288u, 599u, 601u, 0xFFFFFFFFu}) {
    EXPECT_EQ(layer.show_category(c, true), kInvalidArgument) << c;
    EXPECT_FALSE(layer.is_category_shown(c)) << c;
  }
  EXPECT_FALSE(layer.is_category_shown(257));
}

TEST(PoiCategories, ZoomSelectionAndIconLevels) {
  const std::pair<uint32_t, uint32_t> sizes[] = {{0, 0},   {4, 0},   {5, 2},   {6, 3},   {9, 3},  {10, 4},
                                                 {11, 10}, {12, 34}, {13, 52}, {14, 92}, {15, 92}, {16, 0}};
  for (auto [zoom, n] : sizes) {
    const PoiCategorySet s = GRenderLayer_poi::zoom_categories(zoom);
    uint32_t found = 0;
    for (uint32_t c = 0; c < 288; ++c) found += s.has(c);
    EXPECT_EQ(found, n) << zoom;
  }
  const PoiCategorySet z5 = GRenderLayer_poi::zoom_categories(5);
  EXPECT_TRUE(z5.has(44) && z5.has(45));
  const PoiCategorySet z13 = GRenderLayer_poi::zoom_categories(13);
  EXPECT_TRUE(z13.has(106) && z13.has(218) && !z13.has(219) && !z13.has(16) && !z13.has(221));
  EXPECT_TRUE(GRenderLayer_poi::zoom_categories(14).has(257));
  EXPECT_FALSE(GRenderLayer_poi::zoom_categories(15).has(258));

  struct Level {
    uint32_t category, zoom, level;
  };
  const Level levels[] = {{0, 14, 2},   {106, 14, 2}, {220, 14, 2}, {221, 14, 0}, {222, 14, 0}, {224, 14, 0},
                          {256, 14, 0}, {223, 14, 1}, {257, 14, 1}, {0, 12, 0},   {0, 11, 0},   {0, 15, 3},
                          {221, 15, 0}, {223, 15, 2}, {225, 13, 0}};
  for (const Level& l : levels) {
    EXPECT_EQ(GRenderLayer_poi::icon_level(l.category, l.zoom), l.level) << l.category << " at " << l.zoom;
  }
  // Pixels at zoom 14: 16 or 20 for 221 to 257, 24 for the others.
  EXPECT_EQ(GRenderLayer_poi::kIconEdges[GRenderLayer_poi::icon_level(221, 14)], 16u);
  EXPECT_EQ(GRenderLayer_poi::kIconEdges[GRenderLayer_poi::icon_level(223, 14)], 20u);
  EXPECT_EQ(GRenderLayer_poi::kIconEdges[GRenderLayer_poi::icon_level(22, 14)], 24u);
}

TEST_F(PoiLayerTest, NothingIsDrawnBeforeTheHostShowsCategories) {
  view(14);
  draw();
  EXPECT_EQ(canvas->count_not(kGround), 0);
  EXPECT_EQ(layer.counters().points, 0u);
}

TEST_F(PoiLayerTest, IconsAtTheirPixelsAndZoomFiveShowsOnlyTheHeliport) {
  layer.show_category(600, true);
  view(14);
  draw();
  for (uint32_t i : {0u, 1u, 2u, 3u, 4u}) {
    const Point& p = points()[i];
    const GfxPoint c = pixel(p);
    EXPECT_EQ(canvas->at(c.x, c.y), icon_colour(p.category)) << p.category;
    EXPECT_EQ(run(c, icon_colour(p.category)), 24) << p.category;  // 24 pixels each at zoom 14
  }
  // The port's category has no icon part: nothing is read past the item's
  // parts and no icon is drawn, only its name.
  const GfxPoint port = pixel(points()[5]);
  EXPECT_EQ(canvas->at(port.x, port.y), kGround);
  EXPECT_GT(ink_in(port.x, port.y - 14, port.x + 60, port.y + 6, reddish), 0);
  EXPECT_EQ(poi_icon(45).document, nullptr);
  EXPECT_NE(poi_icon(44).document, nullptr);
  EXPECT_EQ(layer.counters().icons_rendered, 4u);  // 0, 22, 24 and 44
  EXPECT_EQ(layer.counters().icons_reused, 1u);    // the second restaurant
  EXPECT_EQ(layer.counters().points, 6u);          // the icons and the port's name

  view(5);
  draw();
  const GfxPoint heli = pixel(points()[4]);
  EXPECT_EQ(canvas->at(heli.x, heli.y), icon_colour(44));
  EXPECT_EQ(count(icon_colour(22)) + count(icon_colour(0)) + count(icon_colour(24)), 0);
}

TEST_F(PoiLayerTest, NamesFromZoomFourteenForLabelCategoriesOnly) {
  layer.show_category(600, true);
  view(13);
  draw();
  EXPECT_FALSE(layer.draws_names());
  EXPECT_EQ(count(reddish), 0);
  view(14);
  draw();
  EXPECT_TRUE(layer.draws_names());
  const auto name_ink = [&](const Point& p) {
    const GfxPoint c = pixel(p);
    return ink_in(c.x + 12, c.y - 14, c.x + 80, c.y + 6, reddish);
  };
  EXPECT_GT(name_ink(points()[0]), 0);   // category 0 carries labels
  EXPECT_EQ(name_ink(points()[1]), 0);   // restaurants do not
  EXPECT_GT(name_ink(points()[5]), 0);   // 45 does
}

TEST_F(PoiLayerTest, MapTypeOneDrawsNothingAndTwoSwapsNameAndHalo) {
  layer.show_category(600, true);
  view(14, 1);
  draw();
  EXPECT_EQ(canvas->count_not(kGround), 0);
  view(14, 0);
  draw();
  const std::vector<uint32_t> day = canvas->pixels;
  const int32_t red0 = count(reddish), white0 = count(whitish);
  ASSERT_GT(red0, 20);
  // A red name in a white ring, then a white name in a red ring: the
  // glyphs' red pixels turn white.
  view(14, 2);
  draw();
  int32_t turned = 0;
  for (size_t i = 0; i < day.size(); ++i) turned += reddish(day[i]) && whitish(canvas->pixels[i]);
  EXPECT_GT(turned, red0 / 2);
  EXPECT_GT(count(whitish), white0);
}

TEST_F(PoiLayerTest, TiltedViewsUpperQuarterGetsTheSmallerIcon) {
  layer.show_category(600, true);
  const Point& louis = points()[1];
  // Move the centre south until the restaurant lies in the upper quarter.
  for (uint32_t south = 0; south < 400000; south += 2000) {
    view(14, 0, 105, {position(louis).x, position(louis).y - south});
    const GfxPoint c = pixel(louis);
    if (c.y < kH / 4 && c.y > renderer->horizon_offset() + 12) break;
  }
  const GfxPoint far = pixel(louis);
  ASSERT_LT(far.y, kH / 4);
  draw();
  // Measured 8 rows below the point: the hotel's icon covers the top right.
  EXPECT_EQ(run({far.x, far.y + 8}, icon_colour(22)), 20);
  // Near the bottom the full edge.
  view(14, 0, 105, {position(louis).x, position(louis).y + 20000});
  const GfxPoint near = pixel(louis);
  ASSERT_GT(near.y, kH / 2);
  draw();
  EXPECT_EQ(run({near.x, near.y + 8}, icon_colour(22)), 24);
}

TEST_F(PoiLayerTest, HitCarriesNameLineFeedPhoneAndThePointsPosition) {
  layer.show_category(600, true);
  view(14);
  struct Case {
    size_t point;
    int32_t dx;       // pixels right of the point
    bool hit;
  };
  const Case cases[] = {
      {1, 0, true},   {1, 11, true}, {1, 13, false},  // 24 pixels at zoom 14
      {6, 7, true},   {6, 9, false},                  // 221: 16 pixels
      {7, 9, true},   {7, 11, false},                 // 223: 20 pixels
      {2, 0, true},
  };
  for (const Case& c : cases) {
    const Point& p = points()[c.point];
    const GfxPoint at = pixel(p);
    renderer->selection_results().clear();
    const GSelArea_point area(at.x + c.dx, at.y);
    layer.select(*renderer, 68, area);
    layer.select_in_qnode(*renderer, 68, qnr, area);
    ASSERT_EQ(renderer->selection().size(), c.hit ? 1u : 0u) << p.category << " +" << c.dx;
    if (!c.hit) continue;
    const SelectionRecord& r = renderer->selection()[0];
    EXPECT_EQ(r.layer_id, 68);
    EXPECT_EQ(r.value, p.category);
    EXPECT_EQ(r.position, position(p));
    std::u16string expected(p.name.begin(), p.name.end());
    if (!p.phone.empty()) expected += u"\n" + std::u16string(p.phone.begin(), p.phone.end());
    EXPECT_EQ(std::u16string(r.text.c_str(), r.text.length()), expected);
    EXPECT_EQ(r.element_id[0] | r.element_id[1], 0u);
  }
}

}  // namespace
