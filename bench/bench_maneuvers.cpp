// Classifying and walking every maneuver of a route, per route of the
// andorra route pairs, beside building the route's node chain alone in the
// same run. Each pass rebuilds the chains from the routes' element lists,
// so both benchmarks carry the same build; the junctions the segment
// resolver was asked per route are counted.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ConvertedExtract.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::GRouteLeg;
using zcore::GRouteNode;

struct Route {
  std::unique_ptr<GRouteLeg> leg;
  zcore::GVector<zcore::ElementId> elements;
  zcore::GVector<zcore::GRoadElement> records;
};

struct Routes : ConvertedExtract {
  std::vector<Route> routes;
  Routes() : ConvertedExtract("andorra.osm.pbf") {
    if (!manager) return;
    for (const auto& [a, b] : read_route_pairs("andorra")) {
      Route r{std::make_unique<GRouteLeg>(manager.get()), {}, {}};
      r.leg->set_start(a, nullptr, 0, nullptr);
      r.leg->set_target(b, nullptr);
      bool done = false;
      for (int i = 0; i < 1000000 && !done; ++i)
        if (r.leg->poll(done, 1000) != zcore::kOk) break;
      if (!r.leg->first_node()) continue;
      r.elements = r.leg->elements();
      r.records = r.leg->records();
      routes.push_back(std::move(r));
    }
  }
};

Routes& routes() {
  static Routes r;
  return r;
}

void run(benchmark::State& state, bool maneuvers) {
  Routes& r = routes();
  if (r.routes.empty()) {
    state.SkipWithError("the shared andorra extract is absent");
    return;
  }
  uint64_t found = 0, lookups = 0;
  for (auto _ : state) {
    for (Route& route : r.routes) {
      const uint32_t before = route.leg->junction_lookups();
      if (route.leg->build_nodes(route.elements, route.records, nullptr, nullptr) != zcore::kOk) continue;
      if (maneuvers) {
        GRouteNode* node = nullptr;
        uint32_t distance = 0;
        while (route.leg->next_maneuver(node, distance)) ++found;
      }
      lookups += route.leg->junction_lookups() - before;
    }
  }
  const double passes = static_cast<double>(state.iterations());
  const double count = static_cast<double>(r.routes.size());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * r.routes.size()));
  state.counters["routes"] = count;
  state.counters["maneuvers_per_route"] = static_cast<double>(found) / passes / count;
  state.counters["lookups_per_route"] = static_cast<double>(lookups) / passes / count;
  state.counters["us_per_route"] = benchmark::Counter(count * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                                         benchmark::Counter::kInvert);
}

void BM_BuildNodes(benchmark::State& state) { run(state, false); }
void BM_Maneuvers(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_BuildNodes)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Maneuvers)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
