// The junction rule per route node over the routes of the andorra route
// pairs (branches built, then rule_junction) beside building the branches
// alone on the same nodes, in the same run. Each pass resets every node of
// every route (branches dropped, kind, side bits and links cleared), so both
// benchmarks carry the same reset.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ConvertedExtract.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::GRouteLeg;
using zcore::GRouteNode;

struct Routes : ConvertedExtract {
  std::vector<std::unique_ptr<GRouteLeg>> legs;
  size_t nodes = 0;
  Routes() : ConvertedExtract("andorra.osm.pbf") {
    if (!manager) return;
    for (const auto& [a, b] : read_route_pairs("andorra")) {
      auto leg = std::make_unique<GRouteLeg>(manager.get());
      leg->set_start(a, nullptr, 0, nullptr);
      leg->set_target(b, nullptr);
      bool done = false;
      for (int i = 0; i < 1000000 && !done; ++i)
        if (leg->poll(done, 1000) != zcore::kOk) break;
      if (!leg->first_node()) continue;
      for (GRouteNode* n = leg->first_node(); n; n = n->next_node()) ++nodes;
      legs.push_back(std::move(leg));
    }
  }
};

Routes& routes() {
  static Routes r;
  return r;
}

void reset(GRouteNode* n) {
  namespace nf = zcore::node_flag;
  n->flags &= ~(nf::kJunctionMissing | nf::kNoOtherRoads);
  n->drop_branches();
  n->flags &= ~(0x40FFu | 0xF00u | nf::kKindMask | nf::kManeuver | nf::kClassified);
  if (n->successors.size() > 1) n->successors[1] = n->successors[0];
  n->rules_guard = 0;
}

void run(benchmark::State& state, bool rule) {
  Routes& r = routes();
  if (r.legs.empty()) {
    state.SkipWithError("the shared andorra extract is absent");
    return;
  }
  for (auto _ : state) {
    for (auto& leg : r.legs) {
      for (GRouteNode* n = leg->first_node(); n; n = n->next_node()) reset(n);
      for (GRouteNode* n = leg->first_node(); n; n = n->next_node()) {
        n->build_branches();
        if (rule && n->next_node()) benchmark::DoNotOptimize(n->rule_junction());
      }
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * r.nodes));
  state.counters["nodes"] = static_cast<double>(r.nodes);
  state.counters["ns_per_node"] = benchmark::Counter(static_cast<double>(r.nodes),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_BuildBranches(benchmark::State& state) { run(state, false); }
void BM_RuleJunction(benchmark::State& state) { run(state, true); }

BENCHMARK(BM_BuildBranches)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RuleJunction)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
