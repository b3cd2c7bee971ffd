// The car routes of the extracts' route pairs with the long-distance
// corridor, over datasets converted with their corridor file: the pairs the
// reference connects get a route, the others end exhausted, and the cost
// over the optimum is reported beside the same routes without the corridor.
// A corrupt corridor file leaves the search without a corridor.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fixtures/ReferenceGraph.h"
#include "fixtures/RoutePairs.h"
#include "mapdata/store/GMapDataHooks.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "routing/ConvertedExtracts.h"
#include "routing/corridor/QuadRouteTable.h"
#include "routing/corridor/QuadRouting.h"
#include "routing/costs/RouterOptions.h"
#include "routing/search/RouteCosts.h"
#include "routing/search/RouteRun.h"
#include "support/TempDir.h"

namespace {

using zgeo_fixtures::ReferenceGraph;
namespace st = zcore::route_status;
namespace opt = zcore::router_option;

// The outcome of one pass over the pairs. A pair counts as missed when the reference connects it
// and the search does not, and as extra the other way round. Unexplained holds the missed pairs
// whose optimum has no element the corridor barred. The ratios come from fewer pairs than routed
// counts, since a route needs a comparable price to give one.
struct Tally {
  uint32_t connected = 0, routed = 0, missed = 0, extra = 0, corridors = 0, unexplained = 0;
  std::vector<double> ratios;
  std::string differing;  // pairs whose outcome differs from the reference's
};

// Uses two routers per pair: one is placed for the reference's Dijkstra, the other runs the real
// search. The graph must have been built for the same options, or the two costs are not
// comparable.
Tally route_pairs(zcore::GMapDataManager& manager, const std::vector<zgeo_fixtures::RoutePair>& pairs,
                  uint16_t options, ReferenceGraph& graph) {
  Tally t;
  for (size_t i = 0; i < pairs.size(); ++i) {
    zcore::GRouter query(&manager);
    // The corridor bit is masked off because the reference has to search the whole graph. A pair
    // that cannot be placed is skipped and enters no count.
    if (ReferenceGraph::place(query, pairs[i].a, pairs[i].b, options & ~opt::kCorridor) != zcore::kOk) continue;
    const ReferenceGraph::Answer best = graph.dijkstra(query);
    zcore::GRouter router(&manager);
    EXPECT_EQ(router.start(pairs[i].a, pairs[i].b, options, false, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                           nullptr),
              zcore::kOk);
    // Read between start and the first step, so it tells whether the pair began with a corridor.
    t.corridors += router.corridor_mode();
    const zgeo_test::RouteRun run = zgeo_test::run_route(router, 1000);
    const bool found = (run.flags & st::kFound) != 0;
    t.connected += best.connected();
    t.routed += found;
    if (best.connected() != found) {
      (found ? t.extra : t.missed) += 1;
      // The corridor bars the major roads (packages 53 to 55) of far quads
      // outside it: the optimum's elements it bars.
      uint32_t barred = 0;
      // Looks for a reason for the difference along the optimum's own path. With the corridor off
      // the sum stays 0, so a missed pair is then always unexplained.
      for (const zcore::ElementId& e : best.path) {
        const uint32_t q = zcore::QEntryStorage::routing_qnr(e);
        const zcore::GRouter::QDist* d = router.quad_dist(q);
        // The whole chain of conditions adds 0 or 1 per element. The test of d comes before its
        // flags are read, so a quad without a distance entry is not counted as barred.
        barred += e.package() >= 53 && e.package() <= 55 && router.corridor_mode() && router.is_far(q) && d &&
                  !(d->flags & zcore::GRouter::QDist::kInCorridor);
      }
      t.unexplained += !found && barred == 0;
      t.differing += " " + std::to_string(i) +
                     (found ? " (a route the reference lacks)"
                            : " (exhausted; the optimum has " + std::to_string(barred) +
                                  " major-road elements in far quads outside the corridor)");
    }
    // A search without a route has to say why it stopped: no work left, or its limit reached.
    if (!found) {
      EXPECT_TRUE(run.flags & (st::kExhausted | st::kSearchLimit)) << "pair " << i;
      continue;
    }
    // A trivial route on one element, or a pair the reference lacks, has no optimum to divide by.
    if (run.flags & st::kSameElement || !best.connected()) continue;
    uint64_t priced = 0;
    if (graph.chain_fault(run.path, &priced).empty()) {
      EXPECT_GE(priced, best.cost) << "pair " << i << ": a route below the optimum";
      // A route priced 1050 against an optimum of 1000 gives 1.05.
      t.ratios.push_back(static_cast<double>(priced) / static_cast<double>(best.cost));
    }
  }
  return t;
}

TEST(RouteCorridorTest, RoutePairsWithAndWithoutTheCorridor) {
  // The hooks must be in place before a container is opened below, as the table is looked up right
  // after opening.
  zcore::QuadRouting::register_hooks();
  for (const char* name : zgeo_test::kExtracts) {
    SCOPED_TRACE(name);
    if (!std::filesystem::exists(zgeo_test::source(name))) {
      std::printf("no shared data: %s is absent\n", zgeo_test::source(name).c_str());
      continue;
    }
    const std::string extract = zgeo_test::extract_name(name);
    const std::vector<zgeo_fixtures::RoutePair> pairs = zgeo_test::route_pairs(extract);
    ASSERT_EQ(pairs.size(), 200u);
    zgeo_test::TempDir dir;
    // The conversion writes the map and the corridor file together, and the test needs both.
    ASSERT_TRUE(zgeo_test::convert_extract(name, dir.path("map.cdt"), [&](zgeo_osm::ConvertOptions& options) {
                  options.quadroute = dir.path("quadroute.dat");
                }).quadroute.written);
    // With the corridor file (the router always asks for the corridor),
    // without it, and with the file corrupt.
    for (const char* file : {"with", "without", "corrupt"}) {
      const std::string corridor_file = dir.path("quadroute.dat");
      if (file == std::string("without")) std::filesystem::rename(corridor_file, corridor_file + ".kept");
      if (file == std::string("corrupt")) {
        std::filesystem::rename(corridor_file + ".kept", corridor_file);
        // Opening for both reading and writing keeps the file's length and its other bytes, so
        // just the first 8 are overwritten. The stream closes at the end of this block, before the
        // container is opened.
        std::fstream f(corridor_file, std::ios::in | std::ios::out | std::ios::binary);
        f.write("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8);
      }
      // The corridor file lies beside the cache.
      zgeo_test::with_container(dir.path("map.cdt"), dir.path("cache"), [&](zcore::GMapDataManager& manager) {
        const bool loaded = zcore::find_corridor_table(manager.disk_cache().root()) != nullptr;
        EXPECT_EQ(loaded, file == std::string("with"));
        for (uint16_t mode : {uint16_t{0}, opt::kShortest}) {
          const std::string what = extract + (mode ? " shortest, " : " fastest, ") + file + " the corridor file";
          SCOPED_TRACE(what);
          ReferenceGraph graph;
          // A failed assertion here leaves the lambda alone; the loop over the files goes on.
          ASSERT_EQ(zgeo_test::build_reference(graph, manager, manager.dataset_bounds(0), pairs[0], mode), zcore::kOk);
          const Tally t = route_pairs(manager, pairs, mode, graph);
          std::printf("%s: connected %u routed %u missed %u extra %u, corridor used %u; cost over the optimum: "
                      "median %.3f, p95 %.3f, max %.3f (%zu routes)%s%s\n",
                      what.c_str(), t.connected, t.routed, t.missed, t.extra, t.corridors,
                      zgeo_test::percentile(t.ratios, 0.5), zgeo_test::percentile(t.ratios, 0.95),
                      zgeo_test::percentile(t.ratios, 1.0), t.ratios.size(), t.differing.empty() ? "" : "; differing:",
                      t.differing.c_str());
          EXPECT_EQ(t.extra, 0u);
          EXPECT_EQ(t.unexplained, 0u) << "pairs missed with no major road of the optimum barred";
          // Without a table no road is barred, so misses are not tolerated. With one, a miss
          // passes if the optimum has a barred element.
          if (!loaded) {
            EXPECT_EQ(t.missed, 0u);
            EXPECT_EQ(t.corridors, 0u) << "no corridor without a readable file";
          }
        }
      });
    }
  }
  // Clears the hooks set at the top, so that later tests in the same process do not look for
  // corridor files.
  zcore::set_corridor_file_hooks(nullptr, nullptr);
}

}  // namespace
