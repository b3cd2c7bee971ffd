// The converted Monaco extract in map type 3 (4.5 m per pixel, 1024 x 768)
// over elevation archives made by zgeo-tiles elevation from the SRTM
// heights: a frame with every elevation tile in the layers' bitmap caches
// (warm) and one unzipping and shading them all from the disk cache (cold),
// beside the same frame without the elevation layers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>

#include "MonacoBenchData.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RenderTables.h"
#include "render/layers/relief/GRenderLayer_ElevationMap.h"
#include "support/TileFolderHost.h"
#include "tiles/ElevationTiles.h"

namespace {

// The elevation layers: waiting checks them, the cold run releases them and the reference run
// leaves them out.
constexpr uint16_t kElevationCodes[] = {92, 93, 94};

zgeo_render::FrameOptions type3() {
  zgeo_render::FrameOptions o = zgeo_bench::monaco().options(4.5, 0);
  // This option counts one higher than draw_order_of: 4 here goes with 3 there.
  o.api_map_type = 4;
  return o;
}

// Asked after a draw: true while map nodes or elevation tiles are still missing. A code without an
// elevation layer in the frame is passed over.
bool waiting(zcore::GMapRenderer& r) {
  if (!r.missing_qnodes().empty()) return true;
  for (uint16_t code : kElevationCodes) {
    auto* layer = dynamic_cast<zcore::GRenderLayer_ElevationMap*>(r.get_layer(code));
    if (layer && layer->has_missing_tiles()) return true;
  }
  return false;
}

// A disk cache holding the view's elevation tiles, downloaded once from the
// loopback elevation host.
struct CachedRelief {
  // An early return leaves ready false, and the relief benchmarks then skip instead of timing a
  // frame with no relief.
  CachedRelief() {
    const zgeo_bench::MonacoData& m = zgeo_bench::monaco();
    const std::string hgt = std::string(ZGEO_SHARED_DATA_DIR) + "/elevation/N43E007.hgt.zip";
    if (!m.ready || !std::filesystem::exists(hgt)) return;
    zgeo_tiles::ElevationOptions e;
    e.hgt = {hgt};
    // The box must stay inside the one height file, which covers 43 to 44 degrees north and 7 to 8
    // east.
    e.west = 7.30, e.south = 43.65, e.east = 7.55, e.north = 43.85;
    e.out = m.dir + "/dem";
    // Clears tiles of an earlier run, so that the host serves just what is written now.
    std::filesystem::remove_all(e.out);
    if (zgeo_tiles::write_elevation_tiles(e) == 0) return;
    root = m.dir + "/relief-cache";
    // Declared before the frame, so the server is still there when the frame is destroyed.
    zgeo_test::LoopbackHttpServer server;
    zgeo_test::serve_tile_folder(server, e.out, m.dir + "/monaco.cdt");
    zgeo_test::write_known_version(root);
    zgeo_render::FrameOptions o = type3();
    o.map_server = "localhost:" + std::to_string(server.port());
    o.cache_root = root;
    zgeo_render::MapFrame frame;
    std::string error;
    if (!frame.open(o, &error)) return;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    frame.draw();
    // Polling moves the downloads on, and the next draw shows what is still missing. The deadline
    // keeps a tile that never arrives from hanging the run.
    while (waiting(frame.renderer()) && std::chrono::steady_clock::now() < end) {
      frame.manager().poll();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      frame.draw();
    }
    // Asked again because the loop may also have ended at the deadline.
    ready = !waiting(frame.renderer());
    server.set_responder(nullptr);
  }
  std::string root;
  bool ready = false;
};

// The download happens at the first call, outside the timed loops, and serves the warm and the
// cold run alike.
const CachedRelief& cached_relief() {
  static const CachedRelief data;
  return data;
}

void monaco_type3_frame(benchmark::State& state, bool cold) {
  if (!cached_relief().ready) return state.SkipWithError("no Monaco elevation tiles");
  zgeo_render::FrameOptions o = type3();
  o.cache_root = cached_relief().root;
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(o, &error)) return state.SkipWithError(error.c_str());
  frame.draw();
  // Checked after one untimed draw, which also fills the bitmap caches for the warm run. A missing
  // tile would make the frame look cheaper than it is.
  if (waiting(frame.renderer())) return state.SkipWithError("elevation tiles missing from the disk cache");
  for (auto _ : state) {
    if (cold) {
      // Releasing is inside the timed loop, so its cost counts as part of the cold frame. The
      // other layers keep what they have loaded, which leaves the elevation tiles as the
      // difference from the warm run.
      for (uint16_t code : kElevationCodes)
        if (auto* layer = dynamic_cast<zcore::GRenderLayer_ElevationMap*>(frame.renderer().get_layer(code)))
          layer->release();
    }
    frame.draw();
  }
}

void BM_MonacoType3Warm(benchmark::State& state) { monaco_type3_frame(state, false); }
BENCHMARK(BM_MonacoType3Warm)->Unit(benchmark::kMillisecond);

void BM_MonacoType3Cold(benchmark::State& state) { monaco_type3_frame(state, true); }
BENCHMARK(BM_MonacoType3Cold)->Unit(benchmark::kMillisecond);

// Reference: map type 3's draw order without the elevation layers.
void BM_MonacoType3WithoutRelief(benchmark::State& state) {
  if (!zgeo_bench::monaco().ready) return state.SkipWithError("no Monaco data");
  zgeo_render::FrameOptions o = type3();
  // The list ends at kEndOfList. Copying the remaining ids in sequence keeps the draw order, so
  // the frame differs by the elevation layers alone.
  for (const uint16_t* id = zcore::draw_order_of(3); *id != zcore::kEndOfList; ++id) {
    if (std::find(std::begin(kElevationCodes), std::end(kElevationCodes), *id) == std::end(kElevationCodes))
      o.layers.push_back(*id);
  }
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(o, &error)) return state.SkipWithError(error.c_str());
  // Loads the map data before timing starts, as in the relief runs.
  frame.draw();
  for (auto _ : state) frame.draw();
}
BENCHMARK(BM_MonacoType3WithoutRelief)->Unit(benchmark::kMillisecond);

}  // namespace
