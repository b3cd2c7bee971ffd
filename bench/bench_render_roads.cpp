// Roads-only frames of the converted Monaco extract at 1024 x 768 (the
// background, the road layers and the street pass), single-threaded and
// without PNG encoding: warm (the same view again) and cold (the first
// frame after the map data is opened), 32-bit and with the 24-bit delivery,
// at 4.5 and 1 m per pixel. Counters: QNodes listed, pieces and their
// points stroked in the street pass, and the time per phase (QNode pass,
// collecting, street pass). References in the same run: a memset of the
// frame buffer, and the decoding alone of the same road packages of the
// same QNodes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include "mapdata/decoders/GCachedDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/RoadFrameLayers.h"
#include "render/gfx/PixelDelivery.h"
#include "render/gfx/RenderGlobals.h"
#include "render/layers/GRenderLayer.h"
#include "render/layers/roads/StreetPass.h"
#include "render/layers/roads/StreetPolyEntry.h"
#include "MonacoBenchData.h"

namespace {

constexpr int32_t kW = 1024, kH = 768;

using zgeo_bench::monaco;

// Arguments: metres per pixel x 10.
bool open_roads(benchmark::State& state, zgeo_render::MapFrame& frame) {
  return zgeo_bench::open_monaco_frame(state, frame, 0, zgeo_render::road_frame_layers());
}

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// One frame in its phases, as the frame pass runs it: the QNode pass, the
// layer walk (road collecting; the street pass is timed apart) and the
// street pass, then the frame end through the next frame's start.
struct PhaseTimes {
  double qnodes = 0, collecting = 0, streets = 0;
  uint32_t nodes = 0, pieces = 0, points = 0;
};

void phased_frame(zcore::GMapRenderer& r, PhaseTimes& t) {
  const Clock::time_point a = Clock::now();
  r.collect_visible_qnodes();
  const Clock::time_point b = Clock::now();
  r.prepare_road_tables();
  for (const uint16_t* id = r.draw_order(); *id != zcore::kEndOfList; ++id) {
    if (*id == 0x8101) continue;
    zcore::GRenderLayer* layer = (*id & 0xC000) == 0 ? r.get_layer(*id) : nullptr;
    if ((*id & 0xC0FF) == 0x8000) r.background().begin_draw(r, *id);
    if (!layer || !layer->is_visible(r)) continue;
    const zcore::GVector<uint32_t>* list = r.qnodes_of_level(r.data_level_of(*id));
    if (!list) continue;
    layer->begin_draw(r, *id);
    for (uint32_t q : *list) layer->draw_qnode(r, *id, q);
  }
  const Clock::time_point c = Clock::now();
  zcore::RoadFrame& f = r.road_frame();
  for (const zcore::StreetPiece* p : f.plain) {
    for (; p; p = p->next) ++t.pieces, t.points += p->count();
  }
  if (f.streets) {
    f.streets->for_each([&](zcore::SimpleHashTable::Entry* e) {
      for (const zcore::StreetPiece* p : static_cast<zcore::street_poly_entry_t*>(e)->pieces) ++t.pieces, t.points += p->count();
    });
  }
  zcore::draw_streets(r);
  const Clock::time_point d = Clock::now();
  f.clear();
  for (uint32_t level = 0; level < zcore::GMapRenderer::kQNodeLevels; ++level) {
    if (const auto* list = r.qnodes_of_level(level)) t.nodes += list->size();
  }
  t.qnodes += seconds(a, b), t.collecting += seconds(b, c), t.streets += seconds(c, d);
}

void report(benchmark::State& state, const PhaseTimes& t, double n) {
  state.counters["qnodes"] = t.nodes / n;
  state.counters["pieces"] = t.pieces / n;
  state.counters["points"] = t.points / n;
  state.counters["qnode_ms"] = 1000 * t.qnodes / n;
  state.counters["collect_ms"] = 1000 * t.collecting / n;
  state.counters["streets_ms"] = 1000 * t.streets / n;
}

// Warm: the same view drawn again; range(1) 1 adds the 24-bit delivery.
void BM_RoadsFrameWarm(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_roads(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  std::vector<uint8_t> rgb(static_cast<size_t>(kW) * kH * 3);
  uint32_t* pixels = nullptr;
  int32_t w = 0, stride = 0, h = 0;
  r.gfx()->get_target(&pixels, &w, &stride, &h);
  r.draw();
  for (auto _ : state) {
    r.draw();
    if (state.range(1)) zcore::deliver_rgb24(pixels, stride, w, h, rgb.data(), static_cast<uint32_t>(w) * 3);
    benchmark::DoNotOptimize(pixels);
  }
  // The phases of five more warm frames, outside the timing.
  PhaseTimes t;
  for (int i = 0; i < 5; ++i) phased_frame(r, t);
  report(state, t, 5);
}
// The 95th percentile of the repetitions.
double p95(const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s[(s.size() - 1) * 95 / 100];
}
BENCHMARK(BM_RoadsFrameWarm)->Args({45, 0})->Args({45, 1})->Args({10, 0})->Args({10, 1})->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ComputeStatistics("p95", p95);

// Cold: the first frame after the map data is opened (opening not timed).
void BM_RoadsFrameCold(benchmark::State& state) {
  if (!monaco().ready) {
    state.SkipWithError("no shared data (monaco.osm.pbf)");
    return;
  }
  PhaseTimes t;
  for (auto _ : state) {
    state.PauseTiming();
    auto frame = std::make_unique<zgeo_render::MapFrame>();
    if (!open_roads(state, *frame)) return;
    state.ResumeTiming();
    phased_frame(frame->renderer(), t);
    state.PauseTiming();
    frame.reset();
    state.ResumeTiming();
  }
  report(state, t, static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RoadsFrameCold)->Arg(45)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(5)
    ->ComputeStatistics("p95", p95);

// Reference: a memset of the frame buffer.
void BM_MemsetRoadsFrame(benchmark::State& state) {
  std::vector<uint32_t> pixels(static_cast<size_t>(kW) * kH);
  for (auto _ : state) {
    std::memset(pixels.data(), 0xD0, pixels.size() * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemsetRoadsFrame)->Unit(benchmark::kMillisecond);

// Reference: the decoding alone of the road packages of the frame's QNodes
// (each package of each listed node decoded anew).
void BM_DecodeRoadPackages(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_roads(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  r.collect_visible_qnodes();
  std::vector<std::pair<uint32_t, uint32_t>> work;  // (qnr, package)
  for (const uint16_t* id = r.draw_order(); *id != zcore::kEndOfList; ++id) {
    zcore::GRenderLayer* layer = (*id & 0xC000) == 0 ? r.get_layer(*id) : nullptr;
    if (!layer || !layer->is_visible(r) || !zgeo_render::is_road_layer(*id) || *id == 70) continue;
    if (const zcore::GVector<uint32_t>* list = r.qnodes_of_level(r.data_level_of(*id))) {
      for (uint32_t q : *list) work.emplace_back(q, *id);
    }
  }
  zcore::GMapDataManager& m = frame.manager();
  for (auto _ : state) {
    for (const auto& [qnr, package] : work) {
      zcore::GCachedDecoder* d = m.create_decoder(qnr, package);
      if (d) d->remove_reference();
    }
  }
  state.counters["packages"] = static_cast<double>(work.size());
}
BENCHMARK(BM_DecodeRoadPackages)->Arg(45)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace
