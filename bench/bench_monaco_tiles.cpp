// Image tiles of the converted Monaco extract in map type 1 (4.5 m per
// pixel, 1024 x 768), the tiles drawn by zgeo-tiles from the same container:
// a frame with every tile decoded in the layers' bitmap caches (warm) and
// one decoding them all from the disk cache (cold), beside the same frame
// without the image-tile layers; and the time from a view change to the
// last tile drawn when the tiles come from the loopback tile hosts, beside
// the same change with the tiles already in the disk cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <filesystem>
#include <string>
#include <thread>

#include "MonacoBenchData.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/RenderTables.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"
#include "render/layers/tiles/ImageTileRequests.h"
#include "support/TileFolderHost.h"
#include "tiles/TileSet.h"

namespace {

namespace fs = std::filesystem;
constexpr uint16_t kTileCodes[] = {34, 96, 97, 98, 99};

// The tiles of the benchmark views (levels 14 and 16), drawn once.
struct TileData {
  TileData() {
    const zgeo_bench::MonacoData& m = zgeo_bench::monaco();
    if (!m.ready) return;
    tiles = m.dir + "/tiles";
    zgeo_tiles::ImageOptions o;
    o.map = m.dir + "/monaco.cdt";
    o.resources = m.dir + "/resource.db";
    o.fonts = m.dir;
    o.west = 7.39, o.south = 43.715, o.east = 7.46, o.north = 43.76;
    o.levels = {14, 16};
    o.out = tiles;
    ready = zgeo_tiles::write_tile_images(o) > 0;
  }
  std::string tiles;
  bool ready = false;
};

const TileData& tile_data() {
  static const TileData data;
  return data;
}

zgeo_render::FrameOptions type1(double mpp) {
  zgeo_render::FrameOptions o = zgeo_bench::monaco().options(mpp, 0);
  o.api_map_type = 2;
  return o;
}

bool waiting(zcore::GMapRenderer& r) {
  if (!r.missing_qnodes().empty()) return true;
  for (uint16_t code : kTileCodes) {
    auto* layer = dynamic_cast<zcore::GRenderLayer_geobitmap*>(r.get_layer(code));
    if (layer && layer->has_missing_tiles()) return true;
  }
  return false;
}

// Draws until no tile or node is missing; false after 30 s.
bool draw_until_complete(zgeo_render::MapFrame& frame) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  frame.draw();
  while (waiting(frame.renderer())) {
    if (std::chrono::steady_clock::now() > end) return false;
    frame.manager().poll();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    zcore::request_missing_image_tiles(frame.renderer());
    frame.draw();
  }
  return true;
}

void release_bitmaps(zcore::GMapRenderer& r) {
  for (uint16_t code : kTileCodes) {
    if (auto* layer = dynamic_cast<zcore::GRenderLayer_geobitmap*>(r.get_layer(code))) layer->release();
  }
}

void remove_tile_files(const std::string& root) {
  std::error_code ignored;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root, ignored)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.size() > 6 && name.compare(name.size() - 6, 6, "_s.cdt") == 0)
      fs::remove(e.path(), ignored);
  }
}

// A disk cache holding the tiles of the view, downloaded once.
struct CachedTiles {
  CachedTiles() {
    if (!tile_data().ready) return;
    root = zgeo_bench::monaco().dir + "/cache";
    zgeo_test::LoopbackHttpServer server;
    zgeo_test::serve_tile_folder(server, tile_data().tiles, zgeo_bench::monaco().dir + "/monaco.cdt");
    zgeo_test::write_known_version(root);
    zgeo_render::FrameOptions o = type1(4.5);
    o.map_server = "localhost:" + std::to_string(server.port());
    o.image_tile_host = "t%03x.localhost:" + std::to_string(server.port());
    o.cache_root = root;
    zgeo_render::MapFrame frame;
    std::string error;
    ready = frame.open(o, &error) && draw_until_complete(frame);
    server.set_responder(nullptr);
  }
  std::string root;
  bool ready = false;
};

const CachedTiles& cached_tiles() {
  static const CachedTiles data;
  return data;
}

// The frame from the disk cache with downloads off; cold: every decoded
// bitmap dropped before each frame.
void monaco_type1_frame(benchmark::State& state, bool cold) {
  if (!cached_tiles().ready) return state.SkipWithError("no Monaco tiles");
  zgeo_render::FrameOptions o = type1(4.5);
  o.cache_root = cached_tiles().root;
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(o, &error)) return state.SkipWithError(error.c_str());
  frame.draw();
  if (waiting(frame.renderer())) return state.SkipWithError("tiles missing from the disk cache");
  for (auto _ : state) {
    if (cold) release_bitmaps(frame.renderer());
    frame.draw();
  }
}

void BM_MonacoType1Warm(benchmark::State& state) { monaco_type1_frame(state, false); }
BENCHMARK(BM_MonacoType1Warm)->Unit(benchmark::kMillisecond);

void BM_MonacoType1Cold(benchmark::State& state) { monaco_type1_frame(state, true); }
BENCHMARK(BM_MonacoType1Cold)->Unit(benchmark::kMillisecond);

// Reference: map type 1's draw order without the image-tile layers.
void BM_MonacoType1WithoutTiles(benchmark::State& state) {
  if (!cached_tiles().ready) return state.SkipWithError("no Monaco tiles");
  zgeo_render::FrameOptions o = type1(4.5);
  for (const uint16_t* id = zcore::draw_order_of(1); *id != zcore::kEndOfList; ++id) {
    if (std::find(std::begin(kTileCodes), std::end(kTileCodes), *id) == std::end(kTileCodes)) o.layers.push_back(*id);
  }
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(o, &error)) return state.SkipWithError(error.c_str());
  frame.draw();
  for (auto _ : state) frame.draw();
}
BENCHMARK(BM_MonacoType1WithoutTiles)->Unit(benchmark::kMillisecond);

// From setting a new centre to the frame that draws the view's last tile,
// alternating between two views some 1.4 km apart;
// downloaded: the tile files are removed first, so every tile comes over
// loopback; else they come from the disk cache.
void view_change(benchmark::State& state, bool download) {
  if (!tile_data().ready) return state.SkipWithError("no Monaco tiles");
  const std::string root = zgeo_bench::monaco().dir + (download ? "/view-download" : "/view-cache");
  zgeo_test::LoopbackHttpServer server;
  zgeo_test::serve_tile_folder(server, tile_data().tiles, zgeo_bench::monaco().dir + "/monaco.cdt");
  zgeo_test::write_known_version(root);
  // 2 m per pixel: code 97 draws the level-16 sub-tiles of level-15 nodes.
  zgeo_render::FrameOptions o = type1(2.0);
  o.width = 512, o.height = 384;
  o.map_server = "localhost:" + std::to_string(server.port());
  o.image_tile_host = "t%03x.localhost:" + std::to_string(server.port());
  o.cache_root = root;
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(o, &error)) return state.SkipWithError(error.c_str());
  const zcore::PackedGeoCoordinate views[2] = {
      zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(43.7384, 7.4246)),
      zcore::PackedGeoCoordinate::from_packed(zcore::packed_from_degrees(43.7320, 7.4100))};
  // Both views once, so their map nodes and (from the cache) tiles are known.
  for (const auto& v : views) {
    frame.renderer().set_center(v);
    if (!draw_until_complete(frame)) return state.SkipWithError("tiles did not arrive");
  }
  uint32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    release_bitmaps(frame.renderer());
    if (download) remove_tile_files(root);
    state.ResumeTiming();
    frame.renderer().set_center(views[i++ & 1]);
    if (!draw_until_complete(frame)) return state.SkipWithError("tiles did not arrive");
  }
  server.set_responder(nullptr);
}

void BM_ViewChangeToLastTileDownloaded(benchmark::State& state) { view_change(state, true); }
BENCHMARK(BM_ViewChangeToLastTileDownloaded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ViewChangeToLastTileFromDiskCache(benchmark::State& state) { view_change(state, false); }
BENCHMARK(BM_ViewChangeToLastTileFromDiskCache)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
