// The converted Monaco extract in map type 3 (the API's relief type) over
// elevation archives zgeo-tiles made from the SRTM heights, downloaded
// from the loopback elevation host, by day and by night; and the offline
// relief package that the container converted with --tiles holds, at QNode
// zooms 5, 6 and 7.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/core/ProcessState.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/store/GPackageRef.h"
#include "render/GMapRenderer.h"
#include "render/RenderDataSupport.h"
#include "render/layers/relief/GRenderLayer_ElevationMap.h"
#include "render/layers/tiles/OfflineTilePackage.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"
#include "support/TileFolderHost.h"
#include "tiles/ElevationTiles.h"
#include "tiles/TileSet.h"

namespace {

using zgeo_render::FrameOptions;
using zgeo_render::MapFrame;

const std::string kGoldenDir = std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden";
const std::string kMonacoHgt = std::string(ZGEO_SHARED_DATA_DIR) + "/elevation/N43E007.hgt.zip";

// True while map nodes are missing or one of the layers 92 to 94 lacks elevation tiles. A code
// whose layer is absent or of another class gives a null cast and counts as not waiting, so a
// frame without relief layers can also report that it is complete.
bool waiting(zcore::GMapRenderer& r) {
  if (!r.missing_qnodes().empty()) return true;
  for (uint16_t code : {92, 93, 94}) {
    auto* layer = dynamic_cast<zcore::GRenderLayer_ElevationMap*>(r.get_layer(code));
    if (layer && layer->has_missing_tiles()) return true;
  }
  return false;
}

TEST(MonacoRelief, MapTypeThreeByDayAndNight) {
  // The macro expands to GTEST_SKIP, which returns from the enclosing function, so it has to stand
  // in the test body itself.
  ZGEO_REQUIRE_RENDER_DATA();
  if (!std::filesystem::exists(kMonacoHgt)) GTEST_SKIP() << kMonacoHgt << " is absent";
  zgeo_test::TempDir dir;
  zgeo_tiles::ElevationOptions elevation;
  elevation.hgt = {kMonacoHgt};
  elevation.west = 7.30, elevation.south = 43.65, elevation.east = 7.55, elevation.north = 43.85;
  elevation.out = dir.path("dem");
  ASSERT_GT(zgeo_tiles::write_elevation_tiles(elevation), 0u);
  // Both passes read the one tile folder written above, but each has its own server, request log
  // and cache folder. The night pass therefore has to download its tiles again instead of finding
  // those of the day pass.
  for (bool night : {false, true}) {
    zgeo_test::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    FrameOptions o = zgeo_test::monaco_options();
    // The API numbers its map types one above the renderer's: 4 here is map type 3.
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
    // Each round polls the downloads 20 times, about a millisecond apart, and then redraws. The
    // deadline of 60 seconds keeps a tile that never arrives from hanging the test; the check
    // after the loop turns that timeout into a failure.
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
    // rfind with position 0 matches only at the start of the target, so this counts the requests
    // for elevation tiles and leaves out map data.
    for (const zgeo_test::HttpRequestRecord& request : server.requests())
      asked += request.target.rfind("/data/bitmaps/nasa/dem/", 0) == 0;
    EXPECT_GT(asked, 0u);
    server.set_responder(nullptr);
    const char* golden = night ? "monaco_relief_night" : "monaco_relief_day";
    EXPECT_TRUE(zgeo_test::matches_golden(frame.image(), kGoldenDir, golden, 0)) << golden;
  }
}

TEST(MonacoRelief, OfflineReliefPackageAtZoomsFiveToSeven) {
  ZGEO_REQUIRE_RENDER_DATA();
  const std::string relief = zgeo_test::monaco_relief_folder();
  if (!std::filesystem::is_directory(relief) || !std::filesystem::is_regular_file(zgeo_test::monaco_tiled_container()))
    GTEST_SKIP() << "no Monaco relief tiles in " ZGEO_RENDER_DATA_DIR " (run through ctest with the SRTM heights)";
  // The image layers of other map types turn the process-wide hybrid flag
  // on, which would draw the relief without its fade.
  zcore::reset_process_state();
  for (uint32_t zoom : {5u, 6u, 7u}) {
    FrameOptions o = zgeo_test::monaco_options();
    o.map = zgeo_test::monaco_tiled_container();
    o.api_map_type = 4;
    // Zoom 5 gives 1 << 15 = 32768, zoom 6 gives 65536 and zoom 7 gives 131072. The zoom check
    // after the draw confirms the mapping.
    o.resolution = 1u << (zoom + 10);  // the coarsest resolution of the QNode zoom
    MapFrame frame;
    std::string error;
    ASSERT_TRUE(frame.open(o, &error)) << error;
    if (zoom == 5) {
      // The container holds the relief tile unchanged, at level 9.
      EXPECT_EQ(frame.manager().package_level(27, false), 9u);
      const uint32_t qnr = zgeo_tiles::tiles_in_box(7.39, 43.72, 7.46, 43.76, 9).front();
      std::ifstream in(relief + "/" + zgeo_tiles::tile_image_path({qnr, 0}), std::ios::binary);
      // The extra parentheses around the first iterator keep the line from being parsed as a
      // function declaration.
      const std::vector<uint8_t> jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      zcore::GPackageRef ref;
      ASSERT_EQ(frame.manager().get_package(qnr, 27, ref), zcore::kOk);
      zcore::OfflineTileImage image;
      ASSERT_TRUE(zcore::locate_offline_tile(ref.data(), ref.size(), 0, image));
      EXPECT_EQ(std::vector<uint8_t>(image.data, image.data + image.size), jpeg);
    }
    // One draw is enough, with no polling loop, because the relief comes from the container and
    // not from a download.
    frame.draw();
    EXPECT_EQ(frame.renderer().qnode_zoom_level(), zoom);
    const zgeo_render::Image drawn = frame.image();
    // Without the package the same view lacks the relief.
    o.map = zgeo_test::monaco_container();
    MapFrame plain;
    ASSERT_TRUE(plain.open(o, &error)) << error;
    plain.draw();
    // Only the container differs between the two frames, so equal pixels would mean the package
    // added nothing. This catches a golden that was itself recorded without relief.
    EXPECT_NE(plain.image().pixels, drawn.pixels) << zoom;
    const std::string golden = "monaco_relief_package_z" + std::to_string(zoom);
    EXPECT_TRUE(zgeo_test::matches_golden(drawn, kGoldenDir, golden, 0)) << golden;
  }
}

}  // namespace
