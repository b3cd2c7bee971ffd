// Map matching of one fix over written grids whose cached area holds about
// 200, 2,000 and 20,000 road segments: match_fix with the matched element's
// reload (alternating between two elements) and with the reloaded record
// reused (the same element), beside a plain nearest-segment scan over the
// same cached segments in the same run; and one poll of a simulated
// flight (tick, update, get_position) along a grid road, beside them.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

#include "cli/ScratchCache.h"

#include "common/core/ProcessState.h"
#include "common/files/GFile.h"
#include "common/geometry/PolylineGeometry.h"
#include "common/geometry/Qnr.h"
#include "common/time/Clock.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/store/GMapDataManager.h"
#include "positioning/engine/PositionEngine.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace {

constexpr uint32_t kCol = 8000, kRow = 6000;

// A grid network opened by a manager: n x n tiles of k x k junctions (each
// road two segments); the fixes lie near the corner the tiles share (n = 2)
// or in the tile's middle (n = 1). The search radius is 100 m, so that the
// search box meets all four tiles at the corner.
struct GridMap {
  GridMap(uint32_t n, uint32_t k) {
    zcore::reset_process_state();
    const zgeo_fixtures::RoadNetworkWriter net = zgeo_fixtures::RoadNetworkWriter::grid(kCol, kRow, n, k);
    zgeo_fixtures::QNodeTree tree;
    net.write(tree);
    const zgeo_fixtures::Bytes bytes = zgeo_fixtures::ContainerWriter::dataset(net.header(), tree);
    const std::string path = dir.path + "/grid.cdt";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    auto* file = new zcore::GFile;
    file->open(std::u16string(path.begin(), path.end()).c_str(), zcore::GFile::kOpenReadOnly);
    const std::string cache = dir.path + "/cache";
    manager.init(file, std::u16string(cache.begin(), cache.end()).c_str(), 0);
    manager.set_online(false);
    // The grid's junctions lie (i + 1) x step from the tile's corner.
    const uint32_t step = (1u << 18) / (k + 1);
    if (n == 1) {
      // Beside the roads east and north of the middle junction.
      const zcore::PackedGeoCoordinate j{(kCol << 18) + (k / 2 + 1) * step, (kRow << 18) + (k / 2 + 1) * step};
      fixes[0] = {j.x + step / 4, j.y + 64};
      fixes[1] = {j.x + 64, j.y + step / 4};
    } else {
      // Beside the roads west and south of the last junction of the first
      // tile, next to the corner the four tiles share.
      const zcore::PackedGeoCoordinate j{(kCol << 18) + k * step, (kRow << 18) + k * step};
      fixes[0] = {j.x - step / 4, j.y + 64};
      fixes[1] = {j.x + 64, j.y - step / 4};
    }
  }
  ~GridMap() { manager.shutdown(); }

  zgeo_cli::ScratchCache dir{"zgeo-bench-matching"};
  zcore::GMapDataManager manager;
  zcore::PackedGeoCoordinate fixes[2];
};

// n, k per size: about 200, 2,000 and 20,000 segments cached.
uint32_t grid_n(int64_t size) { return size == 20000 ? 2 : 1; }
uint32_t grid_k(int64_t size) { return size == 200 ? 8 : size == 2000 ? 23 : 36; }

constexpr uint32_t kRadius = 100;

zpos::GPSPos fix_at(zpos::PositionEngine& e, const zcore::PackedGeoCoordinate& p) {
  zpos::GPSPos f(&e.fix_queue());
  f.set_position(p);
  f.speed = 10.0;
  f.course = 7.0;
  f.accuracy = 1.0;
  return f;
}

uint32_t cached_segments(const zpos::PositionEngine& e) {
  uint32_t n = 0;
  for (const zcore::GRoadElement& r : e.candidate_list().cached_elements())
    n += r.point_count() > 1 ? r.point_count() - 1 : 0;
  return n;
}

// The grid of a size and an engine that has matched the first fix there,
// so that the area's elements are cached.
struct MatchSetup {
  explicit MatchSetup(int64_t size) : map(grid_n(size), grid_k(size)), engine(&map.manager, nullptr) {
    engine.search_radius = kRadius;
    uint32_t changed = 0;
    engine.match_fix(fix_at(engine, map.fixes[0]), changed);
  }
  GridMap map;
  zpos::PositionEngine engine;
};

void BM_MatchFix(benchmark::State& state, bool reload) {
  MatchSetup setup(state.range(0));
  GridMap& map = setup.map;
  zpos::PositionEngine& engine = setup.engine;
  uint32_t changed = 0;
  const zpos::GPSPos fixes[2] = {fix_at(engine, map.fixes[0]), fix_at(engine, map.fixes[1])};
  uint32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.match_fix(fixes[reload ? (++i & 1) : 0], changed));
  }
  state.counters["segments"] = cached_segments(engine);
  state.counters["area_loads"] = engine.candidate_list().area_loads();
  state.counters["candidates"] = engine.candidate_list().candidates().size();
  state.counters["on_road"] = engine.current_match() && engine.current_match()->has_element();
}

// The reference: the nearest point over every cached segment.
void BM_NearestSegmentScan(benchmark::State& state) {
  MatchSetup setup(state.range(0));
  GridMap& map = setup.map;
  zpos::PositionEngine& engine = setup.engine;
  const auto& elements = engine.candidate_list().cached_elements();
  for (auto _ : state) {
    uint32_t best = 0xFFFFFFFF;
    for (const zcore::GRoadElement& e : elements) {
      const zcore::PackedGeoCoordinate* p = e.points()->data();
      for (uint32_t s = 0; s + 1 < e.point_count(); ++s) {
        zcore::PackedGeoCoordinate q;
        uint32_t d = 0;
        zcore::nearest_point_on_segment_m(map.fixes[0], p[s], p[s + 1], q, d);
        if (d < best) best = d;
      }
    }
    benchmark::DoNotOptimize(best);
  }
  state.counters["segments"] = cached_segments(engine);
}

// One poll of a flight: the engine's simulator ticks a simulated second
// along a route over a cached grid road (driven there and back, so that it
// rarely ends; at its end it is bound again), the engine updates in its
// default mode and the position is read.
void BM_FlightPoll(benchmark::State& state) {
  MatchSetup setup(state.range(0));
  zpos::PositionEngine& engine = setup.engine;
  zcore::GRouteLeg leg(&setup.map.manager);
  const zcore::GRoadElement* road = nullptr;
  for (const zcore::GRoadElement& e : engine.candidate_list().cached_elements())
    if (e.point_count() > 1 && !road) road = &e;
  if (!road) {
    state.SkipWithError("no road cached");
    return;
  }
  auto* first = new zcore::GRouteNode(&leg, road, 0xA0000000, 0);
  zcore::GVector<zcore::PackedGeoCoordinate> shape;
  for (uint32_t lap = 0; lap < 50; ++lap)
    for (uint32_t i = 0; i < road->point_count(); ++i)
      shape.push_back((*road->points())[lap & 1 ? road->point_count() - 1 - i : i]);
  leg.set_route_for_test(first, shape, 1);
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  engine.route_leg = &leg;
  engine.simulator().set_route(&leg);
  uint32_t changed = 0, x = 0, y = 0, restarts = 0;
  int32_t heading = 0;
  double speed = 0.0;
  for (auto _ : state) {
    clock.advance_ms(1000);
    if (engine.simulator().tick() != zcore::kOk) {
      engine.simulator().set_route(&leg);
      ++restarts;
    }
    benchmark::DoNotOptimize(engine.update(changed));
    benchmark::DoNotOptimize(engine.get_position(x, y, heading, speed));
  }
  state.counters["segments"] = cached_segments(engine);
  state.counters["restarts"] = restarts;
  state.counters["on_road"] = engine.current_match() && engine.current_match()->has_element();
}

}  // namespace

BENCHMARK_CAPTURE(BM_MatchFix, reload, true)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MatchFix, reused, false)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestSegmentScan)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlightPoll)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
