// The frame pass over a written container: the visible QNodes per level in
// flat, rotated and tilted views, the layer calls of a frame, re-entry,
// missing nodes and two renderers with ranges of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "mapdata/countries/CountryAt.h"
#include "mapdata/areas/GGeoArea_quadrangle.h"
#include "mapdata/store/GMapDataHooks.h"
#include "render/LevelRanges.h"
#include "render/RoadLayerHooks.h"

namespace {

using zcore::GMapRenderer;
using zgeo_test::CallLog;
using zgeo_test::Canvas;
using zgeo_test::RecordingLayer;

class FramePass : public zgeo_test::RendererTest {
 protected:
  // A renderer on the container at 4.5 m per pixel over the centre, with
  // recording layers for codes 53, 46 and 22 visible everywhere.
  void start(GMapRenderer& r, Canvas& canvas, CallLog* log = nullptr) {
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_center(zgeo_test::monaco_center());
    r.set_resolution(zgeo_test::resolution_for_mpp(4.5));
    if (log) {
      for (uint16_t code : {53, 46, 22}) r.set_layer(code, new RecordingLayer(log), true);
    }
  }
};

TEST_F(FramePass, QNodeZoomLevel) {
  Canvas canvas(64, 64);
  GMapRenderer r;
  start(r, canvas);
  r.set_resolution(2048);
  r.collect_visible_qnodes();
  EXPECT_EQ(r.qnode_zoom_level(), 1);
  r.set_resolution(0x6000000);
  r.collect_visible_qnodes();
  EXPECT_EQ(r.qnode_zoom_level(), 15);
}

TEST_F(FramePass, ListsHoldTheNodesMeetingTheVisibleBox) {
  struct View {
    const char* what;
    int16_t rotation, tilt;
  } views[] = {{"flat", 0, 0}, {"rotated", 70, 0}, {"tilted", 0, 105}, {"rotated and tilted", 300, 105}};
  for (const View& v : views) {
    Canvas canvas(1024, 768);
    CallLog log;
    GMapRenderer r;
    start(r, canvas, &log);
    r.set_orientation(v.rotation);
    r.set_tilt(v.tilt);
    EXPECT_EQ(r.collect_visible_qnodes(), 0u) << v.what;
    ASSERT_EQ(r.qnode_zoom_level(), 13) << v.what;
    EXPECT_EQ(r.level_range(13), 0xEC) << v.what;  // 22 at 12 .. 53 at 14
    const zcore::GGeoRect box = r.visible_box();
    uint32_t total = 0;
    for (uint32_t level = 12; level <= 14; ++level) {
      const std::vector<uint32_t> expected = expected_nodes(level, box);
      EXPECT_EQ(sorted(r.qnodes_of_level(level)), expected) << v.what << " level " << level;
      total += static_cast<uint32_t>(expected.size());
    }
    EXPECT_GT(total, 6u) << v.what;
    EXPECT_EQ(r.qnodes_of_level(11), nullptr);
    EXPECT_EQ(r.qnodes_of_level(15), nullptr);
    if (v.tilt) {
      EXPECT_NE(dynamic_cast<const zcore::GGeoArea_quadrangle*>(r.visible_area()), nullptr);
    }
  }
}

TEST_F(FramePass, AFrameFollowsTheDrawOrder) {
  Canvas canvas(1024, 768);
  CallLog log;
  GMapRenderer r;
  start(r, canvas, &log);
  auto* hidden = new RecordingLayer(&log);
  hidden->zoom_mask = 0x0001;  // not visible at zoom 13
  r.set_layer(51, hidden, true);
  ASSERT_EQ(r.collect_visible_qnodes(), 0u);
  std::vector<std::vector<uint32_t>> lists;
  for (uint32_t level = 12; level <= 14; ++level) {
    const auto* list = r.qnodes_of_level(level);
    lists.emplace_back(list->begin(), list->end());
  }
  CallLog expected;
  for (const uint16_t* id = zcore::draw_order_of(0); *id != 0xFFFF; ++id) {
    if (*id == 51) expected.push_back("release");
    if (*id != 53 && *id != 46 && *id != 22) continue;
    const std::string name = RecordingLayer::hex(*id);
    expected.push_back("begin " + name);
    for (uint32_t qnr : lists[r.data_level_of(*id) - 12]) expected.push_back("qnode " + name + " " + RecordingLayer::hex(qnr));
    expected.push_back("end " + name);
  }
  EXPECT_EQ(r.draw(), 0u);
  EXPECT_EQ(log, expected);
  // The frame end empties the lists.
  EXPECT_EQ(r.qnodes_of_level(13), nullptr);
}

TEST_F(FramePass, AnEmptyViewportCallsNothing) {
  Canvas canvas(0, 0);
  CallLog log;
  GMapRenderer r;
  start(r, canvas, &log);
  EXPECT_EQ(r.draw(), 0u);
  EXPECT_TRUE(log.empty());
}

TEST_F(FramePass, ALayerWithoutItsPackageIsNotDrawn) {
  Canvas canvas(256, 256);
  CallLog log;
  GMapRenderer r;
  start(r, canvas);
  r.set_layer(64, new RecordingLayer(&log), true);  // package 64 is absent
  r.draw();
  EXPECT_TRUE(log.empty());
}

TEST_F(FramePass, PassOneOfTheBitmapTypeDrawsOnlyBitmapsAndTheBackground) {
  Canvas canvas(256, 256, 0xFF000000);
  CallLog log;
  GMapRenderer r;
  start(r, canvas);
  r.set_map_type(1);
  r.set_night_colors(false);
  r.set_layer(27, new RecordingLayer(&log, zcore::kLayerKindBitmap), true);
  r.set_layer(68, new RecordingLayer(&log), true);
  CallLog special;
  r.set_layer(0x4000, new RecordingLayer(&special), true);
  r.compute_level_ranges();
  r.draw_layers(1);
  ASSERT_FALSE(log.empty());
  for (const std::string& call : log) EXPECT_NE(call.find(" 1b"), std::string::npos) << call;  // 27 only
  EXPECT_TRUE(special.empty());
  EXPECT_EQ(canvas.at(10, 10), 0xFF98DCD0u);  // the background cleared the frame
  log.clear();
  r.draw_layers(2);
  ASSERT_FALSE(log.empty());
  for (const std::string& call : log) EXPECT_EQ(call.find(" 1b"), std::string::npos) << call;
  EXPECT_EQ(special, (CallLog{"begin 4100", "begin 4200"}));
}

TEST_F(FramePass, ReentryAnswers7) {
  Canvas canvas(256, 256);
  GMapRenderer r;
  start(r, canvas);
  r.set_map_type(2);  // types other than 0 poll the downloads inside the pass
  zgeo_test::RecordingFetcher fetcher;
  zcore::Status nested = 0;
  fetcher.on_process = [&] { nested = r.collect_visible_qnodes(); };
  manager.set_online_fetcher(&fetcher);
  manager.set_online(true);
  r.collect_visible_qnodes();
  EXPECT_GT(fetcher.processed, 0);
  EXPECT_EQ(nested, GMapRenderer::kPassRunning);
  manager.set_online(false);
  manager.set_online_fetcher(nullptr);
}

TEST_F(FramePass, BitmapTypesListNodesThatAreNotYetThere) {
  // Far from the written block nothing is present.
  for (uint32_t type : {0u, 1u, 2u}) {
    Canvas canvas(256, 256);
    GMapRenderer r;
    start(r, canvas);
    r.set_map_type(type);
    CallLog log;
    r.set_layer(46, new RecordingLayer(&log), true);
    r.compute_level_ranges();
    r.set_center({zgeo_test::monaco_center().x + 0x1000000, zgeo_test::monaco_center().y});
    const zcore::Status s = r.collect_visible_qnodes();
    const auto* list = r.qnodes_of_level(13);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(r.missing_qnodes().empty()) << type;
    // With downloads off the manager answers that the nodes are not yet
    // available.
    EXPECT_EQ(s, zcore::kNotYetAvailable) << type;
    EXPECT_EQ(list->empty(), type == 0) << type;
  }
}

TEST_F(FramePass, TwoRenderersKeepRangesOfTheirOwn) {
  Canvas a_canvas(512, 512), b_canvas(512, 512);
  CallLog a_log, b_log;
  GMapRenderer a, b;
  start(a, a_canvas);
  start(b, b_canvas);
  // a draws streets at 14 in map type 2, its ranges computed by the type
  // change; b draws blocks at 13 at another zoom in type 0, its ranges left
  // to its first pass, after a's pass computed a's.
  a.set_layer(53, new RecordingLayer(&a_log), true);
  a.set_map_type(2);
  auto* blocks = new RecordingLayer(&b_log);
  blocks->zoom_mask = 0x4000;
  b.set_layer(46, blocks, true);
  b.set_resolution(zgeo_test::resolution_for_mpp(2.0));
  for (int frame = 0; frame < 3; ++frame) {
    a.draw();
    b.draw();
  }
  // Type 2's image tiles of codes 96 and 97 live at level 15; the park
  // layer that type 0 created at init (22, level 12) is visible at 13.
  EXPECT_EQ(a.level_range(13), 0xFC);
  // b's street layer (53, level 14) and park layer (22, level 12) are
  // visible at 14 too.
  EXPECT_EQ(b.level_range(14), 0xEC);
  EXPECT_FALSE(a_log.empty());
  EXPECT_FALSE(b_log.empty());
  for (const std::string& call : a_log) EXPECT_NE(call.find(" 35"), std::string::npos) << call;
  for (const std::string& call : b_log) EXPECT_NE(call.find(" 2e"), std::string::npos) << call;
  // A new main header makes every renderer's ranges stale.
  const uint32_t before = zcore::level_ranges_generation();
  zcore::reset_level_ranges();
  EXPECT_NE(zcore::level_ranges_generation(), before);
}

TEST_F(FramePass, RoadLayerHooksFrameTheLayerWalk) {
  Canvas canvas(128, 128);
  CallLog log;
  GMapRenderer r;
  start(r, canvas, &log);
  static CallLog* hook_log;
  hook_log = &log;
  zcore::RoadLayerHooks hooks;
  hooks.prepare_frame = [](GMapRenderer&) { hook_log->push_back("prepare"); };
  hooks.finish_frame = [](GMapRenderer&) { hook_log->push_back("finish"); };
  hooks.draw_streets = [](GMapRenderer&) { hook_log->push_back("streets"); };
  zcore::set_road_layer_hooks(hooks);
  r.draw();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "prepare");
  EXPECT_EQ(log.back(), "finish");
  // The labels layer's pass 1 (0x8101) runs the street pass between the layers.
  EXPECT_EQ(std::count(log.begin(), log.end(), "streets"), 1);
  zcore::set_road_layer_hooks({});
}

}  // namespace

namespace {

// A small view 50,000 map units east of a level-14 tile's west edge: the
// walk box grown by 80,000 units reaches the tile to the west.
class WalkBox : public zgeo_test::ManagerTest {
 protected:
  // The level-14 tiles around the view's, and package 82 at level 8
  // giving the whole node the country.
  zcore::Status open(zcore::GMapDataManager& m, uint32_t country) {
    zcore::QnrTile t;
    t.set_coordinate(zgeo_test::monaco_center(), 14);
    tile = t;
    zgeo_fixtures::QNodeTree tree;
    for (int32_t dx = -1; dx <= 1; ++dx) {
      tree.node(zcore::qnr_make(t.x + static_cast<uint32_t>(dx), t.y, 14)).add(53, zgeo_test::pattern_bytes(4, 1));
    }
    const uint32_t node8 = zcore::qnr_to_level(t.qnr(), 8);
    tree.node(node8).add(82, zgeo_fixtures::CountryQuadtreeWriter::write(zgeo_fixtures::CountryTreeSpec::leaf(country), node8));
    return init(m, zgeo_test::header_body({{53, 14, 5, 0xFF}, {82, 8, 0, 0xFF}}), tree);
  }
  // The nodes of level 14 listed for a view in the map type.
  std::vector<uint32_t> listed(zcore::GMapDataManager& m, uint32_t type) {
    Canvas canvas(16, 16);
    GMapRenderer r;
    EXPECT_EQ(r.init(&canvas.gfx, &m), 0u);
    r.set_map_type(type);
    r.set_layer(53, new RecordingLayer(&log), true);
    r.compute_level_ranges();
    r.set_center({tile.left + 50000, tile.bottom + tile.half_height});
    r.set_resolution(zgeo_test::resolution_for_mpp(4.5));
    r.collect_visible_qnodes();
    const auto* list = r.qnodes_of_level(14);
    std::vector<uint32_t> v = list ? std::vector<uint32_t>(list->begin(), list->end()) : std::vector<uint32_t>{};
    std::sort(v.begin(), v.end());
    return v;
  }
  void TearDown() override {
    zcore::release_render_globals();
    ManagerTest::TearDown();
  }
  zcore::QnrTile tile;
  CallLog log;
};

TEST_F(WalkBox, GrowsInThreeCountriesOutsideTheVectorMap) {
  for (uint32_t country : {42u, 94u, 133u, 57u}) {
    zcore::GMapDataManager m;
    ASSERT_EQ(open(m, country), 0u);
    const uint32_t west = zcore::qnr_make(tile.x - 1, tile.y, 14);
    const uint32_t own = tile.qnr();
    EXPECT_EQ(zcore::countryAt(&m, {tile.left, tile.bottom}), country);
    EXPECT_EQ(listed(m, 0), std::vector<uint32_t>{own}) << country;
    const std::vector<uint32_t> grown = listed(m, 1);
    const bool grows = country != 57;
    EXPECT_EQ(std::count(grown.begin(), grown.end(), west), grows ? 1 : 0) << country;
    EXPECT_EQ(std::count(grown.begin(), grown.end(), own), 1) << country;
    m.shutdown();
  }
}

}  // namespace
