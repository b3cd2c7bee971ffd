// GeoPolygon::contains, which converts every corner to packed map
// coordinates on each call, against point_in_polygon on the same corners
// packed once, in the same run: the difference is the conversion's cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "PackedCoordinates.h"
#include "common/geometry/PolylineGeometry.h"
#include "zgeo/GeoPolygon.h"

namespace {

constexpr uint32_t kCorners = 1000;

// A star-shaped ring of 1,000 corners around Vienna, radius 0.05 to 0.1
// degrees, and points in and around it.
struct Scene {
  zgeo::GeoPolygon polygon;
  std::vector<zcore::PackedGeoCoordinate> packed;
  std::vector<zgeo::GeoCoordinates> points;
};

const Scene& scene() {
  static const Scene s = [] {
    Scene out;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> radius(0.05, 0.1), offset(-0.12, 0.12);
    for (uint32_t i = 0; i < kCorners; ++i) {
      const double a = 2 * M_PI * i / kCorners, r = radius(rng);
      const zgeo::GeoCoordinates c(48.2 + r * std::sin(a), 16.37 + r * std::cos(a), zgeo::GeoCoordinates::NO_ALTITUDE);
      out.polygon.push_back(c);
      out.packed.push_back(zgeo::to_packed_point(c));
    }
    for (int i = 0; i < 64; ++i)
      out.points.emplace_back(48.2 + offset(rng), 16.37 + offset(rng), zgeo::GeoCoordinates::NO_ALTITUDE);
    return out;
  }();
  return s;
}

void BM_GeoPolygon_contains(benchmark::State& state) {
  const Scene& s = scene();
  uint32_t inside = 0;
  for (auto _ : state)
    for (const auto& p : s.points) inside += s.polygon.contains(p);
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(state.iterations() * s.points.size());
  state.counters["corners"] = kCorners;
  state.counters["inside_share"] = static_cast<double>(inside) / (state.iterations() * s.points.size());
}
BENCHMARK(BM_GeoPolygon_contains);

// Reference: the engine's test on corners packed once; only the point is
// converted per call.
void BM_point_in_polygon_prepacked(benchmark::State& state) {
  const Scene& s = scene();
  uint32_t inside = 0;
  for (auto _ : state)
    for (const auto& p : s.points)
      inside += zcore::point_in_polygon(zgeo::to_packed_point(p), s.packed.data(), kCorners);
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(state.iterations() * s.points.size());
  state.counters["corners"] = kCorners;
  state.counters["inside_share"] = static_cast<double>(inside) / (state.iterations() * s.points.size());
}
BENCHMARK(BM_point_in_polygon_prepacked);

}  // namespace
