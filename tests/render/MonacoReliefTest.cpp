// The converted Monaco extract in map type 3 (the API's relief type) over
// elevation archives zgeo-tiles made from the SRTM heights, downloaded
// from the loopback elevation host, by day and by night.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "render/layers/relief/GRenderLayer_ElevationMap.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"
#include "support/TileFolderHost.h"
#include "tiles/ElevationTiles.h"

namespace {

using zgeo_render::FrameOptions;
using zgeo_render::MapFrame;

const std::string kGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";
const std::string kMonacoHgt = std::string(ZGEO_SHARED_DATA_DIR) + "/elevation/N43E007.hgt.zip";

bool waiting(zcore::GMapRenderer& r) {
  if (!r.missing_qnodes().empty()) return true;
  for (uint16_t code : {92, 93, 94}) {
    auto* layer = dynamic_cast<zcore::GRenderLayer_ElevationMap*>(r.get_layer(code));
    if (layer && layer->has_missing_tiles()) return true;
  }
  return false;
}

TEST(MonacoRelief, MapTypeThreeByDayAndNight) {
  ZGEO_REQUIRE_RENDER_DATA();
  if (!std::filesystem::exists(kMonacoHgt)) GTEST_SKIP() << kMonacoHgt << " is absent";
  zgeo_test::TempDir dir;
  zgeo_tiles::ElevationOptions elevation;
  elevation.hgt = {kMonacoHgt};
  elevation.west = 7.30, elevation.south = 43.65, elevation.east = 7.55, elevation.north = 43.85;
  elevation.out = dir.path("dem");
  ASSERT_GT(zgeo_tiles::write_elevation_tiles(elevation), 0u);
  for (bool night : {false, true}) {
    zgeo_test::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    FrameOptions o = zgeo_test::monaco_options();
    o.api_map_type = 4;
    o.night = night;
    o.resolution = zgeo_render::resolution_for_metres_per_pixel(4.5);
    zgeo_test::serve_tile_folder(server, elevation.out, o.map);
    const std::string cache = dir.path(night ? "cache-night" : "cache-day");
    zgeo_test::write_known_version(cache);
    o.map_server = "localhost:" + std::to_string(server.port());
    o.cache_root = cache;
    MapFrame frame;
    std::string error;
    ASSERT_TRUE(frame.open(o, &error)) << error;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    frame.draw();
    while (waiting(frame.renderer()) && std::chrono::steady_clock::now() < end) {
      for (int i = 0; i < 20; ++i) {
        frame.manager().poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      frame.draw();
    }
    EXPECT_FALSE(waiting(frame.renderer()));
    frame.draw();
    uint32_t asked = 0;
    for (const zgeo_test::HttpRequestRecord& request : server.requests())
      asked += request.target.rfind("/data/bitmaps/nasa/dem/", 0) == 0;
    EXPECT_GT(asked, 0u);
    server.set_responder(nullptr);
    const char* golden = night ? "monaco_relief_night" : "monaco_relief_day";
    EXPECT_TRUE(zgeo_test::matches_golden(frame.image(), kGoldenDir, golden, 0)) << golden;
  }
}

}  // namespace
