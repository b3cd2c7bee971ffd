// Frames of the converted Monaco extract at 1024 x 768 with the layers that
// outline and name the map (boundaries, city names with their dots, park
// and block labels) over the areas and roads, warm, at 4.5 m and 15 m per
// pixel, with the place layers' glyphs drawn and names placed and skipped
// per frame. Reference in the same run: the area frame with its roads on
// the same view.
#include <benchmark/benchmark.h>

#include <string>

#include "render/AreaFrameLayers.h"
#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/PlaceFrameLayers.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "MonacoBenchData.h"

namespace {

using zgeo_bench::monaco;

// Arguments: metres per pixel x 10, 1 with the place layers (0: the area
// frame with roads).
void BM_PlacesFrameWarm(benchmark::State& state) {
  if (!monaco().ready) return state.SkipWithError("no shared data (monaco.osm.pbf)");
  zgeo_render::FrameOptions o = monaco().options(static_cast<double>(state.range(0)) / 10.0, 0);
  o.layers = state.range(1) ? zgeo_render::place_frame_layers() : zgeo_render::area_frame_layers(true);
  zgeo_render::MapFrame frame;
  std::string error;
  if (!frame.open(o, &error)) return state.SkipWithError(error.c_str());
  zcore::GMapRenderer& r = frame.renderer();
  r.draw();
  const zcore::RoadLabelStats before = zcore::road_label_stats();
  for (auto _ : state) benchmark::DoNotOptimize(r.draw());
  const zcore::RoadLabelStats& s = zcore::road_label_stats();
  const double frames = static_cast<double>(state.iterations());
  state.counters["glyphs"] = static_cast<double>(s.place_glyphs - before.place_glyphs) / frames;
  state.counters["names"] = static_cast<double>(s.place_names_placed - before.place_names_placed) / frames;
  state.counters["skipped"] = static_cast<double>(s.place_names_skipped - before.place_names_skipped) / frames;
}
BENCHMARK(BM_PlacesFrameWarm)->ArgNames({"dm_per_px", "places"})->Args({45, 0})->Args({45, 1})->Args({150, 0})
    ->Args({150, 1})->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
