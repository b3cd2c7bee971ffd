// The route search over the shared extracts' route pairs: the router end
// to end (start with placement, steps of 1000, extraction) beside the
// reference's plain Dijkstra and plain bidirectional Dijkstra over the
// same flattened level-14 graph and endpoints, in the same run. Each
// benchmark makes one warm-up pass over the pairs, then times every query
// three times; the counters carry the median and p95 of the per-query
// medians (microseconds), the success rate and the work done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "common/geometry/GeoDistance.h"
#include "fixtures/ReferenceGraph.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "routing/costs/RouterOptions.h"
#include "routing/router/GRouter.h"
#include "routing/store/LinkTableCache.h"

namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
using zgeo_fixtures::ReferenceGraph;

struct Extract : PairedExtract {
  std::unique_ptr<ReferenceGraph> graph[2];  // fastest, shortest

  using PairedExtract::PairedExtract;
  ReferenceGraph* reference(uint16_t options) {
    auto& g = graph[options ? 1 : 0];
    if (!g && !pairs.empty()) {
      zcore::GRouter base(manager.get());
      base.prepare(pairs[0].first, pairs[0].second, options);
      g = std::make_unique<ReferenceGraph>();
      if (g->build(base, *manager, box) != zcore::kOk) g.reset();
    }
    return g.get();
  }
};

Extract& extract(int i) { return shared_extract<Extract>(i); }

struct QueryResult {
  bool found = false;
  std::vector<ElementId> path;  // when asked for
  uint32_t settled = 0;
  uint32_t qentries = 0;
  uint64_t clamps = 0;
  double start_us = 0;   // the router's start, placement included
  double search_us = 0;  // its steps and the extraction
};

double us_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

double route_length(zcore::GMapDataManager& manager, const std::vector<ElementId>& elements) {
  zcore::GSegmentGeometryReader geometry(&manager);
  double m = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    zcore::GVector<PackedGeoCoordinate> points;
    if (geometry.get_points(elements[i], points, nullptr) != zcore::kOk) continue;
    for (uint32_t k = 1; k < points.size(); ++k) m += zcore::distance_m(points[k - 1], points[k]);
  }
  return m;
}

// What a benchmark runs for one pair.
// kRouterUncached drops the kept link tables before every query (inside
// its time), so every query decodes the link tables of its quads and all
// their attribute records.
enum class Kind { kRouter, kRouterUncached, kPlacement, kDijkstra, kBidirectional };

QueryResult run_query(Extract& x, Kind kind, uint16_t options, size_t pair, bool with_path,
                      std::vector<double>* step_us) {
  QueryResult r;
  const auto& p = x.pairs[pair];
  zcore::GRouter router(x.manager.get());
  if (kind == Kind::kRouter || kind == Kind::kRouterUncached) {
    if (kind == Kind::kRouterUncached) zcore::LinkTableCache::process().clear();
    const auto t_start = std::chrono::steady_clock::now();
    const zcore::Status s =
        router.start(p.first, p.second, options, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    r.start_us = us_since(t_start);
    if (s != zcore::kOk) return r;
    const auto t_search = std::chrono::steady_clock::now();
    for (;;) {
      const auto t0 = std::chrono::steady_clock::now();
      const uint32_t more = router.step(1000);
      if (step_us) step_us->push_back(us_since(t0));
      if (!more) break;
    }
    zcore::GVector<ElementId> elements;
    r.found = router.extract_path(elements, nullptr, nullptr, nullptr) > 0;
    r.search_us = us_since(t_search);
    r.settled = router.settled_count();
    r.qentries = router.store().count();
    r.clamps = router.store().clamped_costs();
    if (r.found && with_path)
      for (uint32_t i = 0; i < elements.size(); ++i) r.path.push_back(elements[i]);
    return r;
  }
  if (ReferenceGraph::place(router, p.first, p.second, options) != zcore::kOk) return r;
  if (kind == Kind::kPlacement) {
    r.found = true;
    return r;
  }
  ReferenceGraph* g = x.reference(options);
  if (!g) return r;
  const ReferenceGraph::Answer a = kind == Kind::kDijkstra ? g->dijkstra(router) : g->bidirectional(router);
  r.found = a.connected();
  r.settled = a.settled;
  if (r.found && with_path)
    for (const ElementId& e : a.path) r.path.push_back(e.segment());
  return r;
}

void route_pairs(benchmark::State& state, Kind kind) {
  Extract& x = extract(static_cast<int>(state.range(0)));
  const uint16_t options = state.range(1) ? zcore::router_option::kShortest : 0;
  if (!x.manager || x.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  const bool router = kind == Kind::kRouter || kind == Kind::kRouterUncached;
  if (!router && kind != Kind::kPlacement && !x.reference(options)) {
    state.SkipWithError("no reference graph");
    return;
  }
  const size_t n = x.pairs.size();
  std::vector<double> cold(n), medians(n), starts(n), searches(n), lengths, steps;
  QueryResult sums;
  uint32_t found = 0;
  zcore::LinkTableCache& cache = zcore::LinkTableCache::process();
  // Every benchmark's first pass starts without kept link tables.
  cache.clear();
  const uint64_t loads_before = cache.loads();
  uint64_t timed_loads = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      const auto t0 = std::chrono::steady_clock::now();
      const QueryResult r = run_query(x, kind, options, i, true, nullptr);
      cold[i] = us_since(t0);
      found += r.found;
      if (r.found) lengths.push_back(route_length(*x.manager, r.path));
      sums.settled += r.settled;
      sums.qentries += r.qentries;
      sums.clamps += r.clamps;
    }
    const uint64_t loads_warm = cache.loads();
    for (size_t i = 0; i < n; ++i) {
      double t[3], start[3], search[3];
      for (int k = 0; k < 3; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        const QueryResult r = run_query(x, kind, options, i, false, k == 0 ? &steps : nullptr);
        t[k] = us_since(t0);
        start[k] = r.start_us;
        search[k] = r.search_us;
      }
      std::sort(t, t + 3);
      std::sort(start, start + 3);
      std::sort(search, search + 3);
      medians[i] = t[1];
      starts[i] = start[1];
      searches[i] = search[1];
    }
    timed_loads += cache.loads() - loads_warm;
  }
  const double q = static_cast<double>(n) * static_cast<double>(state.iterations());
  state.counters["median_us"] = percentile(medians, 0.5);
  state.counters["p95_us"] = percentile(medians, 0.95);
  state.counters["cold_median_us"] = percentile(cold, 0.5);
  state.counters["cold_p95_us"] = percentile(cold, 0.95);
  state.counters["success"] = static_cast<double>(found) / q;
  state.counters["median_route_m"] = percentile(lengths, 0.5);
  state.counters["settled/query"] = static_cast<double>(sums.settled) / q;
  if (router) {
    state.counters["start_median_us"] = percentile(starts, 0.5);
    state.counters["start_p95_us"] = percentile(starts, 0.95);
    state.counters["search_median_us"] = percentile(searches, 0.5);
    state.counters["search_p95_us"] = percentile(searches, 0.95);
    state.counters["qentries/query"] = static_cast<double>(sums.qentries) / q;
    state.counters["clamps/query"] = static_cast<double>(sums.clamps) / q;
    state.counters["tables_cold/query"] = static_cast<double>(cache.loads() - loads_before - timed_loads) / q;
    state.counters["tables_warm/query"] = static_cast<double>(timed_loads) / (3 * q);
    state.counters["step1000_p99_us"] = percentile(steps, 0.99);
  }
}

void BM_Router(benchmark::State& s) { route_pairs(s, Kind::kRouter); }
void BM_RouterUncached(benchmark::State& s) { route_pairs(s, Kind::kRouterUncached); }
void BM_Placement(benchmark::State& s) { route_pairs(s, Kind::kPlacement); }
void BM_ReferenceDijkstra(benchmark::State& s) { route_pairs(s, Kind::kDijkstra); }
void BM_ReferenceBidirectional(benchmark::State& s) { route_pairs(s, Kind::kBidirectional); }

// Args: extract (0 monaco, 1 andorra, 2 north-bayreuth), mode (0 fastest,
// 1 shortest).
#define ROUTE_PAIRS(b) BENCHMARK(b)->ArgsProduct({{0, 1, 2}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond)
ROUTE_PAIRS(BM_Router);
ROUTE_PAIRS(BM_RouterUncached);
ROUTE_PAIRS(BM_Placement);
ROUTE_PAIRS(BM_ReferenceDijkstra);
ROUTE_PAIRS(BM_ReferenceBidirectional);

// A fingerprint of every route the router finds, so that work on its speed
// can show that no route changed: a 32-bit FNV-1a hash over each pair's
// status word, settled count, QEntry count, cost clamps and the extracted
// elements, directions, lengths and speeds. Untimed; one pass.
void BM_RouteDigest(benchmark::State& state) {
  Extract& x = extract(static_cast<int>(state.range(0)));
  static constexpr uint16_t kModes[] = {0, zcore::router_option::kShortest, zcore::router_option::kPedestrian,
                                        zcore::router_option::kCorridor};
  const uint16_t options = kModes[state.range(1)];
  if (!x.manager || x.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  uint32_t hash = 2166136261u, found = 0;
  uint64_t settled = 0;
  auto mix = [&hash](uint32_t v) {
    for (int k = 0; k < 4; ++k, v >>= 8) hash = (hash ^ (v & 0xFF)) * 16777619u;
  };
  for (auto _ : state) {
    for (size_t i = 0; i < x.pairs.size(); ++i) {
      zcore::GRouter router(x.manager.get());
      const auto& p = x.pairs[i];
      const zcore::Status s =
          router.start(p.first, p.second, options, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
      mix(s);
      if (s == zcore::kOk)
        while (router.step(1000)) {
        }
      zcore::GVector<ElementId> elements;
      zcore::GVector<uint8_t> directions, speeds;
      zcore::GVector<uint16_t> lengths;
      found += router.extract_path(elements, &directions, &lengths, &speeds) > 0;
      mix(router.result_flags());
      mix(router.settled_count());
      mix(router.store().count());
      mix(static_cast<uint32_t>(router.store().clamped_costs()));
      settled += router.settled_count();
      for (uint32_t k = 0; k < elements.size(); ++k) {
        mix(elements[k].index_word);
        mix(elements[k].qnr);
      }
      for (uint32_t k = 0; k < directions.size(); ++k) mix(directions[k]);
      for (uint32_t k = 0; k < lengths.size(); ++k) mix(lengths[k]);
      for (uint32_t k = 0; k < speeds.size(); ++k) mix(speeds[k]);
    }
  }
  state.counters["digest"] = hash;
  state.counters["found"] = found;
  state.counters["settled"] = static_cast<double>(settled);
}
// Args: extract, mode (0 fastest, 1 shortest, 2 on foot, 3 fastest with the
// corridor).
BENCHMARK(BM_RouteDigest)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
