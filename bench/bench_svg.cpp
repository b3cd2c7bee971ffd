// SVG icons: reading alone, reading and rendering a 30 x 30 BMP, and the
// icon table's hit, which is what a frame pays for an icon it drew before;
// the reference is a copy of the 30 x 30 pixels (what drawing the cached
// bitmap costs at least).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/SvgCorpus.h"
#include "render/image/GIconCache.h"
#include "render/svg/SvgToBmp.h"
#include "render/svg/svg_parser.h"
#include "render/svg/svg_path_renderer.h"

namespace {

const zgeo_fixtures::SvgDocument& kPin = zgeo_fixtures::kSvgPin;

void BM_SvgRead(benchmark::State& state) {
  for (auto _ : state) {
    zcore::svg_path_renderer path;
    zcore::svg_parser parser(path);
    benchmark::DoNotOptimize(parser.parse(kPin.text, kPin.length()));
    state.counters["vertices"] = path.storage().total_vertices();
  }
}
BENCHMARK(BM_SvgRead);

void BM_SvgToBmp30(benchmark::State& state) {
  for (auto _ : state) {
    uint8_t* bmp = zcore::render_svg_to_bmp(kPin.text, kPin.length(), 30, 30);
    benchmark::DoNotOptimize(bmp);
    zcore::mem_free(&bmp);
  }
}
BENCHMARK(BM_SvgToBmp30);

void BM_IconCacheHit30(benchmark::State& state) {
  zcore::GIconCache cache;
  cache.get_svg_icon(kPin.text, kPin.length(), 30, 30);
  for (auto _ : state) benchmark::DoNotOptimize(cache.get_svg_icon(kPin.text, kPin.length(), 30, 30));
}
BENCHMARK(BM_IconCacheHit30);

void BM_ReferenceCopy30(benchmark::State& state) {
  std::vector<uint8_t> from(30 * 30 * 4, 7), to(30 * 30 * 4);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_ReferenceCopy30);

}  // namespace
