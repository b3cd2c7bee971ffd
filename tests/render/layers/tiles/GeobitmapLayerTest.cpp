// The image-tile layer over a written container: the factory's codes, the
// resolution step, offline single images and mosaics, sub-tiles of level-15
// nodes, the bitmap cache's trim, disk-cache tile files and the missing-tile
// list.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "common/core/ProcessState.h"
#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "common/resources/ResourceFile.h"
#include "fixtures/JpegWriter.h"
#include "fixtures/MapResourceWriter.h"
#include "fixtures/TilePackageWriter.h"
#include "fixtures/WaveletWriter.h"
#include "mapdata/ManagerFixture.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/RenderGlobals.h"
#include "render/image/ImageFormat.h"
#include "render/layers/RenderLayerFactory.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_test::Canvas;

namespace {

Bytes solid_jpeg(uint32_t side, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (uint32_t i = 0; i < side * side; ++i) px.insert(px.end(), {r, g, b});
  return zgeo_fixtures::write_jpeg(px.data(), side, side, 3, 95);
}

Bytes wavelet_64() {
  zgeo_fixtures::WaveletPlanes p;
  p.width = 64, p.height = 64, p.base_w = 16, p.base_h = 16;
  p.luma.assign(64 * 64, 100 * 16);
  p.chroma1.assign(64 * 32, 0);
  p.chroma2.assign(64 * 32, 0);
  return zgeo_fixtures::write_wavelet(p);
}

// Colours of the 2 x 2 mosaic, by picture row (top first) and column.
constexpr uint8_t kMosaicColours[4][3] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 250}};

bool near(uint32_t rgba, const uint8_t* rgb) {
  for (int i = 0; i < 3; ++i) {
    const int v = static_cast<int>((rgba >> (8 * i)) & 0xFF);
    if (std::abs(v - rgb[i]) > 12) return false;
  }
  return true;
}

// Counts the tiles a layer is asked to load and answers each with a small
// bitmap.
class CountingLayer : public GRenderLayer_geobitmap {
 public:
  using GRenderLayer_geobitmap::GRenderLayer_geobitmap;
  BMCacheEntry* load_tile(uint32_t qnr, GMapDataManager*, const uint32_t* sub) override {
    loads.push_back(sub ? *sub : 0);
    uint8_t* px = nullptr;
    if (mem_alloc(64, &px) != 0) return nullptr;
    std::memset(px, 0x80, 64);
    return new BMCacheEntry(qnr, sub && *sub ? *sub : resolution_step(), 4, 4, px, 0);
  }
  std::vector<uint32_t> loads;
};

class GeobitmapLayer : public zgeo_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(init_render_globals(), 0u);
    const PackedGeoCoordinate c = zgeo_test::monaco_center();
    node15 = qnr_from_point(c, 15);
    node13 = qnr_from_point(c, 13);
    zgeo_fixtures::QNodeTree tree;
    std::vector<Bytes> images;
    for (const auto& rgb : kMosaicColours) images.push_back(solid_jpeg(512, rgb[0], rgb[1], rgb[2]));
    tree.node(node15).add(96, zgeo_fixtures::write_mosaic_package(512, 2, 2, images));
    tree.node(node15).add(98, zgeo_fixtures::write_single_tile_package(256, 256, solid_jpeg(256, 10, 200, 10)));
    tree.node(node13).add(27, zgeo_fixtures::write_single_tile_package(64, 64, wavelet_64()));
    ASSERT_EQ(init(manager, zgeo_test::header_body({{96, 15, 5, 0xFF}, {98, 15, 5, 0xFF}, {27, 13, 5, 0xFF}}), tree),
              0u);
  }
  void TearDown() override {
    release_render_globals();
    ManagerTest::TearDown();
  }
  void start(GMapRenderer& r, Canvas& canvas, uint32_t resolution) {
    ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
    r.set_center(zgeo_test::monaco_center());
    r.set_resolution(resolution);
    r.refresh_projection();
    ASSERT_EQ(r.collect_visible_qnodes(), 0u);
  }
  void start_tilted(GMapRenderer& r, Canvas& canvas, uint32_t resolution) {
    start(r, canvas, resolution);
    r.set_tilt(60);
    r.refresh_projection();
  }

  // Centres a map-type-1 view on the level-15 node and draws it with the
  // layer; answers the screen points at the middle of the node's quarters
  // (south-west, south-east, north-west, north-east).
  std::array<GfxPoint, 4> draw_node(GMapRenderer& r, Canvas& canvas, GRenderLayer_geobitmap& layer) {
    start(r, canvas, 0x800000);
    QnrTile tile;
    tile.set_qnr(node15);
    r.set_center(tile.center());
    r.set_map_type(1);
    r.refresh_projection();
    r.collect_visible_qnodes();
    layer.begin_draw(r, 96);
    layer.draw_qnode(r, 96, node15);
    layer.end_draw(r, 96);
    const GfxPoint tl = r.project_flat({tile.left, tile.bottom + 2 * tile.half_height});
    const GfxPoint br = r.project_flat({tile.left + 2 * tile.half_width, tile.bottom});
    const int32_t qx = (br.x - tl.x) / 4, qy = (br.y - tl.y) / 4;
    return {GfxPoint{tl.x + qx, br.y - qy}, GfxPoint{br.x - qx, br.y - qy}, GfxPoint{tl.x + qx, tl.y + qy},
            GfxPoint{br.x - qx, tl.y + qy}};
  }

  GMapDataManager manager;
  uint32_t node15 = 0, node13 = 0;
};

}  // namespace

TEST(GeobitmapFactory, CodesKindAndHybridFlag) {
  reset_process_state();
  GMapRenderer r;
  for (uint32_t code : {27u, 34u, 96u, 97u, 98u, 99u}) {
    ASSERT_NE(render_layer_maker(code), nullptr) << code;
    std::unique_ptr<GRenderLayer> layer(render_layer_maker(code)(code));
    auto* tiles = dynamic_cast<GRenderLayer_geobitmap*>(layer.get());
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(layer->get_kind(), uint32_t{kLayerKindBitmap});
    EXPECT_EQ(tiles->code(), code);
    // Code 27 alone leaves the flag alone.
    EXPECT_EQ(GRenderLayer_geobitmap::hybrid_images(), code != 27) << code;
  }
  reset_process_state();
  EXPECT_FALSE(GRenderLayer_geobitmap::hybrid_images());
}

TEST_F(GeobitmapLayer, ResolutionStepAndWaveletLevels) {
  Canvas canvas(64, 64);
  GMapRenderer r;
  start(r, canvas, 1 << 20);
  struct Case {
    uint32_t zoom;
    uint16_t step;
    uint32_t side;
  } cases[] = {{3, 2, 16}, {4, 1, 32}, {5, 1, 32}, {6, 0, 64}, {7, 0, 64}, {12, 0, 64}};
  for (const Case& c : cases) {
    GRenderLayer_geobitmap layer(27);
    r.set_resolution(r.zoom_level_to_scale(c.zoom));
    ASSERT_EQ(r.get_zoom_level(), c.zoom);
    layer.begin_draw(r, 27);
    EXPECT_EQ(layer.resolution_step(), c.step) << c.zoom;
    std::unique_ptr<BMCacheEntry> e(layer.load_offline_tile(node13, &manager, nullptr));
    ASSERT_TRUE(e) << c.zoom;
    EXPECT_EQ(e->width, c.side) << c.zoom;
    EXPECT_EQ(e->key_hi, c.step);  // tiles without a sub-index are keyed by the step
  }
}

TEST_F(GeobitmapLayer, MosaicSubTilesAndThePackageOfTheWholeNode) {
  Canvas canvas(64, 64);
  GMapRenderer r;
  start(r, canvas, 1 << 24);
  GRenderLayer_geobitmap layer(97);
  layer.begin_draw(r, 97);
  // Sub-index rows count from the south: row 0 is the picture's bottom row.
  struct Case {
    uint32_t sub;
    int colour;
  } cases[] = {{4 | 0 << 1 | 0, 2}, {4 | 0 << 1 | 1, 3}, {4 | 1 << 1 | 0, 0}, {4 | 1 << 1 | 1, 1}};
  GRenderLayer_geobitmap mosaic(96);
  mosaic.begin_draw(r, 96);
  for (const Case& c : cases) {
    std::unique_ptr<BMCacheEntry> e(mosaic.load_offline_tile(node15, &manager, &c.sub));
    ASSERT_TRUE(e) << c.sub;
    EXPECT_EQ(e->width, 512u);
    EXPECT_EQ(e->key_hi, c.sub);
    EXPECT_TRUE(near(reinterpret_cast<const uint32_t*>(e->pixels)[1000], kMosaicColours[c.colour])) << c.sub;
  }
  // The whole node of code 97 comes from package 98; 96 has no whole image.
  std::unique_ptr<BMCacheEntry> whole(layer.load_offline_tile(node15, &manager, nullptr));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, 256u);
  const uint32_t zero = 0;
  EXPECT_FALSE(std::unique_ptr<BMCacheEntry>(mosaic.load_offline_tile(node15, &manager, &zero)));
  // A node without the package gives nothing.
  const uint32_t sub = 4;
  EXPECT_FALSE(std::unique_ptr<BMCacheEntry>(mosaic.load_offline_tile(node15 + 1, &manager, &sub)));
}

TEST_F(GeobitmapLayer, LevelFifteenNodesDrawTheirSubTiles) {
  // The sub-indexes a frame centred on the level-15 node loads.
  auto drawn = [&](uint32_t resolution, int32_t side) {
    Canvas canvas(side, side);
    GMapRenderer r;
    start(r, canvas, resolution);
    QnrTile tile;
    tile.set_qnr(node15);
    r.set_center(tile.center());
    r.set_map_type(1);  // type 0 fades the tiles out at these scales
    r.refresh_projection();
    // Sets the visible box (nodes of the type's other layers are missing).
    r.collect_visible_qnodes();
    CountingLayer layer(96);
    layer.begin_draw(r, 96);
    layer.draw_qnode(r, 96, node15);
    return layer.loads;
  };
  struct Case {
    uint32_t resolution;
    int32_t canvas;
    std::set<uint32_t> want;
  } cases[] = {
      {0x400000, 1024, {0}},
      {0x800000, 1024, {4, 5, 6, 7}},
      {0x1FFFFFF, 2048, {4, 5, 6, 7}},
  };
  for (const Case& c : cases) {
    const std::vector<uint32_t> loads = drawn(c.resolution, c.canvas);
    EXPECT_EQ(std::set<uint32_t>(loads.begin(), loads.end()), c.want) << c.resolution;
  }
  // Above 0x1FFFFFF depth 3: every one of the 64 in a view larger than the
  // node, fewer where the view is smaller.
  const std::vector<uint32_t> all = drawn(0x2000000, 1200);
  EXPECT_EQ(all.size(), 64u);
  const std::vector<uint32_t> some = drawn(0x2000000, 300);
  EXPECT_GE(some.size(), 4u);
  EXPECT_LE(some.size(), 16u);
  for (uint32_t s : some) EXPECT_EQ(s >> 6, 1u) << s;
}

TEST_F(GeobitmapLayer, DrawsTilesAndTrimsTheCacheToTheFrame) {
  Canvas canvas(256, 256);
  GMapRenderer r;
  GRenderLayer_geobitmap layer(96);
  const std::array<GfxPoint, 4> q = draw_node(r, canvas, layer);
  EXPECT_EQ(layer.cached_tiles(), 4u);
  // The sub-tiles' colours where their quarters of the node are drawn: the
  // picture's top row (colours 0, 1) in the north.
  const int colour[4] = {2, 3, 0, 1};
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(canvas.at(q[i].x, q[i].y), kMosaicColours[colour[i]])) << i;

  // Four entries stay; from five on, the entries not drawn go.
  QnrTile tile;
  tile.set_qnr(node15);
  CountingLayer counting(96);
  counting.begin_draw(r, 96);
  for (uint32_t i = 0; i < 6; ++i) counting.draw_qnode(r, 96, qnr_from_point(tile.center(), 12) + i);
  counting.end_draw(r, 96);
  EXPECT_EQ(counting.cached_tiles(), 6u);
  counting.begin_draw(r, 96);
  counting.draw_qnode(r, 96, qnr_from_point(tile.center(), 12));
  counting.end_draw(r, 96);
  EXPECT_EQ(counting.cached_tiles(), 1u);
  EXPECT_EQ(counting.loads.size(), 6u);  // the drawn one came from the cache
  counting.release();
  EXPECT_EQ(counting.cached_tiles(), 0u);
}

TEST_F(GeobitmapLayer, NothingInTiltedViews) {
  Canvas canvas(128, 128);
  GMapRenderer r;
  start(r, canvas, 0x400000);
  r.set_tilt(40);
  CountingLayer layer(96);
  layer.begin_draw(r, 96);
  EXPECT_FALSE(layer.flat());
  layer.draw_qnode(r, 96, node15);
  EXPECT_TRUE(layer.loads.empty());
}

TEST_F(GeobitmapLayer, DiskCacheTileFiles) {
  Canvas canvas(64, 64);
  GMapRenderer r;
  start(r, canvas, 0x400000);
  // Code 34 has no offline package here: tiles come from the disk cache.
  GRenderLayer_geobitmap layer(34);
  layer.begin_draw(r, 34);
  const uint32_t qnr = qnr_from_point(zgeo_test::monaco_center(), 14);
  auto write = [&](uint32_t sub, const Bytes& bytes) {
    const std::u16string suffix = tile_file_suffix(sub);
    const GString path = manager.disk_cache().make_tile_path(qnr, suffix.c_str());
    std::string p;
    for (const char16_t* s = path.c_str(); *s; ++s) p += static_cast<char>(*s);
    std::filesystem::create_directories(std::filesystem::path(p).parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p;
  };
  write(0, zgeo_fixtures::write_marked_tile_file(solid_jpeg(64, 0, 0, 250)));
  std::unique_ptr<BMCacheEntry> e(layer.read_cached_tile(qnr, &manager, nullptr));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->width, 64u);
  EXPECT_TRUE(near(reinterpret_cast<const uint32_t*>(e->pixels)[100], kMosaicColours[2]));
  // A sub-tile's file has its own suffix.
  const uint32_t sub = 6;
  EXPECT_FALSE(std::unique_ptr<BMCacheEntry>(layer.read_cached_tile(qnr, &manager, &sub)));
  write(sub, zgeo_fixtures::write_marked_tile_file(solid_jpeg(32, 0, 250, 0)));
  std::unique_ptr<BMCacheEntry> s(layer.read_cached_tile(qnr, &manager, &sub));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 32u);
  // A file that does not decode gives no tile and stays.
  const std::string bad = write(0, Bytes(40, 0x5A));
  EXPECT_FALSE(std::unique_ptr<BMCacheEntry>(layer.read_cached_tile(qnr, &manager, nullptr)));
  EXPECT_TRUE(std::filesystem::exists(bad));
  // Offline and without a map server nothing is asked for.
  EXPECT_FALSE(layer.has_missing_tiles());
}

TEST_F(GeobitmapLayer, AbsentTilesAndFailedDownloads) {
  GRenderLayer_geobitmap layer(96);
  std::vector<TileKey>& missing = layer.missing_list();
  for (uint32_t i = 0; i < 257; ++i) missing.push_back({i, 0});
  EXPECT_FALSE(layer.complete_tile({5000, 4}, false, true, nullptr, 0));
  ASSERT_EQ(layer.missing_tiles().size(), 130u);
  EXPECT_EQ(layer.missing_tiles().front(), (TileKey{128, 0}));
  EXPECT_EQ(layer.missing_tiles().back(), (TileKey{5000, 4}));
  // A failure records nothing; bytes that do not decode are not kept.
  EXPECT_FALSE(layer.complete_tile({5001, 0}, false, false, nullptr, 0));
  Bytes junk(64, 7);
  EXPECT_FALSE(layer.complete_tile({5001, 0}, true, false, junk.data(), 64));
  EXPECT_EQ(layer.cached_tiles(), 0u);
  // A good reply is cached and marked for the disk cache.
  Bytes jpeg = solid_jpeg(16, 1, 2, 3);
  EXPECT_TRUE(layer.complete_tile({5002, 0}, true, false, jpeg.data(), static_cast<uint32_t>(jpeg.size())));
  EXPECT_EQ(layer.cached_tiles(), 1u);
  EXPECT_EQ(Bytes(jpeg.begin(), jpeg.begin() + 4), Bytes({'Z', 'G', 'T', 'C'}));
}

TEST_F(GeobitmapLayer, AbsentTilesShowThePlaceholder) {
  // Item 28 as zgeo-mkres writes it.
  files.dir.write("resource.db", zgeo_fixtures::write_map_resources(zgeo_fixtures::default_map_resources({})));
  ASSERT_EQ(ResourceFile::instance().open(files.dir.u16("resource.db").c_str()), 0u);
  Canvas canvas(256, 256);
  GMapRenderer r;
  GRenderLayer_geobitmap layer(96);
  ASSERT_TRUE(layer.has_placeholder_document());
  // Sub-tile 4 (the south-west quarter) is absent: the placeholder's grey
  // covers it while the other quarters show their images.
  layer.missing_list().push_back({node15, 4});
  const std::array<GfxPoint, 4> q = draw_node(r, canvas, layer);
  EXPECT_EQ(layer.cached_tiles(), 3u);
  const uint8_t grey[3] = {0xc8, 0xc8, 0xc0}, hatch[3] = {0xdc, 0xdc, 0xd4};
  const uint32_t p = canvas.at(q[0].x, q[0].y);
  EXPECT_TRUE(near(p, grey) || near(p, hatch)) << std::hex << p;
  EXPECT_TRUE(near(canvas.at(q[1].x, q[1].y), kMosaicColours[3]));

  // Rotated, the placeholder of its size class is made once and kept.
  std::unique_ptr<BMCacheEntry> small(layer.make_placeholder(128, 128));
  ASSERT_TRUE(small);
  EXPECT_EQ(small->format, uint32_t{kImageRgba});
  EXPECT_TRUE(near(reinterpret_cast<const uint32_t*>(small->pixels)[64 * 128 + 40], grey) ||
              near(reinterpret_cast<const uint32_t*>(small->pixels)[64 * 128 + 40], hatch));
}

// Nothing in the system sets the vector outline, the low-detail test or the
// frame list; direct calls do.
TEST_F(GeobitmapLayer, TiltedViewsDrawTheOutlineOverTheVisibleArea) {
  Canvas canvas(128, 128);
  GMapRenderer r;
  start_tilted(r, canvas, 0x400000);
  CountingLayer layer(96);
  static const char kOutline[] =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"10\" "
      "fill=\"#ff0000\"/></svg>";
  layer.begin_draw(r, 96);
  EXPECT_EQ(canvas.count_not(0xFF000000), 0) << "no outline, nothing drawn";
  layer.set_vector_outline(kOutline, sizeof kOutline - 1);
  layer.begin_draw(r, 96);
  EXPECT_FALSE(layer.flat());
  // The view's rectangle, tilted: it covers the bottom of the screen from
  // edge to edge and narrows towards the horizon.
  EXPECT_EQ(canvas.at(64, 120), 0xFF0000FFu);
  EXPECT_EQ(canvas.at(2, 120), 0xFF0000FFu);
  const int32_t red = canvas.count_not(0xFF000000);
  EXPECT_GT(red, 128 * 128 / 3);
  EXPECT_LT(red, 128 * 128);
  layer.draw_qnode(r, 96, node15);
  EXPECT_TRUE(layer.loads.empty()) << "still no tiles in tilted views";
  // Flat, the outline is not drawn over the view.
  Canvas flat_canvas(128, 128);
  GMapRenderer flat;
  start(flat, flat_canvas, 0x400000);
  layer.begin_draw(flat, 96);
  EXPECT_EQ(flat_canvas.count_not(0xFF000000), 0);
}

TEST_F(GeobitmapLayer, LowDetailDecodesThreeBytePixelsAndDrawsTiltedViews) {
  Canvas canvas(128, 128);
  GMapRenderer r;
  start_tilted(r, canvas, 0x800000);
  GRenderLayer_geobitmap layer(96);
  layer.add_frame_record({1, 2, 3, 4, 5});
  ASSERT_EQ(layer.frame_list().size(), 1u);
  layer.set_low_detail(true);
  layer.begin_draw(r, 96);
  EXPECT_TRUE(layer.frame_list().empty()) << "emptied at the frame start";
  EXPECT_TRUE(layer.compact());
  EXPECT_TRUE(layer.flat());
  const uint32_t sub = 4;
  BMCacheEntry* tile = layer.get_tile(node15, &manager, &sub);
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->format, uint32_t{kImageRgb24});
  layer.set_low_detail(false);
  layer.begin_draw(r, 96);
  EXPECT_FALSE(layer.compact());
  EXPECT_FALSE(layer.flat());
}
