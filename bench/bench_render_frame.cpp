// Frames of the renderer context. A background frame (the frame pass with
// the background's clear alone) at 1024 x 768 and 1920 x 1080 against a
// memset of the same buffer; the QNode pass over the converted Monaco
// extract at 4.5 and 1 m per pixel, flat and tilted, against a bare walk of
// the manager over the same box and levels. Counters: nodes listed (or
// visited) per pass and the level range. In motion: pixel_to_geo per call,
// flat and tilted, against geo_to_pixel on the same view; a 1024 ms mode-0
// transition across the Monaco view stepped every 10 ms on a manual clock
// (background and QNode-outline frames) against as many frames of the
// still view.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/MapResourceWriter.h"
#include "fixtures/TestFonts.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "render/GMapRenderer.h"
#include "render/MapFrame.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/RenderGlobals.h"
#include "MonacoBenchData.h"
#include "common/time/Clock.h"

namespace {

const uint16_t kBackgroundOnly[] = {0x8000, 0xFFFF};

void BM_BackgroundFrame(benchmark::State& state) {
  const auto w = static_cast<int32_t>(state.range(0)), h = static_cast<int32_t>(state.range(1));
  std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
  zcore::GGfx gfx;
  gfx.set_target(pixels.data(), w, static_cast<uint32_t>(w) * 4, h, zcore::kTargetDirect);
  zcore::GMapRenderer renderer;
  renderer.init(&gfx, nullptr);
  renderer.set_night_colors(false);
  renderer.apply_draw_order(kBackgroundOnly);
  for (auto _ : state) {
    renderer.draw();
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h * 4);
  renderer.release_gfx_resources();
  zcore::release_render_globals();
}
BENCHMARK(BM_BackgroundFrame)->Args({1024, 768})->Args({1920, 1080});

void BM_MemsetFrame(benchmark::State& state) {
  const auto w = static_cast<size_t>(state.range(0)), h = static_cast<size_t>(state.range(1));
  std::vector<uint32_t> pixels(w * h);
  for (auto _ : state) {
    std::memset(pixels.data(), 0xD0, pixels.size() * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * w * h * 4));
}
BENCHMARK(BM_MemsetFrame)->Args({1024, 768})->Args({1920, 1080});

using zgeo_bench::monaco;

// Arguments: metres per pixel x 10, tilt.
bool open_monaco(benchmark::State& state, zgeo_render::MapFrame& frame, std::vector<uint16_t> layers = {}) {
  return zgeo_bench::open_monaco_frame(state, frame, static_cast<int32_t>(state.range(1)), std::move(layers));
}

uint32_t listed_nodes(const zcore::GMapRenderer& r) {
  uint32_t n = 0;
  for (uint32_t level = 0; level < zcore::GMapRenderer::kQNodeLevels; ++level) {
    if (const auto* list = r.qnodes_of_level(level)) n += list->size();
  }
  return n;
}

void BM_MonacoQNodePass(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_monaco(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  uint32_t nodes = 0;
  for (auto _ : state) {
    r.collect_visible_qnodes();
    nodes = listed_nodes(r);
  }
  state.counters["nodes"] = nodes;
  state.counters["levels"] = (r.level_range(r.qnode_zoom_level()) >> 4) - (r.level_range(r.qnode_zoom_level()) & 15) + 1;
}

void BM_MonacoBareWalk(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_monaco(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  r.collect_visible_qnodes();  // the same box and levels
  const zcore::GGeoRect box = r.visible_box();
  zcore::GGeoArea_bbox area;
  area.x = box.x, area.y = box.y, area.width = box.width, area.height = box.height;
  const uint32_t range = r.level_range(r.qnode_zoom_level());
  uint32_t nodes = 0;
  for (auto _ : state) {
    nodes = 0;
    frame.manager().for_each_qnode_in_area(
        area, range & 15, range >> 4,
        [](zcore::GMapDataManager*, uint32_t, void* count) -> zcore::Status {
          ++*static_cast<uint32_t*>(count);
          return zcore::kOk;
        },
        &nodes);
  }
  state.counters["nodes"] = nodes;
}

#define MONACO_VIEWS Args({45, 0})->Args({45, 105})->Args({10, 0})->Args({10, 105})
BENCHMARK(BM_MonacoQNodePass)->MONACO_VIEWS;
BENCHMARK(BM_MonacoBareWalk)->MONACO_VIEWS;

// Pixels spread over the 1024 x 768 view, one per call.
constexpr uint32_t kPixelSamples = 64;
zcore::GfxPoint sample_pixel(uint32_t i) {
  return {static_cast<int32_t>((i * 389) % 1024), static_cast<int32_t>((i * 257) % 768)};
}

void BM_PixelToGeo(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_monaco(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  r.refresh_projection();
  uint32_t i = 0;
  for (auto _ : state) {
    const zcore::GfxPoint p = sample_pixel(i++ % kPixelSamples);
    zcore::PackedGeoCoordinate out{0, 0};
    r.pixel_to_geo(p.x, p.y, &out);
    benchmark::DoNotOptimize(out);
  }
}

void BM_GeoToPixel(benchmark::State& state) {
  zgeo_render::MapFrame frame;
  if (!open_monaco(state, frame)) return;
  zcore::GMapRenderer& r = frame.renderer();
  r.collect_visible_qnodes();  // the visible box the tilted callback tests
  std::vector<zcore::PackedGeoCoordinate> points(kPixelSamples);
  for (uint32_t k = 0; k < kPixelSamples; ++k) r.pixel_to_geo(sample_pixel(k).x, sample_pixel(k).y, &points[k]);
  uint32_t i = 0;
  for (auto _ : state) {
    zcore::GfxPoint out{0, 0};
    benchmark::DoNotOptimize(r.geo_to_pixel(points[i++ % kPixelSamples], false, &out));
    benchmark::DoNotOptimize(out);
  }
}

BENCHMARK(BM_PixelToGeo)->Args({45, 0})->Args({45, 105});
BENCHMARK(BM_GeoToPixel)->Args({45, 0})->Args({45, 105});

// Frames of a 1024 ms transition stepped every 10 ms: 103 frames.
constexpr uint32_t kTransitionFrames = 1024 / 10 + 1;

void run_frames(benchmark::State& state, bool moving) {
  zgeo_render::MapFrame frame;
  if (!open_monaco(state, frame, {0x8000, 0x8A00})) return;
  zcore::GMapRenderer& r = frame.renderer();
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  const zcore::PackedGeoCoordinate home = r.center();
  const zcore::PackedGeoCoordinate d = r.delta(1024, 0);  // one view width east
  const zcore::PackedGeoCoordinate target{home.x + d.x, home.y + d.y};
  for (auto _ : state) {
    r.set_center(home);
    r.set_changed(false);
    if (moving) r.start_transition(0, &target, 0, -1, false, false);
    for (uint32_t f = 0; f < kTransitionFrames; ++f) {
      clock.advance_ms(10);
      r.render_frame();
    }
  }
  state.counters["frames"] = kTransitionFrames;
  state.counters["moved"] = r.center().x == target.x;
}

void BM_TransitionFrames(benchmark::State& state) { run_frames(state, true); }
void BM_StillFrames(benchmark::State& state) { run_frames(state, false); }
BENCHMARK(BM_TransitionFrames)->Args({45, 0})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StillFrames)->Args({45, 0})->Unit(benchmark::kMillisecond);

}  // namespace
