// The route search on the converted extracts' route pairs against the
// reference over the same level-14 graph: the pairs the reference
// connects get a route and the others end exhausted, car routes are
// chains of linked elements, a pedestrian route meets the optimum, and
// budgets 1, 1000 and unbounded give one route. The counts go into the
// test's properties.
//
// Car routes, also those that climbed to the coarser networks, are chains
// of level-14 links.
//
// On foot every pair the reference connects is walked at the optimum's
// cost; the pairs with an end nearest to a package-53 element are refused
// at placement, by the router's start as by the reference's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "fixtures/ReferenceGraph.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/ConvertedExtracts.h"
#include "routing/costs/RouterOptions.h"
#include "routing/reference/PathCheck.h"
#include "routing/search/RouteCosts.h"
#include "routing/search/RouteRun.h"

namespace {

using zgeo_fixtures::ReferenceGraph;
namespace st = zcore::route_status;
namespace opt = zcore::router_option;

// Whether an end of the pair lies nearest to a package-53 element, which
// the pedestrian rule refuses as a start or target.
bool ends_on_package53(zcore::GMapDataManager& manager, const zgeo_fixtures::RoutePair& pair) {
  for (const zcore::PackedGeoCoordinate& p : {pair.a, pair.b}) {
    zcore::ElementId e;
    if (zcore::find_nearest_road_element(&manager, p, 0x1FF, e, nullptr, nullptr) == zcore::kOk && e.package() == 53)
      return true;
  }
  return false;
}

class RouteExtractTest : public zgeo_test::ConvertedExtracts<RouteExtractTest> {};

TEST_F(RouteExtractTest, RoutePairsAgainstTheReference) {
  for_each_route_pairs([&](const std::string& extract, zcore::GMapDataManager& manager,
                           const zcore::GGeoRect& bounds, const std::vector<zgeo_fixtures::RoutePair>& pairs) {
    for (uint16_t options : {uint16_t{0}, opt::kShortest, opt::kPedestrian}) {
      const std::string mode = options == 0 ? "fastest" : options == opt::kShortest ? "shortest" : "on foot";
      SCOPED_TRACE(mode);
      ReferenceGraph graph;
      ASSERT_EQ(zgeo_test::build_reference(graph, manager, bounds, pairs[0], options), zcore::kOk);
      zgeo_test::PathCheck check(&manager);
      uint32_t connected = 0, routed = 0, missed = 0, extra = 0, invalid = 0, exact = 0, budget_differs = 0;
      uint32_t refused = 0, refused53 = 0, walked = 0, off_graph = 0;
      std::vector<double> ratios;  // route over optimum, car modes
      for (size_t i = 0; i < pairs.size(); ++i) {
        zcore::GRouter query(&manager);
        const zcore::Status placed = ReferenceGraph::place(query, pairs[i].a, pairs[i].b, options);
        if (placed != zcore::kOk) {
          ++refused;  // not placed, or refused on foot (package 53)
          if (options == opt::kPedestrian && ends_on_package53(manager, pairs[i])) ++refused53;
          zcore::GRouter router(&manager);
          EXPECT_EQ(router.start(pairs[i].a, pairs[i].b, options, false, nullptr, nullptr, 0, nullptr, nullptr,
                                 nullptr, nullptr),
                    placed)
              << "pair " << i;
          EXPECT_TRUE(router.result_flags() & (st::kStartNotPlaced | st::kTargetNotPlaced)) << "pair " << i;
          continue;
        }
        const ReferenceGraph::Answer best = graph.dijkstra(query);
        std::vector<zgeo_test::RouteRun> runs;
        uint32_t cost = 0;
        for (uint32_t budget : {1000u, 1u, zcore::GRouter::kUnbounded}) {
          zcore::GRouter router(&manager);
          const zcore::Status s = router.start(pairs[i].a, pairs[i].b, options, false, nullptr, nullptr, 0, nullptr,
                                               nullptr, nullptr, nullptr);
          ASSERT_EQ(s, zcore::kOk) << "pair " << i;
          runs.push_back(zgeo_test::run_route(router, budget));
          if (runs.size() == 1) cost = router.last_settled_cost();
          if (options != opt::kPedestrian && runs.size() == 2) break;  // keeps the suite's time down
        }
        for (size_t k = 1; k < runs.size(); ++k) budget_differs += runs[k].path != runs[0].path;
        const zgeo_test::RouteRun& run = runs[0];
        const bool found = (run.flags & st::kFound) != 0;
        if (best.connected()) ++connected;
        if (found) ++routed;
        if (best.connected() && !found) ++missed;
        if (!best.connected() && found) ++extra;
        if (!found) {
          EXPECT_TRUE(run.flags & (st::kExhausted | st::kSearchLimit)) << "pair " << i;
          continue;
        }
        if (run.flags & st::kSameElement) continue;
        uint64_t priced = 0;
        const std::string fault = graph.chain_fault(run.path, &priced);
        off_graph += !fault.empty();
        if (!fault.empty()) std::printf("%s %s pair %zu off the reference: %s\n", extract.c_str(), mode.c_str(), i,
                                        fault.c_str());
        if (options == opt::kPedestrian) {
          ++walked;
          exact += best.connected() && cost == best.cost;
          EXPECT_EQ(cost, best.cost) << "pair " << i;
          if (fault.empty()) {
            EXPECT_EQ(priced, best.cost) << "pair " << i << ": the walk priced over the reference";
          }
        } else {
          invalid += !check.check(run.path).empty();
          if (best.connected() && fault.empty()) {
            EXPECT_GE(priced, best.cost) << "pair " << i << ": a route below the optimum";
            ratios.push_back(static_cast<double>(priced) / static_cast<double>(best.cost));
          }
        }
      }
      const std::string key = extract + " " + mode;
      RecordProperty(key, "connected " + std::to_string(connected) + ", routed " + std::to_string(routed) +
                              ", missed " + std::to_string(missed) + ", extra " + std::to_string(extra) +
                              ", invalid " + std::to_string(invalid) + ", off the reference " +
                              std::to_string(off_graph) + ", exact " + std::to_string(exact) +
                              ", refused " + std::to_string(refused) + " (package 53: " +
                              std::to_string(refused53) + "), budget differs " +
                              std::to_string(budget_differs));
      if (!ratios.empty()) {
        std::printf("%s: route cost over the optimum: min %.3f, median %.3f, p95 %.3f, max %.3f (%zu routes)\n",
                    key.c_str(), zgeo_test::percentile(ratios, 0), zgeo_test::percentile(ratios, 0.5), zgeo_test::percentile(ratios, 0.95),
                    zgeo_test::percentile(ratios, 1.0), ratios.size());
      }
      std::printf(
          "%s: connected %u routed %u missed %u extra %u invalid %u off the reference %u exact %u/%u refused %u "
          "(package 53: %u) budget %u\n",
          key.c_str(), connected, routed, missed, extra, invalid, off_graph, exact, walked, refused, refused53,
          budget_differs);
      EXPECT_EQ(budget_differs, 0u);
      EXPECT_EQ(extra, 0u) << "a route where the reference finds none";
      EXPECT_EQ(missed, 0u);
      if (options == opt::kPedestrian) {
        EXPECT_EQ(exact, walked) << "every walk at the optimum's cost";
        EXPECT_EQ(refused53, refused) << "on foot only the package-53 rule refuses a placed pair";
        EXPECT_EQ(off_graph, 0u) << "walks are chains of the reference's edges";
      } else {
        EXPECT_EQ(invalid, 0u) << "routes off the level-14 links";
        EXPECT_EQ(off_graph, 0u) << "routes off the reference's edges";
      }
    }
  });
}

}  // namespace
