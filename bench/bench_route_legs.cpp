// Route requests over the shared extracts' route pairs: a whole request
// (one leg, polls with a budget of 1000 until done, with the extraction,
// the element records and the node chain) beside the router alone on the
// same pairs (start, steps of 1000, extraction), in the same run. Each
// benchmark makes one pass over the pairs timing every poll, then times
// every pair three times; the counters carry the median and p95 of the
// per-pair medians (microseconds), the median of the last poll of a request
// (the one that extracts and builds) and the p99 of one poll.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ConvertedExtract.h"
#include "routing/route/GRoute.h"
#include "routing/route/GRouteLeg.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using Clock = std::chrono::steady_clock;

using Extract = PairedExtract;

Extract& extract(int i) { return shared_extract<Extract>(i); }

double us_since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

struct Timing {
  std::vector<double>* polls = nullptr;  // every poll (step)
  double last = 0;                       // the last poll of a request
};

// One pair: true when a route was found.
bool run_pair(Extract& x, bool request, size_t pair, Timing* t) {
  const auto& p = x.pairs[pair];
  if (request) {
    zcore::GRoute route(x.manager.get());
    route.set_waypoint(0, p.first, nullptr);
    route.set_waypoint(1, p.second, nullptr);
    bool done = false;
    for (;;) {
      const auto t0 = Clock::now();
      const zcore::Status s = route.poll(done, 1000);
      if (t) {
        t->last = us_since(t0);
        t->polls->push_back(t->last);
      }
      if (s != zcore::kOk) return false;
      if (done) return route.get_leg(0)->first_node() != nullptr;
    }
  }
  zcore::GRouter router(x.manager.get());
  if (router.start(p.first, p.second, 0, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr) !=
      zcore::kOk)
    return false;
  for (;;) {
    const auto t0 = Clock::now();
    const uint32_t more = router.step(1000);
    if (t) t->polls->push_back(us_since(t0));
    if (!more) break;
  }
  zcore::GVector<ElementId> elements;
  zcore::GVector<uint8_t> directions, speeds;
  zcore::GVector<uint16_t> lengths;
  const auto t0 = Clock::now();
  const bool found = router.extract_path(elements, &directions, &lengths, &speeds) > 0;
  if (t) t->last = us_since(t0);
  return found;
}

void route_legs(benchmark::State& state, bool request) {
  Extract& x = extract(static_cast<int>(state.range(0)));
  if (!x.manager || x.pairs.empty()) {
    state.SkipWithError("no shared data");
    return;
  }
  const size_t n = x.pairs.size();
  std::vector<double> medians(n), polls, lasts;
  uint32_t found = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      Timing t{&polls};
      if (run_pair(x, request, i, &t)) {
        ++found;
        lasts.push_back(t.last);
      }
    }
    for (size_t i = 0; i < n; ++i) {
      double t[3];
      for (double& ti : t) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(run_pair(x, request, i, nullptr));
        ti = us_since(t0);
      }
      std::sort(t, t + 3);
      medians[i] = t[1];
    }
  }
  const double q = static_cast<double>(n) * static_cast<double>(state.iterations());
  state.counters["median_us"] = percentile(medians, 0.5);
  state.counters["p95_us"] = percentile(medians, 0.95);
  state.counters["last_poll_median_us"] = percentile(lasts, 0.5);
  state.counters["poll_p99_us"] = percentile(polls, 0.99);
  state.counters["success"] = static_cast<double>(found) / q;
}

// The request's last poll is its extraction, records and nodes; the
// router's "last poll" is its extraction alone.
void BM_RouteRequest(benchmark::State& s) { route_legs(s, true); }
void BM_RouterAlone(benchmark::State& s) { route_legs(s, false); }

// Arg: extract (0 monaco, 1 andorra, 2 north-bayreuth).
BENCHMARK(BM_RouteRequest)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RouterAlone)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
