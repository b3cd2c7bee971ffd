// The country-block layer: leaf colours by the parity of the country
// index's bits, a written tree drawn by direct calls, and a golden of the
// converted Monaco extract's country packages.
#include <gtest/gtest.h>

#include <memory>

#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/PixelMix.h"
#include "render/gfx/RenderGlobals.h"
#include "render/layers/countries/GRenderLayer_CountryBlock.h"
#include "support/ImageCompare.h"

using namespace zcore;
using zgeo_fixtures::CountryTreeSpec;

namespace {

TEST(CountryBlock, LeafColourByParityOfEvenAndOddBits) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0x80FF0000},    // no bits: colour 0
      {1, 0x8000FF00},    // bit 0: p = 1
      {2, 0x800000FF},    // bit 1: q = 1
      {3, 0x8000C8C8},    // both
      {5, 0x80FF0000},    // bits 0 and 2: even again
      {0x40, 0x8000FF00}, // bit 6
      {0x80, 0x800000FF}, // bit 7
      {0xFF, 0x80FF0000},
      {133, 0x800000FF},  // 0b10000101: even bits 0 and 2, odd bit 7
      {245, 0x80FF0000},  // unknown, 0b11110101: four even bits, two odd
  };
  for (auto [country, colour] : cases) EXPECT_EQ(GRenderLayer_CountryBlock::leaf_colour(country), colour) << country;
}

class CountryBlockTest : public zgeo_test::ManagerTest {
 protected:
  void TearDown() override {
    renderer.reset();
    release_render_globals();
    ManagerTest::TearDown();
  }
  GMapDataManager manager;
  std::unique_ptr<zgeo_test::Canvas> canvas;
  std::unique_ptr<GMapRenderer> renderer;
};

TEST_F(CountryBlockTest, WrittenTreeDrawsEachLeafOverItsTile) {
  QnrTile tile;
  tile.set_coordinate(zgeo_test::monaco_center(), 13);
  const uint32_t qnr = tile.qnr();
  // Countries 0 and 1 in the south, the north-west quarter split again,
  // the north-east unknown.
  const CountryTreeSpec tree = CountryTreeSpec::split(
      CountryTreeSpec::leaf(0), CountryTreeSpec::leaf(1),
      CountryTreeSpec::split(CountryTreeSpec::leaf(2), CountryTreeSpec::leaf(3), CountryTreeSpec::leaf(2),
                             CountryTreeSpec::leaf(3)),
      CountryTreeSpec::leaf(245));
  zgeo_test::QNodeTree nodes;
  nodes.node(qnr).add(82, zgeo_fixtures::CountryQuadtreeWriter::write(tree, qnr));
  nodes.node(CountryQuadtree::child_qnr(qnr, 0));  // a node without package 82
  ASSERT_EQ(init(manager, zgeo_test::header_body({{82, 13, 0, 0xFF}}), nodes), 0u);
  constexpr uint32_t kGround = 0xFF808080;
  canvas = std::make_unique<zgeo_test::Canvas>(256, 256, kGround);
  renderer = std::make_unique<GMapRenderer>();
  ASSERT_EQ(renderer->init(&canvas->gfx, &manager), 0u);
  renderer->set_center(tile.center());
  // A level-13 tile is 2^19 units: 512 pixels tall at this resolution.
  renderer->set_resolution(1u << 22);
  renderer->collect_visible_qnodes();
  GRenderLayer_CountryBlock layer;
  layer.draw_qnode(*renderer, 82, CountryQuadtree::child_qnr(qnr, 0));
  EXPECT_EQ(canvas->count_not(kGround), 0);
  layer.draw_qnode(*renderer, 82, qnr);
  // The view shows the middle of the tile (512 pixels tall, 370 wide at
  // this latitude): the north-west quarter's southern children split at x 35.
  struct Probe {
    int32_t x, y;
    uint32_t country;
  };
  const Probe probes[] = {{100, 160, 0}, {160, 160, 1}, {10, 100, 2}, {100, 100, 3}, {160, 100, 245}};
  for (const Probe& p : probes) {
    EXPECT_EQ(canvas->at(p.x, p.y), mix(GRenderLayer_CountryBlock::leaf_colour(p.country), kGround, 0x80))
        << p.x << "," << p.y;
  }
}

TEST(CountryBlockMonaco, GoldenOfTheExtractsCountryPackages) {
  ZGEO_REQUIRE_RENDER_DATA();
  if (!std::filesystem::is_regular_file(zgeo_test::monaco_country_container())) GTEST_SKIP() << "no country conversion";
  zgeo_render::FrameOptions o = zgeo_test::monaco_options();
  o.map = zgeo_test::monaco_country_container();
  zcore::reset_process_state();  // street order, as in the complete frames
  o.resolution = zgeo_render::resolution_for_metres_per_pixel(20);
  zgeo_render::MapFrame frame;
  std::string error;
  ASSERT_TRUE(frame.open(o, &error)) << error;
  frame.draw();  // the map under the blocks shows where they lie
  GMapRenderer& r = frame.renderer();
  r.collect_visible_qnodes();
  const uint8_t level = frame.manager().package_level(82, false);
  ASSERT_NE(level, 255);
  // The frame's lists hold only the current range: walk the level's tiles over the view.
  const GGeoRect box = r.visible_box();
  GRenderLayer_CountryBlock layer;
  uint32_t drawn = 0;
  const uint32_t shift = 32 - level;
  for (uint32_t y = box.y >> shift; y <= (box.y + box.height) >> shift; ++y) {
    for (uint32_t x = box.x >> shift; x <= (box.x + box.width) >> shift; ++x) {
      const uint32_t qnr = qnr_make(x, y, level);
      if (frame.manager().find_qnode(qnr) != 0) continue;
      layer.draw_qnode(r, 82, qnr);
      ++drawn;
    }
  }
  EXPECT_GT(drawn, 0u);
  EXPECT_TRUE(zgeo_test::matches_golden(frame.image(), ZGEO_SOURCE_DIR "/tests/render/golden", "monaco_country_blocks"));
}

}  // namespace
