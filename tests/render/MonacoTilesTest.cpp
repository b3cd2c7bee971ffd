// Image tiles of the converted Monaco extract: tiles drawn by zgeo-tiles
// from the container, downloaded from the loopback tile hosts in map types
// 1 and 2, kept in the disk cache and drawn again from it with downloads
// off, and the same pictures from the offline mosaics zgeo-osm2cdt --tiles
// put into the container.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"
#include "render/layers/tiles/ImageTileRequests.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"
#include "support/TileFolderHost.h"

namespace {

using zgeo_render::FrameOptions;
using zgeo_render::Image;
using zgeo_render::MapFrame;

const std::string kGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";

#define ZGEO_REQUIRE_TILE_DATA()                                                                         \
  do {                                                                                                   \
    ZGEO_REQUIRE_RENDER_DATA();                                                                          \
    if (!std::filesystem::is_directory(zgeo_test::monaco_tile_folder()) ||                              \
        !std::filesystem::is_regular_file(zgeo_test::monaco_tiled_container()))                         \
      GTEST_SKIP() << "no Monaco image tiles in " ZGEO_RENDER_DATA_DIR " (run through ctest)";          \
  } while (0)

FrameOptions tile_options(int32_t api_type, double mpp) {
  FrameOptions o = zgeo_test::monaco_options();
  o.api_map_type = api_type;
  o.resolution = zgeo_render::resolution_for_metres_per_pixel(mpp);
  return o;
}

// Whether a frame still waits for map data or image tiles.
bool waiting(zcore::GMapRenderer& r) {
  if (!r.missing_qnodes().empty()) return true;
  for (uint16_t code : {34, 96, 97, 98, 99}) {
    auto* layer = dynamic_cast<zcore::GRenderLayer_geobitmap*>(r.get_layer(code));
    if (layer && layer->has_missing_tiles()) return true;
  }
  return false;
}

struct Drawn {
  Image image;
  uint32_t tiles_asked = 0;
  uint32_t frames = 0;
};

// Draws frames until nothing is missing, polling the downloads between
// them; the last frame's image.
Drawn draw_until_complete(MapFrame& frame, zgeo_test::LoopbackHttpServer* server) {
  Drawn out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  frame.draw();
  ++out.frames;
  while (waiting(frame.renderer()) && std::chrono::steady_clock::now() < end) {
    for (int i = 0; i < 20; ++i) {
      frame.manager().poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    zcore::request_missing_image_tiles(frame.renderer());
    frame.draw();
    ++out.frames;
  }
  EXPECT_FALSE(waiting(frame.renderer())) << "still waiting after " << out.frames << " frames";
  frame.draw();
  out.image = frame.image();
  if (server) {
    for (const zgeo_test::HttpRequestRecord& request : server->requests())
      out.tiles_asked += request.target.rfind("/jpg/", 0) == 0;
  }
  return out;
}

Drawn draw_online(FrameOptions o, const std::string& cache_root) {
  zgeo_test::LoopbackHttpServer server;
  EXPECT_TRUE(server.ok());
  zgeo_test::serve_tile_folder(server, zgeo_test::monaco_tile_folder(), o.map);
  zgeo_test::write_known_version(cache_root);
  o.map_server = "localhost:" + std::to_string(server.port());
  o.image_tile_host = "t%03x.localhost:" + std::to_string(server.port());
  o.cache_root = cache_root;
  MapFrame frame;
  std::string error;
  EXPECT_TRUE(frame.open(o, &error)) << error;
  Drawn drawn = draw_until_complete(frame, &server);
  server.set_responder(nullptr);
  return drawn;
}

Image draw_offline(FrameOptions o, const std::string& cache_root = "") {
  o.cache_root = cache_root;
  MapFrame frame;
  std::string error;
  EXPECT_TRUE(frame.open(o, &error)) << error;
  return draw_until_complete(frame, nullptr).image;
}

TEST(MonacoTiles, DownloadedTilesInMapTypesOneAndTwo) {
  ZGEO_REQUIRE_TILE_DATA();
  struct Case {
    const char* golden;
    int32_t api_type;
    double mpp;
  } cases[] = {{"monaco_tiles_type1_4m5", 2, 4.5}, {"monaco_tiles_type1_1m", 2, 1.0}, {"monaco_tiles_type2_4m5", 3, 4.5}};
  for (const Case& c : cases) {
    zgeo_test::TempDir cache;
    const Drawn drawn = draw_online(tile_options(c.api_type, c.mpp), cache.path("cache"));
    EXPECT_GT(drawn.tiles_asked, 0u) << c.golden;
    EXPECT_GT(drawn.frames, 1u) << c.golden << ": the tiles arrive after the first frame";
    // Map type 2's roads blend into the tiles at their anti-aliased edges,
    // which differ by a few levels from run to run.
    EXPECT_TRUE(zgeo_test::matches_golden(drawn.image, kGoldenDir, c.golden, c.api_type == 3 ? 4 : 0)) << c.golden;
  }
}

TEST(MonacoTiles, TheDiskCacheAndTheOfflineMosaicsDrawTheDownloadedFrame) {
  ZGEO_REQUIRE_TILE_DATA();
  for (double mpp : {1.0, 2.0}) {
    zgeo_test::TempDir cache;
    const FrameOptions o = tile_options(2, mpp);
    const Drawn downloaded = draw_online(o, cache.path("cache"));
    // A new model with downloads off draws the tiles kept in the cache.
    EXPECT_TRUE(zgeo_test::images_match(draw_offline(o, cache.path("cache")), downloaded.image, 0,
                                        "monaco_tiles_from_cache"))
        << mpp;
    // The container with the offline packages draws the same pictures
    // (96's 8 x 8 mosaics at 1 m per pixel, 97's 2 x 2 at 2 m per pixel).
    FrameOptions tiled = o;
    tiled.map = zgeo_test::monaco_tiled_container();
    const Image offline = draw_offline(tiled);
    EXPECT_TRUE(zgeo_test::images_match(offline, downloaded.image, 0, "monaco_tiles_offline")) << mpp;
    if (mpp == 1.0) {
      EXPECT_TRUE(zgeo_test::matches_golden(offline, kGoldenDir, "monaco_tiles_type1_mosaics"));
    }
  }
}

}  // namespace
