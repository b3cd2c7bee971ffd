// Integer distance helpers against the floating-point formulas they replace,
// measured in the same run on the same point pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/GeoDistance.h"
#include "common/GeoMath.h"

using namespace zcore;

namespace {

struct Pair {
  PackedGeoCoordinate a, b;
};

// Pairs within about 100 km of each other between latitudes -60 and 60.
const std::vector<Pair>& pairs() {
  static const std::vector<Pair> v = [] {
    std::mt19937 rng(42);
    std::uniform_int_distribution<uint32_t> x(0, 0xFFFFFFFF), y(0x15555555, 0x6AAAAAAA);
    std::uniform_int_distribution<int32_t> d(-10000000, 10000000);
    std::vector<Pair> out(4096);
    for (auto& p : out) {
      p.a = {x(rng), y(rng)};
      p.b = {p.a.x + static_cast<uint32_t>(d(rng)), p.a.y + static_cast<uint32_t>(d(rng))};
    }
    return out;
  }();
  return v;
}

void BM_distance_m(benchmark::State& state) {
  const auto& v = pairs();
  uint64_t sum = 0;
  for (auto _ : state)
    for (const auto& p : v) sum += distance_m(p.a, p.b);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(BM_distance_m);

// Reference: the same model with cos() at the mean latitude and a double hypot.
void BM_distance_reference_cos_hypot(benchmark::State& state) {
  const auto& v = pairs();
  constexpr double kTurn = 4294967296.0;
  uint64_t sum = 0;
  for (auto _ : state)
    for (const auto& p : v) {
      const double mean_y = (static_cast<double>(p.a.y) + p.b.y) / 2;
      const double latitude = (mean_y / kTurn * 2 - 0.5) * M_PI;
      const double ex = std::fabs(static_cast<double>(coordinate_delta(p.b.x, p.a.x))) * 40075017.0 / kTurn *
                        std::cos(latitude);
      const double ey = std::fabs(static_cast<double>(coordinate_delta(p.b.y, p.a.y))) * 40007863.0 / kTurn;
      sum += static_cast<uint64_t>(std::hypot(ex, ey));
    }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(BM_distance_reference_cos_hypot);

void BM_hypot_scaled(benchmark::State& state) {
  const auto& v = pairs();
  uint64_t sum = 0;
  for (auto _ : state)
    for (const auto& p : v) sum += hypot_scaled(coordinate_delta(p.b.x, p.a.x), coordinate_delta(p.b.y, p.a.y));
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(BM_hypot_scaled);

void BM_hypot_reference_std(benchmark::State& state) {
  const auto& v = pairs();
  uint64_t sum = 0;
  for (auto _ : state)
    for (const auto& p : v)
      sum += static_cast<uint64_t>(std::hypot(static_cast<double>(coordinate_delta(p.b.x, p.a.x)),
                                              static_cast<double>(coordinate_delta(p.b.y, p.a.y))));
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * v.size());
}
BENCHMARK(BM_hypot_reference_std);

}  // namespace
