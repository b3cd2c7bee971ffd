// The renderer context: construction, initialisation, the layer registry,
// map types, colour tables and level ranges.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "common/core/ProcessState.h"
#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "render/RenderTestSupport.h"
#include "render/gfx/RenderGlobals.h"
#include "render/layers/TMCRenderLayer.h"
#include "render/layers/arrow/GRenderLayer_arrow.h"
#include "render/layers/route/GRenderLayer_route_composite.h"

namespace {

using zcore::GMapRenderer;
using zcore::GRenderLayer;
using zgeo_test::Canvas;
using zgeo_test::CallLog;
using zgeo_test::RecordingLayer;

// Drives a renderer through its public calls and checks the state it reports afterwards, with
// small off-screen canvases in place of a window. Most cases pass a null data manager to init, so
// what they see comes from the built-in tables; the level-range cases pass a real manager. The
// render globals outlive a single renderer, so the fixture starts each test from reset process
// state and ends by releasing those globals before resetting again. Registry tests build on one
// rule: layers set as owned belong to the renderer, borrowed ones must be withdrawn by the test.
class GMapRendererBasics : public ::testing::Test {
 protected:
  void SetUp() override { zcore::reset_process_state(); }
  void TearDown() override {
    zcore::release_render_globals();
    zcore::reset_process_state();
  }
};

TEST_F(GMapRendererBasics, ConstructionDefaults) {
  GMapRenderer r;
  EXPECT_EQ(r.center().x, 0x8984A363u);
  EXPECT_EQ(r.center().y, 0x655AF834u);
  EXPECT_EQ(r.resolution(), 0x02448B03u);
  EXPECT_EQ(r.display_flags(), 0x31);
  EXPECT_EQ(r.map_type(), 0u);
  EXPECT_EQ(r.orientation(), 0);
  EXPECT_EQ(r.tilt(), 0);
  EXPECT_EQ(r.width(), 0);
  EXPECT_EQ(r.draw_order(), nullptr);
  // The low nibble is the first data level and the high nibble the last, so 0x33 means level 3
  // alone, here before any ranges were computed.
  EXPECT_EQ(r.level_range(5), 0x33);
  // Construction alone leaves this slot empty; after init the same id yields the traffic layer.
  EXPECT_EQ(r.get_layer(0x4003), nullptr);
}

TEST_F(GMapRendererBasics, InitWithoutResourcesBuildsTheRenderGlobals) {
  // Without this precondition, the non-null check after init could pass on globals left by an
  // earlier renderer.
  ASSERT_EQ(zcore::raster_set(), nullptr);
  Canvas canvas(64, 48);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  EXPECT_NE(zcore::raster_set(), nullptr);
  const zcore::GfxPoint triangle[3] = {{4, 4}, {60, 10}, {20, 44}};
  canvas.gfx.fill_polygon(triangle, 3, 0xFF00FF00);
  EXPECT_EQ(canvas.at(24, 18), 0xFF00FF00u);
  // The triangle's area is (56 * 40 - 16 * 6) / 2 = 1072 pixels, so 500 leaves ample room for how
  // edges are rasterised.
  EXPECT_GT(canvas.count_not(0xFF000000), 500);
  // Bound: the anchors sit at the screen's centre and the icon table exists.
  EXPECT_EQ(r.get_transform_center().x, 32);
  EXPECT_EQ(r.get_transform_center().y, 24);
  EXPECT_NE(r.icon_cache(), nullptr);
  r.release_gfx_resources();
  EXPECT_EQ(r.gfx(), nullptr);
  EXPECT_EQ(r.icon_cache(), nullptr);
}

TEST_F(GMapRendererBasics, RebindingRescalesTheAnchor) {
  Canvas a(200, 100), b(400, 300);
  GMapRenderer r;
  ASSERT_EQ(r.init(&a.gfx, nullptr), 0u);
  r.set_transform_center(150, 25);
  EXPECT_EQ(r.set_gfx(&b.gfx), 0u);
  // The anchor's offset from the centre scales with each side: x is 50 * 400 / 200 + 200 = 300, y
  // is -25 * 300 / 100 + 150 = 75.
  EXPECT_EQ(r.get_transform_center().x, (150 - 100) * 400 / 200 + 200);
  EXPECT_EQ(r.get_transform_center().y, (25 - 50) * 300 / 100 + 150);
  EXPECT_EQ(r.width(), 400);
}

TEST_F(GMapRendererBasics, LayerIdsAndTables) {
  Canvas canvas(32, 32);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  EXPECT_EQ(r.get_layer(0x8000), &r.background());
  EXPECT_EQ(r.get_layer(0x8200), &r.background());  // pass flags are ignored
  EXPECT_EQ(r.get_layer(0x8001), &r.labels());
  EXPECT_EQ(r.get_layer(0x8002), nullptr);
  EXPECT_EQ(r.get_layer(0xC000), nullptr);
  EXPECT_EQ(r.get_layer(200), nullptr);
  // The draw order makes the route composite, the arrow and the traffic
  // layer; variant 2 has no class.
  EXPECT_NE(dynamic_cast<zcore::TMCRenderLayer*>(r.get_layer(0x4003)), nullptr);
  EXPECT_EQ(r.get_layer(0x4002), nullptr);
  EXPECT_NE(dynamic_cast<zcore::GRenderLayer_route_composite*>(r.get_layer(0x4000)), nullptr);
  EXPECT_NE(dynamic_cast<zcore::GRenderLayer_arrow*>(r.get_layer(0x4001)), nullptr);
  // The loop ends on type 3, which is why the draw order checked after it is that of type 3.
  for (uint32_t type = 0; type < 4; ++type) {
    r.set_map_type(type);
    EXPECT_EQ(r.get_layer(0x4002), nullptr) << type;
    EXPECT_EQ(r.get_layer(0xC000), nullptr) << type;
  }
  EXPECT_EQ(r.draw_order(), zcore::draw_order_of(3));
}

TEST_F(GMapRendererBasics, SetLayerOwnership) {
  GMapRenderer r;
  CallLog log;
  auto* a = new RecordingLayer(&log);
  // The last argument hands ownership over, so the test must not delete this layer; replacing it
  // below does so.
  r.set_layer(53, a, true);
  EXPECT_EQ(r.get_layer(53), a);
  r.set_layer(53, new RecordingLayer(&log), true);  // deletes a
  RecordingLayer borrowed(&log);
  r.set_layer(0x4001, &borrowed, false);
  r.set_layer(0x4001, nullptr, false);  // not owned: not deleted
  EXPECT_EQ(r.get_layer(0x4001), nullptr);
  RecordingLayer debug(&log);
  r.set_layer(0x8002, &debug, false);
  EXPECT_EQ(r.get_layer(0x8002), &debug);
  // The layer lives on this stack frame and is destroyed before the renderer, so its slot is
  // emptied first to leave no dangling pointer.
  r.set_layer(0x8002, nullptr, false);
}

TEST_F(GMapRendererBasics, ApiMapTypes) {
  // API types 2 to 4 shift down by one; the other values tried, including zero and a negative one,
  // fall back to 0.
  const std::pair<int32_t, uint32_t> cases[] = {{1, 0}, {5, 0}, {0, 0}, {-1, 0}, {2, 1}, {3, 2}, {4, 3}};
  for (auto [api, type] : cases) EXPECT_EQ(GMapRenderer::map_type_of_api(api), type) << api;
  GMapRenderer r;
  // Type 7 lies past the four known types and is not kept.
  r.set_map_type(7);
  EXPECT_EQ(r.map_type(), 0u);
}

TEST_F(GMapRendererBasics, MapTypeRoundTripKeepsLayersAndColours) {
  Canvas canvas(32, 32);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  // The day table is applied explicitly, so the colours compared below do not depend on what init
  // chose.
  r.set_night_colors(false);
  GRenderLayer* traffic = r.get_layer(0x4003);
  ASSERT_NE(traffic, nullptr);
  // Colours hold red in the lowest byte and alpha in the highest, so opaque red reads 0xFF0000FF.
  EXPECT_EQ(traffic->get_param(&r, 0), 0xFF0000FFu);  // 0xFF0000 red
  r.set_map_type(1);
  EXPECT_EQ(r.draw_order(), zcore::draw_order_of(1));
  r.set_map_type(0);
  // Comparing pointers shows that the layer object survived the switch to type 1 and back, not
  // merely that an equal one was made again.
  EXPECT_EQ(r.get_layer(0x4003), traffic);
  EXPECT_EQ(traffic->get_param(&r, 0), 0xFF0000FFu);
  EXPECT_EQ(traffic->get_param(&r, 1), 0xFF00FFFFu);
}

TEST_F(GMapRendererBasics, ColourTables) {
  // Every (id, index) of the night table has a day record, so day after
  // night restores everything.
  std::set<std::pair<uint16_t, uint8_t>> day;
  uint32_t day_count = 0, night_count = 0;
  // Both tables end at a record with id 0xFFFF, which is not counted.
  for (const zcore::ColourRecord* c = zcore::kDayColours; c->id != 0xFFFF; ++c) day.insert({c->id, c->index}), ++day_count;
  for (const zcore::ColourRecord* c = zcore::kNightColours; c->id != 0xFFFF; ++c) {
    EXPECT_TRUE(day.count({c->id, c->index})) << c->id << " " << int{c->index};
    ++night_count;
  }
  // These sizes are pinned on purpose: adding or removing a record in either table means updating
  // them.
  EXPECT_EQ(day_count, 185u);
  EXPECT_EQ(night_count, 182u);

  Canvas canvas(32, 32);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  r.set_night_colors(true);
  // Bit 64 marks night colours; switching back must clear it and leave the other flags alone.
  EXPECT_EQ(r.display_flags(), 0x31 | 64);
  EXPECT_EQ(r.background().get_param(&r, 0), 0xFF304048u);
  r.set_night_colors(false);
  EXPECT_EQ(r.display_flags(), 0x31);
  for (const zcore::ColourRecord* c = zcore::kDayColours; c->id != 0xFFFF; ++c) {
    // The table may name layers that this map type did not create, so those records are passed
    // over.
    if (GRenderLayer* layer = r.get_layer(c->id)) {
      // The street-attribute layer keeps its parameters 4 and 5 marked.
      const uint32_t expected = c->id == 70 && c->index >= 4 ? (c->colour() & 0xFFFFFF) | 0x7E000000 : c->colour();
      EXPECT_EQ(layer->get_param(&r, c->index), expected) << c->id;
    }
  }
  EXPECT_EQ(r.background().get_param(&r, 0), 0xFF98DCD0u);
}

TEST_F(GMapRendererBasics, ColourRecordsOfMissingLayersAreSkipped) {
  GMapRenderer r;
  // Without init, slots 64 and 0x4001 are empty, while the background exists from construction.
  // Only the middle record takes effect, its bytes 0x10, 0x20, 0x30 giving 0xFF302010.
  const zcore::ColourRecord records[] = {{64, 0, 1, 2, 3}, {0x8000, 1, 0x10, 0x20, 0x30}, {0x4001, 0, 9, 9, 9},
                                         {0xFFFF, 0, 0, 0, 0}};
  EXPECT_EQ(r.apply_layer_params(records), 0u);
  EXPECT_EQ(r.background().get_param(&r, 1), 0xFF302010u);
  // A refused index stops the walk with its status.
  const zcore::ColourRecord refused[] = {{0x8001, 7, 1, 1, 1}, {0x8000, 1, 0, 0, 0}, {0xFFFF, 0, 0, 0, 0}};
  EXPECT_EQ(r.apply_layer_params(refused), zcore::kInvalidArgument);
  EXPECT_EQ(r.background().get_param(&r, 1), 0xFF302010u);
}

TEST_F(GMapRendererBasics, ZoomMasksAndDrawOrderBytes) {
  GMapRenderer r;
  CallLog log;
  auto* layer = new RecordingLayer(&log);
  r.set_layer(53, layer, true);
  EXPECT_EQ(layer->zoom_mask, 0xFFFFFFFFu);  // visible everywhere until a mask is applied
  const zcore::ZoomMaskPair masks[] = {{53, 0x0F00}, {99, 0x0001}, {0xFFFF, 0}};
  // The result is the number of bytes walked, terminator included: three pairs of 4 bytes make 12,
  // even though 99 has no layer.
  EXPECT_EQ(r.apply_zoom_masks(masks), 12u);
  EXPECT_EQ(layer->zoom_mask, 0x0F00u);
  const zcore::ZoomMaskPair none[] = {{0xFFFF, 0}};
  EXPECT_EQ(r.apply_zoom_masks(none), 4u);
  const uint16_t list[] = {0x8000, 53, 9, 0x4002, 0xFFFF};
  // Five 16-bit entries, terminator included, make 10 bytes.
  EXPECT_EQ(r.apply_draw_order(list), 10u);
  // Applying a draw order overwrites the mask set by hand above, so custom masks have to be
  // applied after it.
  EXPECT_EQ(layer->zoom_mask, 0xF000u);  // the table's mask for 53
  EXPECT_EQ(r.get_layer(9), nullptr);
  // The renderer keeps the pointer rather than a copy, so a list passed here must stay alive while
  // it is in use.
  EXPECT_EQ(r.draw_order(), list);
  const uint16_t empty[] = {0xFFFF};
  EXPECT_EQ(r.apply_draw_order(empty), 2u);
}

class LevelRanges : public zgeo_test::RendererTest {};

TEST_F(LevelRanges, DataLevels) {
  GMapRenderer r;
  Canvas canvas(16, 16);
  ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
  // Code 64 yields 255 while 120 and 300 yield 0, so the two results must not be treated alike.
  const std::pair<uint32_t, uint32_t> cases[] = {{92, 12}, {95, 12}, {99, 12}, {93, 11}, {94, 8},  {34, 10},
                                                 {98, 14}, {96, 15}, {97, 15}, {53, 14}, {46, 13}, {22, 12},
                                                 {64, 255}, {120, 0}, {300, 0}};
  for (auto [code, level] : cases) EXPECT_EQ(r.data_level_of(code), level) << code;
}

TEST_F(LevelRanges, RangeBytesOfChosenLayers) {
  GMapRenderer r;
  Canvas canvas(16, 16);
  ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
  CallLog log;
  struct Layer {
    uint32_t code;
    uint16_t mask;
  } layers[] = {{53, 0xE000}, {46, 0x7000}, {22, 0x0C00}, {64, 0xFFFF}, {94, 0x0100}, {96, 0x8000}};
  // Slots are emptied first so that no layer made by init adds its level to the ranges.
  for (uint32_t code = 1; code < 120; ++code) r.set_layer(static_cast<uint16_t>(code), nullptr, true);
  for (const Layer& l : layers) {
    auto* layer = new RecordingLayer(&log);
    layer->zoom_mask = l.mask;
    r.set_layer(static_cast<uint16_t>(l.code), layer, true);
  }
  r.compute_level_ranges();
  // At zoom 13, layers 53 and 46 are visible with levels 14 and 13, giving 0xED. Zoom 9 has only
  // layer 64, whose 255 is left out, so the byte stays 0.
  const std::pair<uint32_t, uint8_t> expected[] = {
      {0, 0x00},  {8, 0x88},  {9, 0x00},   {10, 0xCC}, {11, 0xCC},
      {12, 0xDD}, {13, 0xED}, {14, 0xED}, {15, 0xFE},
  };
  for (auto [z, byte] : expected) EXPECT_EQ(r.level_range(z), byte) << z;
}

}  // namespace

namespace {

TEST_F(GMapRendererBasics, GeoToPixelsAndIcons) {
  Canvas canvas(200, 100);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  r.set_center({0x80000000, 0x40000000});
  r.set_resolution(0x1000000);
  r.collect_visible_qnodes();  // the visible box of the view
  zcore::GfxPoint p{0, 0};
  EXPECT_TRUE(r.geo_to_pixel(r.center(), true, &p));
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 50);
  // With the flag set, a point outside the visible box is reported as false, so the box must have
  // been collected for the current view.
  EXPECT_FALSE(r.geo_to_pixel({0x80000000 + 0x100000, 0x40000000}, true, &p));  // far east
  const zcore::PackedGeoCoordinate square[4] = {
      {0x80000000, 0x40000000}, {0x80000000 + 2560, 0x40000000}, {0x80000000 + 2560, 0x40000000 + 2560},
      {0x80000000, 0x40000000 + 2560}};
  zcore::GfxPoint out[4];
  EXPECT_TRUE(r.geo_to_pixels(square, 4, out));
  EXPECT_EQ(out[0].x, 100);
  EXPECT_GT(out[1].x, out[0].x);
  // Map y grows upwards while pixel y grows downwards, so the corner with the larger map y has the
  // smaller pixel y.
  EXPECT_LT(out[2].y, out[1].y);
  EXPECT_EQ(r.get_icon_size(), 24);  // QNode zoom 14: 24 pixels
  r.set_resolution(0x40000);
  r.collect_visible_qnodes();
  EXPECT_EQ(r.get_icon_size(), 16);
}

TEST_F(GMapRendererBasics, TransformCentreMovesTheAnchorNotThePicture) {
  Canvas canvas(400, 300);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  r.set_resolution(0x800000);
  r.refresh_projection();
  const zcore::PackedGeoCoordinate under = r.flat_inverse(300, 100);
  r.set_transform_center(300, 100);
  EXPECT_EQ(r.get_transform_center().x, 300);
  EXPECT_EQ(r.flat_anchor().y, 100);
  // The anchor moved from (200, 150) to (300, 100). Had the map centre not moved with it, this
  // point would land at (400, 50); one pixel of slack covers rounding.
  const zcore::GfxPoint back = r.project_flat(under);
  EXPECT_LE(std::abs(back.x - 300), 1);
  EXPECT_LE(std::abs(back.y - 100), 1);
}

TEST_F(GMapRendererBasics, FrameEndSweepsUnusedIcons) {
  Canvas canvas(32, 32);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
  zcore::GIconCache& icons = *r.icon_cache();
  const auto key = zcore::GIconCache::label_key(99, 1);
  // Insertion counts as a use, which is why the first sweep spares the icon.
  icons.insert(new zcore::GCachedIcon(key, nullptr, 0, 0, nullptr));
  // The flag requests one sweep from the next draw, which clears it, so it has to be set again for
  // the second.
  icons.set_sweep_flag();
  r.draw();  // used since the last sweep: kept, unmarked
  EXPECT_EQ(icons.size(), 1u);
  EXPECT_FALSE(icons.sweep_flag());
  icons.set_sweep_flag();
  r.draw();  // not used again: deleted
  EXPECT_EQ(icons.size(), 0u);
}

}  // namespace
