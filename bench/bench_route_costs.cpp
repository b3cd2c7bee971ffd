// Router costs and placement, each beside a reference measured in the same
// run:
// - placement of the endpoints of the Andorra route pairs (nearest element
//   and snapping, start and target) against find_nearest_road_element alone;
// - open_vertex per call over every level-14 element of converted Andorra
//   (new vertices, their quads' estimates computed once per search);
// - the edge cost in time mode against a plain speed-table look-up.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "common/geometry/Qnr.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/costs/CostTables.h"
#include "routing/costs/EdgeCost.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;

// The constructor gathers the id of each readable element from the quads that cover the extract's
// box. Without a manager it returns early and leaves the list empty, which the benchmarks test
// before they start.
struct Andorra : PairedExtract {
  std::vector<ElementId> elements;

  Andorra() : PairedExtract("andorra.osm.pbf", "andorra") {
    if (!manager) return;
    // A level-14 quad spans 2^18 coordinate units, so shifting by 18 turns coordinates into quad
    // numbers. Both ends are inclusive to reach the quad under the far edge: x = 300000 with width
    // 600000 gives columns 1 to 3.
    for (uint32_t y = box.y >> 18; y <= (box.y + box.height) >> 18; ++y)
      for (uint32_t x = box.x >> 18; x <= (box.x + box.width) >> 18; ++x) {
        zcore::GStreetAttrReader reader(manager.get());
        // A quad that does not load adds no elements, and the walk goes on.
        if (reader.load(zcore::qnr_make(x, y, 14)) != zcore::kOk) continue;
        zcore::GSegmentAttrPart attr;
        for (uint32_t i = 0; i < reader.segment_count(); ++i)
          if (reader.get(i, attr) == zcore::kOk) elements.push_back(attr.id);
      }
  }
};

Andorra& andorra() {
  // Built on the first call and then shared, so the extract is set up once, before a timed loop
  // starts.
  static Andorra a;
  return a;
}

void BM_PlaceAndorraEndpoints(benchmark::State& state) {
  Andorra& a = andorra();
  if (!a.manager || a.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  zcore::GRouter router(a.manager.get());
  uint64_t failed = 0;
  for (auto _ : state) {
    for (const auto& [s, t] : a.pairs) {
      router.prepare(s, t, 0);
      // Adds 1 per pair whose placement fails. The sum runs over all iterations, so the counter
      // grows with the iteration count.
      failed += router.place_endpoints(nullptr, nullptr) != zcore::kOk;
    }
  }
  // Each pair counts as two items, its start and its target, which keeps the rate comparable with
  // the nearest-element benchmark.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * a.pairs.size() * 2));
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_PlaceAndorraEndpoints)->Unit(benchmark::kMicrosecond);

void BM_NearestRoadElementAndorra(benchmark::State& state) {
  Andorra& a = andorra();
  if (!a.manager || a.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  for (auto _ : state) {
    for (const auto& [s, t] : a.pairs) {
      ElementId e;
      // Both calls overwrite the same e. Only the returned status goes to DoNotOptimize, which
      // keeps the compiler from dropping the result.
      benchmark::DoNotOptimize(zcore::find_nearest_road_element(a.manager.get(), s, 0x1FF, e, nullptr, nullptr));
      benchmark::DoNotOptimize(zcore::find_nearest_road_element(a.manager.get(), t, 0x1FF, e, nullptr, nullptr));
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * a.pairs.size() * 2));
}
BENCHMARK(BM_NearestRoadElementAndorra)->Unit(benchmark::kMicrosecond);

void BM_OpenVertex(benchmark::State& state) {
  Andorra& a = andorra();
  if (!a.manager || a.elements.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  zcore::GRouter router(a.manager.get());
  const auto& [s, t] = a.pairs.front();
  uint64_t opened = 0;
  for (auto _ : state) {
    // The router is prepared anew for each pass with the clock stopped, so the measured time is
    // that of the open_vertex calls.
    state.PauseTiming();
    router.prepare(s, t, 0);
    // The first and last collected elements serve as endpoints directly, without a placement.
    router.set_endpoints(a.elements.front(), a.elements.back());
    state.ResumeTiming();
    for (const ElementId& e : a.elements) opened += router.open_vertex(e, 0) != nullptr;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * a.elements.size()));
  state.counters["elements"] = static_cast<double>(a.elements.size());
  // kAvgIterations divides the total by the iteration count, so this value can be set directly
  // against "elements".
  state.counters["opened"] = benchmark::Counter(static_cast<double>(opened), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenVertex)->Unit(benchmark::kMicrosecond);

std::vector<zcore::EdgeCostInput> random_edges() {
  // The fixed seed yields the same 4096 edges on every call, so the edge cost and the table
  // look-up work on identical input.
  std::mt19937 rng(7);
  std::vector<zcore::EdgeCostInput> edges(4096);
  for (auto& e : edges) {
    // Lengths run from 0 to 2999, classes from 0 to 7 and packages from 53 to 61. About one edge
    // in eight carries the living-street flag.
    e.length = rng() % 3000;
    e.road_class = static_cast<uint16_t>(rng() % 8);
    e.flags = static_cast<uint16_t>(rng() % 8 == 0 ? zcore::kAttrFlagLivingStreet : 0);
    e.package = 53 + rng() % 9;
  }
  return edges;
}

void BM_EdgeCost(benchmark::State& state) {
  const auto edges = random_edges();
  // The benchmark argument becomes the second speed factor, while the first stays 0.
  const zcore::VertexSpeedFactors speeds{0, static_cast<uint16_t>(state.range(0))};
  uint64_t sum = 0;
  for (auto _ : state) {
    for (const auto& e : edges) sum += zcore::edge_cost(0x0340, true, 0, e, speeds);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * edges.size()));
}
BENCHMARK(BM_EdgeCost)->Arg(0)->Arg(2560);

// The reference: the class's speed factor times the length, nothing else.
void BM_SpeedTableLookup(benchmark::State& state) {
  const auto edges = random_edges();
  const zcore::CostTables& t = zcore::cost_tables();
  uint64_t sum = 0;
  for (auto _ : state) {
    // Doubling and then shifting by 8 divides by 128 in effect: a factor of 128 and a length of
    // 1000 give 256000 >> 8 = 1000.
    for (const auto& e : edges) sum += (t.speed_factor[0][e.road_class] * 2u * e.length) >> 8;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * edges.size()));
}
BENCHMARK(BM_SpeedTableLookup);

}  // namespace
