// The software renderer on a 1920 x 1080 buffer, each operation beside a
// reference measured in the same run: clear and fill_rect against memset of
// the same bytes, the anti-aliased path against AGG's own pixel format and
// render_scanlines_aa_solid on the same path, the 24-bit delivery against
// memcpy of the source buffer.
#include <benchmark/benchmark.h>

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/gfx/GGfx.h"
#include "render/gfx/PixelDelivery.h"
#include "render/gfx/RenderGlobals.h"

using namespace zcore;

namespace {

constexpr int32_t kW = 1920, kH = 1080;
// The cast comes before the multiplication, so the product is computed in size_t: 1920 * 1080 * 4
// = 8,294,400 bytes, one frame of 32-bit pixels.
constexpr size_t kBytes = static_cast<size_t>(kW) * kH * 4;

// The buffer starts as opaque white. It is declared before gfx, so it is built first and destroyed
// last, and the renderer never outlives the pixels it was pointed at. The constructor runs
// init_render_globals() before the first set_target().
struct Target {
  Target() : pixels(static_cast<size_t>(kW) * kH, 0xFFFFFFFF) {
    init_render_globals();
    gfx.set_target(pixels.data(), kW, kW * 4, kH, kTargetDirect);
  }
  void bind() { gfx.set_target(pixels.data(), kW, kW * 4, kH, kTargetDirect); }
  std::vector<uint32_t> pixels;
  GGfx gfx;
};

// All benchmarks draw into one Target, built on the first call and so outside the timed loops.
// Pixels carry over from one benchmark to the next; only the binding is renewed on each call.
Target& target() {
  static Target t;
  t.bind();
  return t;
}

// Callers pass the size of the 32-bit frame, so the rates of different operations can be compared
// directly.
void set_bytes(benchmark::State& state, size_t per_iteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * per_iteration));
}

void BM_Clear(benchmark::State& state) {
  Target& t = target();
  for (auto _ : state) {
    t.gfx.clear(0xFF336699);
    benchmark::DoNotOptimize(t.pixels.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_Clear);

void BM_FillRectOpaque(benchmark::State& state) {
  Target& t = target();
  for (auto _ : state) {
    t.gfx.fill_rect(0, 0, kW, kH, 0xFF336699);
    benchmark::DoNotOptimize(t.pixels.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_FillRectOpaque);

void BM_FillRectTranslucent(benchmark::State& state) {
  Target& t = target();
  for (auto _ : state) {
    // Alpha is 0x80, or 128 of 255. The buffer isn't reset between iterations, so each fill lands
    // on the result of the one before.
    t.gfx.fill_rect(0, 0, kW, kH, 0x80336699);
    benchmark::DoNotOptimize(t.pixels.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_FillRectTranslucent);

void BM_ReferenceMemset(benchmark::State& state) {
  Target& t = target();
  for (auto _ : state) {
    std::memset(t.pixels.data(), 0x66, kBytes);
    benchmark::DoNotOptimize(t.pixels.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_ReferenceMemset);

// 10,000 small random polygons (4 to 7 points within 16 pixels).
void BM_FillPolygon10000Small(benchmark::State& state) {
  Target& t = target();
  // A fixed seed and construction ahead of the timed loop: a build draws the same polygons every
  // run, and making them costs no measured time.
  std::mt19937 rng(7);
  std::vector<std::vector<GfxPoint>> polys(10000);
  for (auto& p : polys) {
    // Only the centre is kept inside the buffer. With cx = 0 and a radius near 8, a vertex can
    // fall at x = -7, so some polygons cross the edge.
    const int32_t cx = std::uniform_int_distribution<int32_t>(0, kW - 1)(rng);
    const int32_t cy = std::uniform_int_distribution<int32_t>(0, kH - 1)(rng);
    const int32_t n = std::uniform_int_distribution<int32_t>(4, 7)(rng);
    for (int32_t i = 0; i < n; ++i) {
      // Vertices go round the centre at equal angles with a radius of 4 to 8 each, so the outline
      // is uneven but keeps its angular order. The casts drop fractions, and the points are not
      // scaled by 256 as those of road() and star() are.
      const double a = 2 * M_PI * i / n;
      const double r = std::uniform_real_distribution<double>(4, 8)(rng);
      p.push_back({cx + static_cast<int32_t>(r * std::cos(a)), cy + static_cast<int32_t>(r * std::sin(a))});
    }
  }
  for (auto _ : state) {
    for (const auto& p : polys) t.gfx.fill_polygon(p.data(), static_cast<int32_t>(p.size()), 0xFF2060C0);
    benchmark::DoNotOptimize(t.pixels.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * polys.size()));
}
BENCHMARK(BM_FillPolygon10000Small)->Unit(benchmark::kMillisecond);

// A 40-point zigzag road across the buffer, in 24.8.
std::vector<GfxPoint> road() {
  std::vector<GfxPoint> pts;
  // Odd points sit 120 pixels lower. Point 1 is (85, 430), stored as (21760, 110080); the last,
  // point 39, is (1795, 810), still inside the buffer.
  for (int32_t i = 0; i < 40; ++i) pts.push_back({(40 + i * 45) * 256, (300 + ((i % 2) ? 120 : 0) + i * 10) * 256});
  return pts;
}

void BM_WideLine(benchmark::State& state) {
  Target& t = target();
  const auto pts = road();
  // Runs with 4, 8, 12 and 16. The width is passed on unscaled, although the points are in 24.8.
  const int32_t width = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    t.gfx.draw_aa_polyline(pts.data(), static_cast<int32_t>(pts.size()), width, 0xFF606060, 1, 0xFFFFE080);
    benchmark::DoNotOptimize(t.pixels.data());
  }
}
BENCHMARK(BM_WideLine)->DenseRange(4, 16, 4);

// The same stroked star through our path and through AGG's own blender.
std::vector<GfxPoint> star() {
  std::vector<GfxPoint> pts;
  for (int32_t i = 0; i < 24; ++i) {
    // Even points lie at radius 480 and odd ones at 200, 15 degrees apart, which makes 12 spikes
    // around the buffer's centre. Point 0 is (1440, 540), stored as (368640, 138240). The tips
    // reach y = 60 and y = 1020, so nothing is clipped.
    const double a = 2 * M_PI * i / 24, r = (i % 2) ? 200 : 480;
    pts.push_back({static_cast<int32_t>((960 + r * std::cos(a)) * 256), static_cast<int32_t>((540 + r * std::sin(a)) * 256)});
  }
  return pts;
}

void BM_AaPathOurs(benchmark::State& state) {
  Target& t = target();
  const auto pts = star();
  for (auto _ : state) {
    // The width is in 24.8 here: 6 * 256 matches the stroke.width(6) of the AGG reference.
    t.gfx.draw_aa_path(pts.data(), static_cast<int32_t>(pts.size()), 0xC02060C0, 6 * 256, 1);
    benchmark::DoNotOptimize(t.pixels.data());
  }
}
BENCHMARK(BM_AaPathOurs);

void BM_AaPathReferenceAgg(benchmark::State& state) {
  Target& t = target();
  const auto pts = star();
  // Wraps the same pixels without copying them, so both paths write to the same memory. The stride
  // is in bytes.
  agg::rendering_buffer rb(reinterpret_cast<uint8_t*>(t.pixels.data()), kW, kH, kW * 4);
  agg::pixfmt_rgba32 pixfmt(rb);
  agg::renderer_base<agg::pixfmt_rgba32> base(pixfmt);
  agg::rasterizer_scanline_aa<> ras;
  agg::scanline_u8 sl;
  for (auto _ : state) {
    ras.reset();
    // Path and stroke are rebuilt in every iteration, so their cost is part of the measurement.
    // The stroke refers to the path instead of copying it, so the path has to stay alive until the
    // rasterizer has read it.
    agg::path_storage path;
    path.move_to(pts[0].x / 256.0, pts[0].y / 256.0);
    for (size_t i = 1; i < pts.size(); ++i) path.line_to(pts[i].x / 256.0, pts[i].y / 256.0);
    path.close_polygon();
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(6);
    ras.add_path(stroke);
    // pixfmt_rgba32 writes its first component to the lowest byte. On a little-endian machine the
    // bytes C0 60 20 C0 read back as 0xC02060C0, the colour word BM_AaPathOurs uses, hence the
    // swapped-looking red and blue.
    agg::render_scanlines_aa_solid(ras, sl, base, agg::rgba8(0xC0, 0x60, 0x20, 0xC0));
    benchmark::DoNotOptimize(t.pixels.data());
  }
}
BENCHMARK(BM_AaPathReferenceAgg);

void BM_DeliverRgb24(benchmark::State& state) {
  Target& t = target();
  // Three bytes per pixel make 6,220,800 bytes of output, but the rate below counts the 8,294,400
  // source bytes, as the memcpy reference does. The vector is zeroed before the loop, so its pages
  // have already been touched.
  std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 3);
  for (auto _ : state) {
    deliver_rgb24(t.pixels.data(), kW, kW, kH, out.data(), kW * 3);
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_DeliverRgb24);

void BM_DeliverBgra(benchmark::State& state) {
  Target& t = target();
  std::vector<uint8_t> out(kBytes);
  for (auto _ : state) {
    deliver_bgra(t.pixels.data(), kW, kW, kH, out.data(), kW * 4);
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_DeliverBgra);

void BM_ReferenceMemcpy(benchmark::State& state) {
  Target& t = target();
  std::vector<uint8_t> out(kBytes);
  for (auto _ : state) {
    std::memcpy(out.data(), t.pixels.data(), kBytes);
    benchmark::DoNotOptimize(out.data());
  }
  set_bytes(state, kBytes);
}
BENCHMARK(BM_ReferenceMemcpy);

}  // namespace
