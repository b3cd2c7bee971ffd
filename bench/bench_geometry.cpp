// Integer distance helpers against the floating-point formulas they replace,
// measured in the same run on the same point pairs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"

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

// Runs measure(pair) over every pair, counting pairs as items.
template <class Measure>
void over_pairs(benchmark::State& state, Measure measure) {
  const auto& v = pairs();
  uint64_t sum = 0;
  for (auto _ : state)
    for (const auto& p : v) sum += measure(p);
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * v.size());
}

double dx_of(const Pair& p) { return static_cast<double>(coordinate_delta(p.b.x, p.a.x)); }
double dy_of(const Pair& p) { return static_cast<double>(coordinate_delta(p.b.y, p.a.y)); }

void BM_distance_m(benchmark::State& state) {
  over_pairs(state, [](const Pair& p) { return distance_m(p.a, p.b); });
}
BENCHMARK(BM_distance_m);

// Reference: the same model with cos() at the mean latitude and a double hypot.
void BM_distance_reference_cos_hypot(benchmark::State& state) {
  constexpr double kTurn = 4294967296.0;
  over_pairs(state, [](const Pair& p) {
    const double mean_y = (static_cast<double>(p.a.y) + p.b.y) / 2;
    const double latitude = (mean_y / kTurn * 2 - 0.5) * M_PI;
    const double ex = std::fabs(dx_of(p)) * 40075017.0 / kTurn * std::cos(latitude);
    const double ey = std::fabs(dy_of(p)) * 40007863.0 / kTurn;
    return static_cast<uint64_t>(std::hypot(ex, ey));
  });
}
BENCHMARK(BM_distance_reference_cos_hypot);

void BM_hypot_scaled(benchmark::State& state) {
  over_pairs(state, [](const Pair& p) {
    return hypot_scaled(coordinate_delta(p.b.x, p.a.x), coordinate_delta(p.b.y, p.a.y));
  });
}
BENCHMARK(BM_hypot_scaled);

void BM_hypot_reference_std(benchmark::State& state) {
  over_pairs(state, [](const Pair& p) { return static_cast<uint64_t>(std::hypot(dx_of(p), dy_of(p))); });
}
BENCHMARK(BM_hypot_reference_std);

}  // namespace
