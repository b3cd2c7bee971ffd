// The elevation-tile layer: archives read back from the fixture writer,
// refused archives, the picture of a grid (colour, hill shading, missing
// heights, vertical exaggeration), the factory's codes and the tiles kept
// in and drawn from the disk cache.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/ElevationArchiveWriter.h"
#include "mapdata/ManagerFixture.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/RenderGlobals.h"
#include "render/image/TileShading.h"
#include "render/layers/RenderLayerFactory.h"
#include "render/layers/relief/ElevationArchive.h"
#include "render/layers/relief/ElevationShading.h"
#include "render/layers/relief/GRenderLayer_ElevationMap.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

// Indexes the bytes as rows of e.width four-byte pixels with no padding between rows. y 0 is the
// top row, and x and y are not checked against the bitmap.
uint32_t pixel(const BMCacheEntry& e, uint32_t x, uint32_t y) {
  return reinterpret_cast<const uint32_t*>(e.pixels)[y * e.width + x];
}

// v must fit in a byte, since a larger value would spill into the next channel: 0x80 gives
// 0xFF808080.
uint32_t grey(uint32_t v) { return v | v << 8 | v << 16 | 0xFF000000u; }

// The shading's grey worked out in floating point: the light (-1, 1, 2) /
// sqrt(6) on the normal (a, b, c) / |(a, b, c)|, taken to 0-255.
double grey_by_hand(double a, double b, double c) {
  // a and b are the height drops to the eastern and northern neighbours and c is the ground
  // spacing. Level ground (0, 0, c) gives 2 / sqrt(6) = 0.816, a grey of about 208; ground falling
  // to the east is darker and ground falling to the north lighter.
  const double lit = (2 * c - a + b) / (std::sqrt(a * a + b * b + c * c) * std::sqrt(6.0));
  // A slope turned away from the light has a negative product, which is taken as black.
  return std::clamp(lit, 0.0, 1.0) * 255;
}

// An opaque grey within one step of the worked-out value (the integer
// shading rounds down twice).
::testing::AssertionResult is_grey(uint32_t px, double expected) {
  const uint32_t v = px & 0xFF;
  // The first test refuses a tinted or translucent pixel even when its low byte matches. The cast
  // keeps the difference signed; in unsigned arithmetic a slightly darker pixel would wrap to a
  // huge number.
  if (px != grey(v) || std::abs(static_cast<double>(v) - expected) > 1.0)
    return ::testing::AssertionFailure() << std::hex << px << std::dec << " is not the grey " << expected;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ElevationArchive, ReadsTheWritersGridBack) {
  // The values catch reading mistakes: with swapped bytes 1 would come back as 256 and 255 as
  // -256, and -1 needs its sign kept. The reader passes -32768 through unchanged; only the shading
  // treats it as missing.
  const std::vector<int16_t> heights = {-32768, 0, 1, 255, -1, 32767};
  const Bytes zip = zgeo_fixtures::write_elevation_archive(3, 2, heights);
  ElevationGrid grid;
  ASSERT_TRUE(read_elevation_archive(zip.data(), static_cast<uint32_t>(zip.size()), grid));
  EXPECT_EQ(grid.width, 3u);
  EXPECT_EQ(grid.height, 2u);
  EXPECT_EQ(grid.heights, heights);
  // The row comes first, then the column: 1 * 3 + 2 is index 5, the last height.
  EXPECT_EQ(grid.at(1, 2), 32767);
}

TEST(ElevationArchive, RefusesWrongCommentsSizesAndBytes) {
  const std::vector<int16_t> four = {1, 2, 3, 4};
  const Bytes good = zgeo_fixtures::write_elevation_archive(2, 2, four);
  // A zip keeps its directory at the end, so the first half has lost it.
  Bytes truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  Bytes flipped = good;
  // The fixed part of a zip local header is 30 bytes and the name here takes 11. The exclusive or
  // changes the byte whatever its value was.
  flipped[30 + 11 + 4] ^= 0x55;  // inside the compressed heights, after the local header and name
  // Each archive built here holds four heights, so a comment of 3 x 2 asks for two more than there
  // are and 1 x 2 leaves two over. The huge grid's product, 4e18, does not fit in 32 bits.
  const struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"no comment", zgeo_fixtures::write_elevation_archive_with_comment("", four)},
      {"other words", zgeo_fixtures::write_elevation_archive_with_comment("w: 2, h: 2", four)},
      {"zero width", zgeo_fixtures::write_elevation_archive_with_comment("width: 0, height: 2", four)},
      {"negative height", zgeo_fixtures::write_elevation_archive_with_comment("width: 2, height: -2", four)},
      {"too few heights", zgeo_fixtures::write_elevation_archive(3, 2, four)},
      {"too many heights", zgeo_fixtures::write_elevation_archive(1, 2, four)},
      {"huge grid", zgeo_fixtures::write_elevation_archive_with_comment("width: 2000000000, height: 2000000000", four)},
      {"truncated", truncated},
      {"flipped byte", flipped},
      {"not a zip", Bytes(64, 0x50)},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    // A new grid for each case, so that heights found after a refusal can only come from that
    // refused read.
    ElevationGrid grid;
    EXPECT_FALSE(read_elevation_archive(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), grid)) << c.what;
    EXPECT_TRUE(grid.heights.empty()) << c.what;
  }
}

// A pixel needs a height to the east and one to the north, so a grid of 3 x 3 gives a bitmap of 2
// x 2. Grid row r lands on bitmap row 1 - r.
TEST(ElevationShading, ThreeByThreeGridGreysBlackAndColours) {
  // Rows from the south: row 0 is the bottom of the picture.
  ElevationGrid grid{3, 3, {100, 40, 70,  //
                            10, -32768, 20,  //
                            30, 50, 60}};
  // The arguments after the grid are the spacing, the exaggeration and the key that comes back as
  // key_lo.
  std::unique_ptr<BMCacheEntry> e(shade_elevation_grid(grid, 90, 1, 7));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->width, 2u);
  EXPECT_EQ(e->height, 2u);
  EXPECT_EQ(e->key_lo, 7u);
  // Grid (0, 0) = bitmap bottom-left: neighbours 40 east, 10 north.
  EXPECT_TRUE(is_grey(pixel(*e, 0, 1), grey_by_hand(60, 90, 90)));
  // Grid (0, 1): its northern neighbour is missing, so it keeps its colour.
  uint8_t rgb[3];
  // Without both neighbours there is no slope to light, so the height's own colour is expected,
  // with rgb[0] in the lowest byte.
  elevation_colour(40, rgb);
  EXPECT_EQ(pixel(*e, 1, 1), (rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 0xFF000000u));
  // Grid (1, 0): its eastern neighbour is missing.
  elevation_colour(10, rgb);
  EXPECT_EQ(pixel(*e, 0, 0), (rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 0xFF000000u));
  // Grid (1, 1): the missing height itself is opaque black.
  EXPECT_EQ(pixel(*e, 1, 0), 0xFF000000u);
}

TEST(ElevationShading, ExaggerationMultipliesHeightDifferences) {
  // From the south-west height the drops are 500 - 470 = 30 to the east and 500 - 540 = -40 to the
  // north. The factor multiplies both, while the spacing stays 90.
  ElevationGrid grid{2, 2, {500, 470, 540, 0}};
  const struct Case {
    // Factors 1 and 2 give greys of about 111 and 31; at 5 the sum 180 - 150 - 200 is negative and
    // the pixel is black.
    int32_t k;
    double a, b;
  } cases[] = {{1, 30, -40}, {2, 60, -80}, {5, 150, -200}};
  // Zero has no alpha, so it differs from the first opaque pixel.
  uint32_t previous = 0;
  for (const Case& c : cases) {
    std::unique_ptr<BMCacheEntry> e(shade_elevation_grid(grid, 90, c.k, 0));
    ASSERT_TRUE(e);
    EXPECT_TRUE(is_grey(pixel(*e, 0, 0), grey_by_hand(c.a, c.b, 90))) << c.k;
    EXPECT_NE(pixel(*e, 0, 0), previous) << c.k;
    previous = pixel(*e, 0, 0);
  }
  ElevationGrid one{1, 1, {5}};
  // A single height has no neighbours and so yields no bitmap.
  EXPECT_FALSE(shade_elevation_grid(one, 90, 1, 0));
}

TEST(ElevationMapFactory, CodesKindAndExaggeration) {
  GMapRenderer r;
  for (uint32_t code : {92u, 93u, 94u}) {
    // Stops the test before the next line calls through a null maker.
    ASSERT_NE(render_layer_maker(code), nullptr) << code;
    std::unique_ptr<GRenderLayer> layer(render_layer_maker(code)(code));
    auto* elevation = dynamic_cast<GRenderLayer_ElevationMap*>(layer.get());
    ASSERT_NE(elevation, nullptr) << code;
    EXPECT_EQ(layer->get_kind(), uint32_t{kLayerKindElevation});
    // Parameter 0 is the vertical exaggeration, which starts at 1.
    EXPECT_EQ(layer->get_param(&r, 0), 1u);
    EXPECT_EQ(elevation->tile_extension(), std::string("zip"));
    EXPECT_EQ(elevation->tile_suffix(0), std::u16string(u"_d.cdt"));
  }
}

namespace {

class ElevationLayer : public zgeo_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(init_render_globals(), 0u);
    ASSERT_EQ(init(manager, zgeo_test::header_body({}), zgeo_fixtures::QNodeTree()), 0u);
    // The level-12 node under the centre of Monaco, used both for the file name and for the load.
    qnr = qnr_from_point(zgeo_test::monaco_center(), 12);
  }
  void TearDown() override {
    release_render_globals();
    ManagerTest::TearDown();
  }
  // The directories are the two lowest hex digits of the number, lowest first: 0x1234 goes to
  // 4/3/1234_d.cdt. The name must agree with the layer's own path and suffix, or the tile is not
  // found.
  void put_tile_file(const Bytes& bytes) {
    char name[64];
    std::snprintf(name, sizeof name, "%x/%x/%x_d.cdt", qnr & 15, (qnr >> 4) & 15, qnr);
    files.write_root_file(name, bytes);
  }
  GMapDataManager manager;
  uint32_t qnr = 0;
};

}  // namespace

TEST_F(ElevationLayer, TileFileGivesTheShadedGridWithTheNodesSpacing) {
  GRenderLayer_ElevationMap layer(93);
  // The heights rise by 30 per column and 10 per row, an even slope, so each pixel has the drops
  // -30 and -10.
  std::vector<int16_t> heights(5 * 5);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) heights[r * 5 + c] = static_cast<int16_t>(100 + 30 * c + 10 * r);
  put_tile_file(zgeo_fixtures::write_elevation_archive(5, 5, heights));
  std::unique_ptr<BMCacheEntry> e(layer.load_tile(qnr, &manager, nullptr));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->width, 4u);
  EXPECT_EQ(e->height, 4u);
  QnrTile tile;
  tile.set_qnr(qnr);
  // The spacing is measured along the tile's middle row, because the ground width of a tile
  // changes with latitude. Five columns have four gaps, hence the division by 4.
  const uint32_t mid = tile.bottom + tile.half_height;
  const double spacing =
      distance_m({tile.left, mid}, {tile.left + 2 * tile.half_width - 1, mid}) / 4;
  // The shading works with a whole-number spacing, so the measured one is rounded down. Pixel (0,
  // 3) is the south-west corner of the grid.
  EXPECT_TRUE(is_grey(pixel(*e, 0, 3), grey_by_hand(-30, -10, std::floor(spacing))));
  // Doubled exaggeration: doubled differences.
  GMapRenderer r;
  ASSERT_EQ(layer.set_param(&r, 0, 2), 0u);
  // The exaggeration is applied while the tile is loaded, so a bitmap made earlier keeps its old
  // shading and the tile must be loaded again.
  std::unique_ptr<BMCacheEntry> steep(layer.load_tile(qnr, &manager, nullptr));
  ASSERT_TRUE(steep);
  EXPECT_TRUE(is_grey(pixel(*steep, 0, 3), grey_by_hand(-60, -20, std::floor(spacing))));
}

TEST_F(ElevationLayer, BrokenTileFileGivesNoTileAndStays) {
  GRenderLayer_ElevationMap layer(92);
  // The comment promises nine heights and the archive holds four.
  const Bytes wrong = zgeo_fixtures::write_elevation_archive_with_comment("width: 3, height: 3", {1, 2, 3, 4});
  put_tile_file(wrong);
  EXPECT_FALSE(layer.load_tile(qnr, &manager, nullptr));
  EXPECT_TRUE(layer.pending_tiles().empty()) << "offline: nothing is asked";
  // A second attempt gives the same answer: the first refusal leaves no half-read tile behind to
  // be returned.
  EXPECT_FALSE(layer.load_tile(qnr, &manager, nullptr));
}
