// Frames of the converted Monaco extract at 1024 x 768 with the area
// layers under the roads (background, blocks, buildings, water, roads and
// the street pass), single-threaded, warm (the same view again) and cold
// (the first frame after the map data is opened), at 4.5 and 1 m per
// pixel. Reference in the same run: the roads-only frame of the same view,
// warm and cold. Counters of the area frames: area polygons of the visible
// QNodes' packages and their points (all projected; filled when visible).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "mapdata/store/GMapDataManager.h"
#include "render/AreaFrameLayers.h"
#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/RoadFrameLayers.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/areas/AreaPackage.h"
#include "MonacoBenchData.h"

namespace {

using zgeo_bench::monaco;

// Arguments: metres per pixel x 10, 1 with the area layers (0: roads only).
bool open_frame(benchmark::State& state, zgeo_render::MapFrame& frame) {
  return zgeo_bench::open_monaco_frame(
      state, frame, 0, state.range(1) ? zgeo_render::area_frame_layers(true) : zgeo_render::road_frame_layers());
}

zcore::AreaKind kind_of(uint16_t code) {
  if (code == 72 || code == 77 || code == 78) return zcore::AreaKind::kBuildings;
  if (code == 4 || code == 16 || code == 36 || code == 64) return zcore::AreaKind::kWaterAreas;
  return zcore::AreaKind::kBlocks;
}

// The polygons and points of the area packages the frame's visible area
// layers read (the QNode lists of the same view).
void count_polygons(benchmark::State& state, zcore::GMapRenderer& r) {
  if (!state.range(1)) return;
  r.collect_visible_qnodes();
  double polygons = 0, points = 0;
  std::vector<zcore::PackedGeoCoordinate> buffer(256);
  for (const uint16_t* id = r.draw_order(); *id != zcore::kEndOfList; ++id) {
    if ((*id & 0xC000) != 0 || *id >= 100 || !zgeo_render::is_area_layer(*id)) continue;
    zcore::GRenderLayer* layer = r.get_layer(*id);
    if (!layer || !layer->is_visible(r)) continue;
    const zcore::GVector<uint32_t>* list = r.qnodes_of_level(r.data_level_of(*id));
    if (!list) continue;
    for (uint32_t q : *list) {
      zcore::AreaPackage p;
      if (!p.open(r, q, *id)) continue;
      p.walk(kind_of(*id), buffer.data(), 256, [&](uint32_t, const zcore::PackedGeoCoordinate*, uint32_t n) {
        ++polygons;
        points += n;
      });
    }
  }
  state.counters["polygons"] = polygons;
  state.counters["points"] = points;
}

void BM_FrameWarm(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_frame(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  r.draw();
  for (auto _ : state) benchmark::DoNotOptimize(r.draw());
  count_polygons(state, r);
}
BENCHMARK(BM_FrameWarm)->ArgNames({"dm_per_px", "areas"})->Args({45, 0})->Args({45, 1})->Args({10, 0})->Args({10, 1})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FrameCold(benchmark::State& state) {
  if (!monaco().ready) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  for (auto _ : state) {
    state.PauseTiming();
    auto frame = std::make_unique<zgeo_render::MapFrame>();
    if (!open_frame(state, *frame)) return;
    state.ResumeTiming();
    frame->renderer().draw();
    state.PauseTiming();
    if (state.iterations() == 1) count_polygons(state, frame->renderer());
    frame.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameCold)->ArgNames({"dm_per_px", "areas"})->Args({45, 0})->Args({45, 1})->Args({10, 0})->Args({10, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
