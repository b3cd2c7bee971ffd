// The junction rule over every node of the routes of the route pairs on the
// converted extracts: branches and the rule run without failure, and the
// kinds and turn bytes found are counted.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "routing/ConvertedExtracts.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::GRouteLeg;
using zcore::GRouteNode;

// Routes each pair of an extract with a fresh leg, then walks the leg's linked nodes, building the
// branches of a node before its rule runs. The tallies start anew for each extract and are only
// printed; what can fail here is the repeated rule call and the number of routes.
class JunctionRuleExtractTest : public zgeo_test::ConvertedExtracts<JunctionRuleExtractTest> {};

TEST_F(JunctionRuleExtractTest, EveryNodeOfThePairRoutes) {
  for (const char* file : zgeo_test::kExtracts) {
    SCOPED_TRACE(file);
    SKIP_WITHOUT_DATA(file);
    with_route_pairs(file, [&](zcore::GMapDataManager& manager, const zcore::GGeoRect&,
                               const std::vector<zgeo_fixtures::RoutePair>& pairs) {
      std::map<uint32_t, uint32_t> kinds, turns;
      uint32_t routes = 0, nodes = 0, missing = 0;
      for (const auto& pair : pairs) {
        GRouteLeg leg(&manager);
        leg.set_start(pair.a, nullptr, 0, nullptr);
        leg.set_target(pair.b, nullptr);
        bool done = false;
        // The bound ends the polling even if done is never set.
        for (uint32_t i = 0; i < 1000000 && !done; ++i)
          if (leg.poll(done, 1000) != zcore::kOk) break;
        if (!leg.first_node()) continue;
        ++routes;
        for (GRouteNode* n = leg.first_node(); n; n = n->next_node()) {
          ++nodes;
          // A failure is only counted, and the rule still runs on that node.
          if (n->build_branches() != zcore::kOk) ++missing;
          if (n->flags & zcore::node_flag::kLast) continue;
          n->rule_junction();
          ++kinds[n->kind()];
          // The mask keeps the turn byte and the end-of-street bit, so 0x42 and 0x4042 are tallied
          // apart.
          if (n->kind() > 1) ++turns[n->flags & 0x40FF];
          EXPECT_EQ(n->rule_junction(), n->kind() != 0 ? 1u : 0u) << "the guard answers";
        }
      }
      // Pairs without a first node are skipped silently, so this keeps the test from passing on
      // few routes.
      EXPECT_GT(routes, 150u);
      std::string k, t;
      char buf[32];
      for (auto [kind, count] : kinds) std::snprintf(buf, sizeof buf, " %u:%u", kind, count), k += buf;
      for (auto [turn, count] : turns) std::snprintf(buf, sizeof buf, " %04x:%u", turn, count), t += buf;
      std::printf("%s: %u routes, %u nodes, %u without junction data; kinds%s; turn bytes%s\n", file, routes, nodes,
                  missing, k.c_str(), t.c_str());
    });
  }
}

}  // namespace
