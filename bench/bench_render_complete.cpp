// The complete Monaco frames at 1024 x 768: every layer the normal map type
// draws there, with every point-of-interest category shown, a route of real
// road elements and the maneuver arrow at one of its junctions (the
// overlays of the golden frames), single-threaded, by day, at 4.5 and 1 m
// per pixel. Warm: the same view drawn again; cold: the first frame after
// the map data is opened. Counters: icons the icon table rendered and
// reused, points of interest drawn, and the visible pieces of the route.
// Reference in the same run: the same frames without the point-of-interest,
// route and arrow layers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "render/CompleteFrame.h"
#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/draw/VisiblePieces.h"
#include "render/layers/poi/GRenderLayer_poi.h"
#include "MonacoBenchData.h"

namespace {

using zgeo_bench::monaco;

// Arguments: metres per pixel x 10; with overlays (1) or without (0).
bool open_frame(benchmark::State& state, zgeo_render::MapFrame& frame, zgeo_render::CompleteOverlays& overlays) {
  if (!zgeo_bench::open_monaco_frame(state, frame)) return false;
  if (!zgeo_render::add_complete_overlays(frame, overlays)) {
    state.SkipWithError("no route through the view");
    return false;
  }
  if (!state.range(1)) zgeo_render::remove_complete_overlays(frame);
  return true;
}

zcore::PoiDrawCounters poi_counters(zgeo_render::MapFrame& frame, bool reset) {
  zcore::PoiDrawCounters sum;
  for (uint16_t id : {10, 30, 68}) {
    auto* poi = dynamic_cast<zcore::GRenderLayer_poi*>(frame.renderer().get_layer(id));
    if (!poi) continue;
    sum.points += poi->counters().points;
    sum.icons_rendered += poi->counters().icons_rendered;
    sum.icons_reused += poi->counters().icons_reused;
    if (reset) poi->counters() = {};
  }
  return sum;
}

void report(benchmark::State& state, zgeo_render::MapFrame& frame, const zgeo_render::CompleteOverlays& overlays,
            double frames) {
  const zcore::PoiDrawCounters c = poi_counters(frame, true);
  state.counters["icons_rendered"] = c.icons_rendered / frames;
  state.counters["icons_reused"] = c.icons_reused / frames;
  state.counters["points"] = c.points / frames;
  zcore::GVector<zcore::ScreenPiece> pieces;
  zcore::GMapRenderer& r = frame.renderer();
  r.collect_visible_qnodes();
  if (state.range(1)) {
    zcore::cut_visible_pieces(r, overlays.walk.points.data(), static_cast<uint32_t>(overlays.walk.points.size()), pieces);
  }
  state.counters["route_pieces"] = pieces.size();
}

double p95(const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s[(s.size() - 1) * 95 / 100];
}

void BM_CompleteFrameWarm(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  zgeo_render::CompleteOverlays overlays;
  if (!open_frame(state, frame, overlays)) return;
  frame.draw();
  poi_counters(frame, true);
  for (auto _ : state) frame.draw();
  report(state, frame, overlays, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_CompleteFrameWarm)->Args({45, 1})->Args({45, 0})->Args({10, 1})->Args({10, 0})
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ComputeStatistics("p95", p95);

void BM_CompleteFrameCold(benchmark::State& state) {
  double rendered = 0, reused = 0, points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto frame = std::make_unique<zgeo_render::MapFrame>();
    zgeo_render::CompleteOverlays overlays;
    if (!open_frame(state, *frame, overlays)) return;
    state.ResumeTiming();
    frame->draw();
    state.PauseTiming();
    const zcore::PoiDrawCounters c = poi_counters(*frame, true);
    rendered += c.icons_rendered, reused += c.icons_reused, points += c.points;
    frame.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["icons_rendered"] = rendered / n;
  state.counters["icons_reused"] = reused / n;
  state.counters["points"] = points / n;
}
BENCHMARK(BM_CompleteFrameCold)->Args({45, 1})->Args({45, 0})->Args({10, 1})->Args({10, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5)->ComputeStatistics("p95", p95);

}  // namespace
