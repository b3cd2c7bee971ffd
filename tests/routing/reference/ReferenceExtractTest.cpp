// The reference on the converted extracts: for each route pair, in fastest
// and in shortest mode, it connects start and target or says why, and its
// two searches agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "fixtures/ReferenceGraph.h"
#include "routing/ConvertedExtracts.h"
#include "routing/costs/RouterOptions.h"
#include "routing/reference/PathCheck.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::PackedGeoCoordinate;
using zgeo_fixtures::ReferenceGraph;

// Runs a plain and a bidirectional search over one graph per extract and mode, and compares
// outcome, cost and path for the route pairs. The graph is built from a base router prepared with
// the first pair. Every pair then gets a router of its own, which places its two points and is
// handed to both searches. Outcomes are counted and printed with the unconnected pairs, so a pair
// that cannot be placed is reported and does not fail by itself.
class ReferenceExtractTest : public zgeo_test::ConvertedExtracts<ReferenceExtractTest> {};

TEST_F(ReferenceExtractTest, RoutePairsConnectOrSayWhy) {
  for_each_route_pairs([&](const std::string& extract, zcore::GMapDataManager& manager,
                           const zcore::GGeoRect& bounds, const std::vector<zgeo_fixtures::RoutePair>& pairs) {
    for (uint16_t options : {uint16_t{0}, zcore::router_option::kShortest}) {
      const char* mode = options ? "shortest" : "fastest";
      SCOPED_TRACE(mode);
      zcore::GRouter base(&manager);
      ASSERT_EQ(base.prepare(pairs[0].a, pairs[0].b, options), zcore::kOk);
      ReferenceGraph graph;
      ASSERT_EQ(graph.build(base, manager, bounds), zcore::kOk);
      zgeo_test::PathCheck check(&manager);
      std::map<std::string, uint32_t> outcomes;
      std::string unconnected;
      for (size_t i = 0; i < pairs.size(); ++i) {
        zcore::GRouter query(&manager);
        const zcore::Status placed = ReferenceGraph::place(query, pairs[i].a, pairs[i].b, options);
        if (placed != zcore::kOk) {
          ++outcomes["not placed"];
          unconnected += " " + std::to_string(i) + " (not placed)";
          continue;
        }
        // The graph was built once, from base, so it can answer for this query only while both
        // routers chose the same time mode and profile.
        ASSERT_EQ(query.time_mode(), base.time_mode());
        ASSERT_EQ(query.profile(), base.profile());
        const ReferenceGraph::Answer plain = graph.dijkstra(query);
        const ReferenceGraph::Answer both = graph.bidirectional(query);
        ASSERT_EQ(plain.outcome, both.outcome) << "pair " << i;
        ++outcomes[ReferenceGraph::outcome_name(plain.outcome)];
        if (!plain.connected()) {
          // how far the start's side reaches tells a closed start from a closed target
          unconnected += " " + std::to_string(i) + " (" + ReferenceGraph::outcome_name(plain.outcome) + ", " +
                         std::to_string(plain.settled) + " settled)";
          EXPECT_NE(plain.outcome, ReferenceGraph::Outcome::kNotInGraph) << "pair " << i;
          continue;
        }
        // The costs must be equal but the paths need not be: two routes can tie, so each path is
        // checked against the map data by itself.
        EXPECT_EQ(plain.cost, both.cost) << "pair " << i;
        EXPECT_EQ(check.check(plain.path), "") << "pair " << i;
        EXPECT_EQ(check.check(both.path), "") << "pair " << i;
      }
      std::printf("[ reference ] %s %s: %u vertices, %u edges;", extract.c_str(), mode, graph.vertex_count(),
                  graph.edge_count());
      for (const auto& [what, n] : outcomes) std::printf(" %s %u;", what.c_str(), n);
      std::printf(" unconnected:%s\n", unconnected.empty() ? " none" : unconnected.c_str());
      // operator[] yields 0 when no pair connected, so an extract without any routes fails here
      // too.
      EXPECT_GE(outcomes["connected"], 150u);
    }
  });
}

}  // namespace
