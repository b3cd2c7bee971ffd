// The point-of-interest layer over one written QNode with icons of our own
// in resource item 29: the host's categories, the zoom selection and icon
// levels, drawing by map type, names, the tilted view's far part, and the
// hit test.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/geometry/QnrTile.h"
#include "common/resources/ResourceFile.h"
#include "fixtures/MapResourceWriter.h"
#include "fixtures/PoiWriter.h"
#include "fixtures/TestFonts.h"
#include "mapdata/ManagerFixture.h"
#include "render/FontTestSupport.h"
#include "render/GMapRenderer.h"
#include "render/MapResources.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/layers/poi/GRenderLayer_poi.h"
#include "render/layers/poi/PoiIcons.h"
#include "render/gfx/PixelMix.h"
#include "render/selection/GSelArea.h"
#include "render/text/FontList.h"
#include "render/text/TextEngine.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

constexpr uint32_t kIconParts = 45;  // categories 0 to 44 have icons
constexpr uint32_t kName = 0xFF0000FF, kHalo = 0xFFFFFFFF, kGround = 0xFF204020;

// Category c's icon: a square of its own colour over the whole view box.
uint32_t svg_colour(uint32_t c) { return 0xFF000000u | (40 + c) << 16 | 0x80 << 8 | (3 * c); }
// On the canvas: bitmaps are mixed in at weight 255.
uint32_t icon_colour(uint32_t c) { return mix(svg_colour(c), kGround, 255); }
// Text pixels mostly of the name colour (red) and of the halo (white).
bool reddish(uint32_t v) { return (v & 0xFF) >= 200 && ((v >> 8) & 0xFF) <= 100 && ((v >> 16) & 0xFF) <= 100; }
bool whitish(uint32_t v) { return (v & 0xFF) >= 200 && ((v >> 8) & 0xFF) >= 200 && ((v >> 16) & 0xFF) >= 200; }
Bytes icon_document(uint32_t c) {
  const uint32_t v = svg_colour(c);
  char svg[256];
  std::snprintf(svg, sizeof svg,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">"
                "<rect x=\"0\" y=\"0\" width=\"8\" height=\"8\" fill=\"#%02x%02x%02x\"/></svg>",
                v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return Bytes(svg, svg + std::strlen(svg));
}

struct Point {
  uint32_t category;
  int32_t dx, dy;  // map units from the tile centre
  std::string name, phone;
};

const std::vector<Point>& points() {
  static const std::vector<Point> p = {
      {0, -10000, 8000, "Palais", "+377 93 25 18 31"},
      {22, 9000, -2000, "Louis", "+377 98 06 88 64"},
      {22, -6000, -6000, "Cafe", ""},
      {24, 12000, 6000, "Metropole", ""},
      {44, 0, 0, "Heliport", ""},
      {45, -12000, -8000, "Port", ""},  // no icon part
      {221, 6000, 12000, "", ""},
      {223, -3000, 9000, "", ""},
  };
  return p;
}

class PoiLayerTest : public zgeo_test::ManagerTest {
 protected:
  static constexpr int32_t kW = 320, kH = 240;

  void SetUp() override {
    ManagerTest::SetUp();
    QnrTile tile;
    tile.set_coordinate(zgeo_test::monaco_center(), 14);
    qnr = tile.qnr();
    centre = tile.center();
    zgeo_fixtures::PoiPackageSpec spec;
    for (const Point& p : points()) {
      if (spec.categories.empty() || spec.categories.back().category != p.category) spec.categories.push_back({p.category, {}});
      spec.categories.back().points.push_back({p.dx, p.dy, p.name, p.phone});
    }
    zgeo_test::QNodeTree tree;
    tree.node(qnr).add(68, zgeo_fixtures::write_poi_package(spec));
    ASSERT_EQ(init(manager, zgeo_test::header_body({{68, 14, 0, 0xFF}}), tree), 0u);

    zgeo_fixtures::MapResources res = zgeo_fixtures::default_map_resources(
        zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path()));
    res.icons.clear();
    for (uint32_t c = 0; c < kIconParts; ++c) res.icons.push_back(icon_document(c));
    files.dir.write("resource.db", zgeo_fixtures::write_map_resources(res));
    ASSERT_EQ(load_map_resources(files.dir.u16("resource.db").c_str()), kOk);

    canvas = std::make_unique<zgeo_test::Canvas>(kW, kH, kGround);
    renderer = std::make_unique<GMapRenderer>();
    ASSERT_EQ(renderer->init(&canvas->gfx, &manager), 0u);
    layer.set_param(renderer.get(), 0, kName);
    layer.set_param(renderer.get(), 1, kHalo);
  }
  void TearDown() override {
    renderer.reset();
    release_fonts();
    set_text_engine(nullptr);
    release_render_globals();
    ManagerTest::TearDown();
  }

  void view(uint32_t zoom, uint32_t map_type = 0, int16_t tilt = 0, PackedGeoCoordinate at = {0, 0}) {
    renderer->set_map_type(map_type);
    renderer->set_center(at.x == 0 ? centre : at);
    renderer->set_resolution(1u << (zoom + 10));
    renderer->set_tilt(tilt);
    renderer->collect_visible_qnodes();
  }
  void draw() {
    std::fill(canvas->pixels.begin(), canvas->pixels.end(), kGround);
    layer.begin_draw(*renderer, 68);
    layer.draw_qnode(*renderer, 68, qnr);
  }
  PackedGeoCoordinate position(const Point& p) const {
    return {centre.x + static_cast<uint32_t>(p.dx), centre.y + static_cast<uint32_t>(p.dy)};
  }
  GfxPoint pixel(const Point& p) {
    GfxPoint out{0, 0};
    renderer->geo_to_pixel(position(p), true, &out);
    return out;
  }
  int32_t count(uint32_t colour) const {
    int32_t n = 0;
    for (uint32_t v : canvas->pixels) n += v == colour;
    return n;
  }
  int32_t count(bool (*pick)(uint32_t)) const {
    int32_t n = 0;
    for (uint32_t v : canvas->pixels) n += pick(v);
    return n;
  }
  // The run of a colour through a pixel along its row.
  int32_t run(GfxPoint p, uint32_t colour) const {
    int32_t x0 = p.x, x1 = p.x;
    while (x0 > 0 && canvas->at(x0 - 1, p.y) == colour) --x0;
    while (x1 < kW && canvas->at(x1, p.y) == colour) ++x1;
    return x1 - x0;
  }
  int32_t ink_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool (*pick)(uint32_t)) const {
    int32_t n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, kH); ++y) {
      for (int32_t x = std::max(x0, 0); x < std::min(x1, kW); ++x) n += pick(canvas->at(x, y));
    }
    return n;
  }

  GMapDataManager manager;
  uint32_t qnr = 0;
  PackedGeoCoordinate centre{0, 0};
  std::unique_ptr<zgeo_test::Canvas> canvas;
  std::unique_ptr<GMapRenderer> renderer;
  GRenderLayer_poi layer;
};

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
