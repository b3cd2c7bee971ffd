// An elevation tile's unzip and shading beside a bare unzip of the same
// archive (the reference: what the picture costs on top of reading it).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "fixtures/ElevationArchiveWriter.h"
#include "render/layers/relief/ElevationArchive.h"
#include "render/layers/relief/ElevationShading.h"
#include "render/layers/relief/ZipMemoryReader.h"

namespace {

constexpr uint32_t kSide = 129;

// Rolling hills with a void patch, as a level-12 tile of the SRTM heights.
const zgeo_fixtures::Bytes& archive() {
  static const zgeo_fixtures::Bytes bytes = [] {
    std::vector<int16_t> heights(kSide * kSide);
    for (uint32_t r = 0; r < kSide; ++r)
      for (uint32_t c = 0; c < kSide; ++c)
        heights[r * kSide + c] = static_cast<int16_t>(400 + 300 * std::sin(r * 0.11) * std::cos(c * 0.07) + r * 3);
    for (uint32_t i = 0; i < 40; ++i) heights[60 * kSide + 60 + i] = -32768;
    return zgeo_fixtures::write_elevation_archive(kSide, kSide, heights);
  }();
  return bytes;
}

void BM_BareUnzip(benchmark::State& state) {
  const zgeo_fixtures::Bytes& zip = archive();
  std::vector<uint8_t> out;
  for (auto _ : state) {
    zcore::ZipMemoryReader reader(zip.data(), static_cast<uint32_t>(zip.size()));
    benchmark::DoNotOptimize(reader.read_first_file(uint64_t{kSide} * kSide * 2, out));
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BareUnzip);

void BM_ElevationTileUnzipAndShade(benchmark::State& state) {
  const zgeo_fixtures::Bytes& zip = archive();
  for (auto _ : state) {
    zcore::ElevationGrid grid;
    benchmark::DoNotOptimize(zcore::read_elevation_archive(zip.data(), static_cast<uint32_t>(zip.size()), grid));
    std::unique_ptr<zcore::BMCacheEntry> tile(zcore::shade_elevation_grid(grid, 76, 1, 1));
    benchmark::DoNotOptimize(tile.get());
  }
}
BENCHMARK(BM_ElevationTileUnzipAndShade);

}  // namespace
