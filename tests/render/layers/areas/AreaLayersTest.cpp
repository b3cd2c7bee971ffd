// The area layers on a small written town in both package layouts: fill
// colours by day and night, outlines except along tile cuts and for flat
// blocks, water lines, a polygon of 2,000 points, and the buildings'
// fades, visibility and parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "render/layers/areas/GRenderLayer_building1.h"
#include "render/layers/areas/GRenderLayer_townblock.h"
#include "render/layers/areas/GRenderLayer_waterarea.h"
#include "render/layers/areas/AreaTown.h"

using namespace zcore;
using zgeo_test::AreaTownTest;
using zgeo_test::TownOffset;

namespace {

// Each test writes a town with open, aims the renderer with view, draws, and compares canvas
// pixels with the colours below. The order matters: open replaces manager, canvas and renderer, so
// view has to follow it, and the probes turn town offsets into pixels through the current view, so
// they hold only for the frame drawn last. The building fades are checked first as plain
// arithmetic, then through the layers' begin_draw, and last as pixels at resolutions picked from
// the same ramp.
constexpr uint32_t kZ13 = 1u << 23;  // where QNode zoom level 13 begins
// Colours keep red in the lowest byte and alpha in the highest, so kWaterDay has red 0x48, green
// 0x70 and blue 0xA0.
constexpr uint32_t kBackgroundDay = 0xFF98DCD0;
constexpr uint32_t kBlockFillDay = 0xFFC8F0F0, kBlockOutlineDay = 0xFF90C0C8;
constexpr uint32_t kWaterDay = 0xFFA07048, kWaterNight = 0xFF403000;
constexpr uint32_t kFlatBlockDay = 0xFF92BFC7;
constexpr uint32_t kHouse0Fill = 0xFF93B7B5, kHouse0Outline = 0xFF608E91, kHouse1Fill = 0xFFF89898;

// Whether every channel of a colour lies between those of two others.
bool between(uint32_t c, uint32_t a, uint32_t b) {
  // The bounds are sorted per channel because one colour may be higher in red and lower in blue.
  // Both ends count as inside, and alpha is compared too.
  for (uint32_t shift = 0; shift < 32; shift += 8) {
    const uint32_t v = (c >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (v < std::min(x, y) || v > std::max(x, y)) return false;
  }
  return true;
}

struct ProbeCase {
  uint32_t version;
  bool night;
  uint32_t block;
  uint32_t water;
};

// Exact equality works because the probes lie well inside their shapes, away from blended edge
// pixels. At x = -40000 the west triangle spans y from -25000 to -5000, which leaves about 19
// pixels above and below the probe at 512 units a pixel.
TEST_F(AreaTownTest, FillsByLayoutAndTimeOfDay) {
  const std::vector<ProbeCase> cases = {
      {50000, false, kBlockFillDay, kWaterDay}, {50000, true, 0xFF171D20, kWaterNight},
      {40001, false, kBlockFillDay, kWaterDay}, {40001, true, 0xFF171D20, kWaterNight},
      {30000, false, kBlockFillDay, kWaterDay},  // water records after a segment-id list
  };
  for (const ProbeCase& c : cases) {
    open(c.version);
    view(kZ13, c.night);
    renderer->draw();
    EXPECT_EQ(colour_at(-40000, -15000), c.block) << c.version << " night " << c.night;
    EXPECT_EQ(colour_at(-10000, -15000), c.block) << c.version;
    EXPECT_EQ(colour_at(26000, -28000), c.water) << c.version << " night " << c.night;
    EXPECT_EQ(colour_at(35000, 18000), c.night ? 0xFF303945 : kFlatBlockDay) << c.version;
  }
}

TEST_F(AreaTownTest, OutlinesSkipTileCutsAndFlatBlocks) {
  for (uint32_t version : {50000u, 40001u}) {
    open(version);
    view(kZ13);
    renderer->draw();
    const auto& w = zgeo_test::kBlockWest;
    const auto& e = zgeo_test::kBlockEast;
    // The diagonal edges are outlined; the cut both triangles share is not.
    EXPECT_TRUE(near(edge_middle(w[1], w[2]), kBlockOutlineDay)) << version;
    EXPECT_TRUE(near(edge_middle(e[0], e[1]), kBlockOutlineDay)) << version;
    // The cut runs between the first two points of the west triangle. Its middle must show the
    // plain fill, so neither an outline nor a gap of ground colour may appear where the triangles
    // meet.
    const GfxPoint cut = edge_middle(w[0], w[1]);
    EXPECT_FALSE(near(cut, kBlockOutlineDay)) << version;
    EXPECT_EQ(canvas->at(cut.x, cut.y), kBlockFillDay) << version;
    // Code 104, given an outline colour of pure red, still shows only
    // mixes of its fill and the ground along its edges.
    const auto& f = zgeo_test::kFlatBlock;
    // Pure red makes an outline easy to detect: fill and ground keep blue within 0x92 to 0x98 and
    // green within 0xBF to 0xDC, so blending in a visible share of red pulls both below their
    // range. The change does not reach the next version, since open builds a new renderer.
    ASSERT_EQ(renderer->get_layer(104)->set_param(nullptr, 1, 0xFF0000FF), 0u);
    renderer->draw();
    for (size_t i = 0; i < f.size(); ++i) {
      const GfxPoint m = edge_middle(f[i], f[(i + 1) % f.size()]);
      for (int32_t y = m.y - 1; y <= m.y + 1; ++y)
        for (int32_t x = m.x - 1; x <= m.x + 1; ++x) {
          const uint32_t px = canvas->at(x, y);
          EXPECT_TRUE(between(px, kFlatBlockDay, kBackgroundDay)) << version << " edge " << i << std::hex << " " << px;
        }
    }
  }
}

TEST_F(AreaTownTest, WaterLinesOnlyInTheNewLayoutAndWidthsByZoom) {
  const std::vector<std::pair<uint32_t, int32_t>> widths = {{4, 1}, {9, 1}, {10, 1}, {11, 2}, {13, 4}, {15, 6}};
  for (const auto& [zoom, width] : widths) EXPECT_EQ(GRenderLayer_waterarea::line_width(zoom), width) << zoom;
  // The vertical run of water colour across the river at a zoom.
  auto run = [&](uint32_t zoom) {
    view(1u << (zoom + 10), false, -35000, 21000);
    renderer->draw();
    const GfxPoint p = pixel(-35000, 21000);
    int32_t n = 0;
    // Only pixels of the exact water colour count, so the blended rims of the line drop out. That
    // is why the checks below allow one pixel either side of the nominal widths 4 and 6.
    for (int32_t y = 0; y < kH; ++y) n += canvas->at(p.x, y) == kWaterDay;
    return n;
  };
  open(50000);
  const int32_t at13 = run(13), at15 = run(15);
  EXPECT_GE(at13, 3);
  EXPECT_LE(at13, 5);
  EXPECT_GE(at15, 5);
  EXPECT_LE(at15, 7);
  // Old map data draws no water line, but its line-shaped water records.
  open(40001);
  view(kZ13);
  renderer->draw();
  // The town still contains package 100 here, so this checks that the layer ignores it, not that
  // the data is absent.
  EXPECT_NE(colour_at(-35000, 21000), kWaterDay);
  EXPECT_EQ(colour_at(-35000, 31000), kWaterDay);
}

TEST_F(AreaTownTest, PolygonOfTwoThousandPointsIsFilledWhole) {
  // The ring has radius 30000 around (0, -10000). Probes at 27000 in 16 directions would reveal a
  // missing wedge, and the last check lies 4000 outside the rim. Direction 8 lands on (-27000,
  // -10000), inside the east block, so the water must also be painted over the blocks.
  open(50000, {}, ring(2000, 30000, 0, -10000));
  view(kZ13);
  renderer->draw();
  for (int32_t k = 0; k < 16; ++k) {
    const double a = 2 * M_PI * k / 16;
    const int32_t dx = static_cast<int32_t>(27000 * std::cos(a)), dy = static_cast<int32_t>(27000 * std::sin(a));
    EXPECT_EQ(colour_at(dx, -10000 + dy), kWaterDay) << "angle " << k;
  }
  EXPECT_NE(colour_at(0, -44000), kWaterDay);
}

struct FadeCase {
  double scale;  // in units of B, where the first visible level begins
  uint8_t fill, outline;
  bool flat;
};

TEST(BuildingFades, RampOverTheFirstAndSecondVisibleLevel) {
  const uint32_t mask = 0xE000;  // first visible level 13: B = 1024 << 13
  const double b = 1024.0 * (1 << 13);
  // Each ramp takes three quarters of its level. The fill runs from B to 1.75B, so 1.375B is
  // halfway and 127.5 rounds to 128; the outline runs from 2B to 3.5B, with its half at 2.75B. The
  // flat flag drops exactly at 2B.
  const std::vector<FadeCase> cases = {
      {1.0, 0, 0, true},       {1.375, 128, 0, true},  {1.75, 255, 0, true},
      {1.9999, 255, 0, true},  {2.0, 255, 0, false},   {2.75, 255, 128, false},
      {3.5, 255, 255, false},  {3.9, 255, 255, false},
  };
  for (const FadeCase& c : cases) {
    const BuildingFades f = GRenderLayer_building::fades(static_cast<uint32_t>(c.scale * b), mask);
    EXPECT_EQ(f.fill, c.fill) << c.scale;
    EXPECT_EQ(f.outline, c.outline) << c.scale;
    EXPECT_EQ(f.flat, c.flat) << c.scale;
  }
  // The finest levels stay exact where the ramp's product passes 2^32.
  EXPECT_EQ(GRenderLayer_building::fades(static_cast<uint32_t>(1024.0 * (1 << 15) * 1.375), 0x8000).fill, 128);
  // With an empty zoom mask there is no first visible level to ramp from, and the fill stays 0
  // even at a fine resolution.
  EXPECT_EQ(GRenderLayer_building::fades(0x5000000, 0).fill, 0);
}

TEST_F(AreaTownTest, BuildingStylesTakeTheirFades) {
  open();
  const uint32_t b = 1024u << 13;
  struct Style {
    GRenderLayer_building* layer;
    uint32_t scale;
    uint8_t fill, outline;
    bool flat;
  };
  // These layers are made by hand and not taken from the renderer, so each needs its zoom mask set
  // before begin_draw can find the first visible level.
  GRenderLayer_building building(72);
  GRenderLayer_building1 building1(77);
  GRenderLayer_townblock townblock(78);
  for (GRenderLayer* l : {static_cast<GRenderLayer*>(&building), static_cast<GRenderLayer*>(&building1),
                          static_cast<GRenderLayer*>(&townblock)})
    l->zoom_mask = 0xE000;
  // At 1.375B the plain style has half its fill and no outline, while building1 fades both
  // together and is not flat. Just above 3.5B both fades are full, yet townblock remains flat.
  const std::vector<Style> styles = {
      {&building, b + b * 3 / 8, 128, 0, true},     {&building1, b + b * 3 / 8, 128, 128, false},
      {&townblock, b + b * 3 / 8, 128, 0, true},    {&building, 3 * b + b / 2 + 1, 255, 255, false},
      {&townblock, 3 * b + b / 2 + 1, 255, 255, true},
  };
  for (const Style& s : styles) {
    // The resolution has to be set before begin_draw, which works out the fades the getters then
    // return. Two layers appear twice in the table, so stale fades from the earlier scale would
    // show.
    renderer->set_resolution(s.scale);
    s.layer->begin_draw(*renderer, 0);
    EXPECT_EQ(s.layer->fill_fade(), s.fill) << s.layer->code();
    EXPECT_EQ(s.layer->outline_fade(), s.outline) << s.layer->code();
    EXPECT_EQ(s.layer->flat(), s.flat) << s.layer->code();
  }
}

// In units of kZ13 the three views are 1, 1.875 and 3.6. By the ramps these give no fill, a full
// fill still below the flat limit of 2, and an outline past its end at 3.5.
TEST_F(AreaTownTest, BuildingsByResolutionInBothLayouts) {
  for (uint32_t version : {50000u, 40001u}) {
    open(version);
    // Where level 13 begins nothing is drawn.
    view(kZ13);
    renderer->draw();
    EXPECT_NE(colour_at(0, 0), kHouse0Fill) << version;
    // Filled and flat before level 14.
    view(kZ13 + kZ13 * 7 / 8);
    renderer->draw();
    EXPECT_EQ(colour_at(0, 0), kHouse0Fill) << version;
    EXPECT_EQ(colour_at(12000, 0), kHouse1Fill) << version;
    const auto& h = zgeo_test::kHouse0;
    EXPECT_FALSE(near(edge_middle(h[0], h[1]), kHouse0Outline)) << version;
    // Outlined once the outline fade is full.
    view(kZ13 * 3 + kZ13 * 6 / 10);
    renderer->draw();
    EXPECT_EQ(colour_at(0, 0), kHouse0Fill) << version;
    EXPECT_TRUE(near(edge_middle(h[0], h[1]), kHouse0Outline)) << version;
  }
}

TEST_F(AreaTownTest, BuildingsNeedDisplayFlag16AndNotBoth32And2) {
  open();
  view(kZ13 * 3);
  renderer->collect_visible_qnodes();  // sets the QNode zoom level
  GRenderLayer* layer = renderer->get_layer(72);
  ASSERT_NE(layer, nullptr);
  // 0x12 and 0x30 pass because only one of the bits 2 and 32 joins 16. 0x32 has all three and
  // fails, and 0x21 fails for lack of 16.
  const std::vector<std::pair<uint16_t, bool>> flags = {
      {0x31, true}, {0x10, true}, {0x12, true}, {0x30, true}, {0x21, false}, {0x32, false}, {0x73, false}};
  for (const auto& [f, visible] : flags) {
    renderer->set_display_flags(f);
    EXPECT_EQ(layer->is_visible(*renderer), visible) << std::hex << f;
    renderer->draw();
    EXPECT_EQ(colour_at(0, 0) == kHouse0Fill, visible) << std::hex << f;
  }
}

TEST_F(AreaTownTest, BuildingParametersStopAt32) {
  open();
  view(kZ13);
  GRenderLayer* layer = renderer->get_layer(72);
  ASSERT_NE(layer, nullptr);
  std::vector<uint32_t> before;
  for (uint32_t i = 0; i < 32; ++i) before.push_back(layer->get_param(nullptr, i));
  EXPECT_EQ(before[0], 0xFF93B7B5u);  // the day table's class-0 fill
  // Indices 0 to 31 are valid. A refused write returns 1 and must leave all 32 values as they
  // were, which the loop below compares; reading out of range gives 0.
  EXPECT_EQ(layer->set_param(nullptr, 32, 0x12345678), 1u);
  EXPECT_EQ(layer->set_param(nullptr, 1000, 0x12345678), 1u);
  EXPECT_EQ(layer->get_param(nullptr, 32), 0u);
  for (uint32_t i = 0; i < 32; ++i) EXPECT_EQ(layer->get_param(nullptr, i), before[i]) << i;
  EXPECT_EQ(layer->set_param(nullptr, 31, 0xFF010203), 0u);
  EXPECT_EQ(layer->get_param(nullptr, 31), 0xFF010203u);
  // Blocks keep the base's four.
  EXPECT_NE(renderer->get_layer(46)->set_param(nullptr, 4, 1), 0u);
}

TEST_F(AreaTownTest, FactoryKindsAndVariants) {
  open();
  struct Kind {
    uint16_t code;
    uint32_t kind;
  };
  // Codes such as 22, 77 and 103 have no package in this town, so a layer exists whether or not
  // the map data lists its code.
  for (const Kind& k : std::vector<Kind>{{22, 7}, {46, 7}, {104, 7}, {72, 7}, {77, 7}, {78, 7}, {4, 8}, {64, 8}, {100, 8}, {103, 8}}) {
    GRenderLayer* layer = renderer->get_layer(k.code);
    ASSERT_NE(layer, nullptr) << k.code;
    EXPECT_EQ(layer->get_kind(), k.kind) << k.code;
  }
  EXPECT_TRUE(dynamic_cast<GRenderLayer_block*>(renderer->get_layer(104))->flat());
  EXPECT_FALSE(dynamic_cast<GRenderLayer_block*>(renderer->get_layer(46))->flat());
  EXPECT_NE(dynamic_cast<GRenderLayer_building1*>(renderer->get_layer(77)), nullptr);
  EXPECT_NE(dynamic_cast<GRenderLayer_townblock*>(renderer->get_layer(78)), nullptr);
}

}  // namespace
