#include <gtest/gtest.h>

#include "positioning/MatchNetwork.h"
#include "positioning/matching/MMRules.h"

namespace zgeo_test {
namespace {

using OnRouteTest = MatchNetworkTest;

// The on-route rule looks at the current maneuver and three nodes after it,
// else at the last route node and 49 after it, for the candidate's element
// in the candidate's direction.
TEST_F(OnRouteTest, RuleLooksAtTheNodesAhead) {
  struct Row {
    const char* name;
    bool current;           // the chain is the current maneuver's, else the last node's
    uint32_t before;        // nodes over North St before the one over A1
    bool reversed;          // bit 28 of A1's node
    uint32_t direction;     // the candidate's
    bool flagged;           // attribute 0x1000 on the candidate's element
    int32_t score;
  };
  const Row rows[] = {
      {"fourth node of the current maneuver", true, 3, false, 1, false, 50},
      {"fifth node of the current maneuver", true, 4, false, 1, false, 0},
      {"fiftieth node from the last route node", false, 49, false, 1, false, 50},
      {"fifty-first node from the last route node", false, 50, false, 1, false, 0},
      {"attribute 0x1000", false, 0, false, 1, true, 100},
      {"reversed node, candidate along", false, 0, true, 1, false, 0},
      {"reversed node, candidate against", false, 0, true, 2, true, 100},
      {"node along, candidate against", true, 0, false, 2, false, 0},
  };
  const zcore::GRoadElement north = record(b()), main = record(a1());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    zcore::GRouteLeg route_leg(manager.get());
    RouteLegBuilder builder(route_leg);
    for (uint32_t i = 0; i < row.before; ++i) builder.add(north);
    builder.add(main, row.reversed);
    builder.add(north);
    FixedRouteClient client;
    zcore::GRouteNode* first = builder.install(1);
    (row.current ? client.current : client.last) = first;
    // A current maneuver without the element hides a last node with it.
    zcore::GRouteLeg other(manager.get());
    RouteLegBuilder last(other);
    last.add(main, row.reversed);
    if (row.current) client.last = last.install(2);
    engine->route_client = &client;

    zcore::GRoadElement element(main, row.direction);
    if (row.flagged) element.attributes |= 0x1000;
    const zpos::MMCandidate candidate(fix(100, 0), at(100, 0), &element, 0);
    zpos::OnRouteMMRule rule(engine.get());
    EXPECT_EQ(rule.score(candidate, nullptr), row.score);
    const zpos::MMCandidate off_road(fix(100, 0), at(100, 0), nullptr, 0);
    EXPECT_EQ(rule.score(off_road, nullptr), 0);
    engine->route_client = nullptr;
    EXPECT_EQ(rule.score(candidate, nullptr), 0);
  }
}

// Without map data near the fix the candidates come from the route's
// elements, the cached area is zeroed, and the next fix loads again.
TEST_F(OnRouteTest, RouteIsTheFallbackSource) {
  // An element 40 tiles east, where the map holds nothing.
  const zcore::PackedGeoCoordinate far = {origin().x + (40u << 18), origin().y};
  zcore::GVector<zcore::PackedGeoCoordinate> points;
  points.push_back(far);
  points.push_back({far.x + 0x4000, far.y});
  const zcore::ElementId id{zcore::make_index_word(59, 9), zcore::qnr_make(kCol + 40, kRow, 14)};
  const zcore::GRoadElement away(id, points, 1, u"", nullptr, 0, 0, 0);
  leg = std::make_unique<zcore::GRouteLeg>(manager.get());
  {
    RouteLegBuilder builder(*leg);
    builder.add(away);
    builder.install(1);
  }
  zpos::GPSPos f = fix(0, 0);
  f.set_position({far.x + 0x1000, far.y + 0x80});
  // Without the route: off road.
  match(f);
  ASSERT_NE(engine->current_match(), nullptr);
  EXPECT_FALSE(engine->current_match()->has_element());
  engine = std::make_unique<zpos::PositionEngine>(manager.get(), leg.get());
  f.owner = &engine->fix_queue();
  zpos::MMCandidateList& list = engine->candidate_list();
  match(f);
  EXPECT_TRUE(matched_on(id, 1));
  EXPECT_FALSE(list.has_cached_area());
  EXPECT_EQ(list.area_loads(), 1u);
  f.x += 0x400;
  match(f);
  EXPECT_TRUE(matched_on(id, 1));
  EXPECT_EQ(list.area_loads(), 2u);
}

}  // namespace
}  // namespace zgeo_test
