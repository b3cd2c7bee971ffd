// Monaco frames at 1024 x 768 with the road labels (street names, one-way
// arrows, road-number shields and exit badges: the labels layer's frame
// start and last pass, the street-info, highway-info and exit layers)
// beside the same frames without the label layers, in the same run: warm
// (the same view again) and cold (the first frame after the map data is
// opened), at 4.5 and 1 m per pixel. Counters per frame: glyphs drawn,
// names placed and refused, shields drawn, shield images read and reused.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/RoadFrameLayers.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "MonacoBenchData.h"

namespace {

using zgeo_bench::monaco;

// Arguments: metres per pixel x 10, labels (1) or roads only (0).
bool open_frame(benchmark::State& state, zgeo_render::MapFrame& frame) {
  return zgeo_bench::open_monaco_frame(
      state, frame, 0, state.range(1) ? zgeo_render::road_label_frame_layers() : zgeo_render::road_frame_layers());
}

void report(benchmark::State& state, const zcore::RoadLabelStats& before, double frames) {
  const zcore::RoadLabelStats& s = zcore::road_label_stats();
  state.counters["glyphs"] = static_cast<double>(s.glyphs - before.glyphs) / frames;
  state.counters["names"] = static_cast<double>(s.names_placed - before.names_placed) / frames;
  state.counters["refused"] = static_cast<double>(s.names_refused - before.names_refused) / frames;
  state.counters["shields"] = static_cast<double>(s.shields_drawn - before.shields_drawn) / frames;
  state.counters["shield_reads"] = static_cast<double>(s.shield_loads - before.shield_loads) / frames;
  state.counters["shield_reuses"] = static_cast<double>(s.shield_reuses - before.shield_reuses) / frames;
}

void BM_LabelsFrameWarm(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_frame(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  r.draw();
  const zcore::RoadLabelStats before = zcore::road_label_stats();
  for (auto _ : state) r.draw();
  report(state, before, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LabelsFrameWarm)->ArgsProduct({{45, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_LabelsFrameCold(benchmark::State& state) {
  if (!monaco().ready) {
    state.SkipWithError("no shared data (monaco.osm.pbf)");
    return;
  }
  const zcore::RoadLabelStats before = zcore::road_label_stats();
  for (auto _ : state) {
    state.PauseTiming();
    auto frame = std::make_unique<zgeo_render::MapFrame>();
    if (!open_frame(state, *frame)) return;
    state.ResumeTiming();
    frame->renderer().draw();
    state.PauseTiming();
    frame.reset();
    state.ResumeTiming();
  }
  report(state, before, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_LabelsFrameCold)->ArgsProduct({{45, 10}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(10)
    ->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
