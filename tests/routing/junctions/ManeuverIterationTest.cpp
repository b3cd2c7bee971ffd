// Walking drawn routes maneuver by maneuver: each leg's departure, the
// distances between maneuvers, single-node legs and a route of three legs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "routing/junctions/JunctionScenario.h"
#include "routing/junctions/ScenarioDrawings.h"
#include "routing/route/GRoute.h"

namespace {

using zcore::GRoute;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using zgeo_test::DrawnRoute;
using zgeo_test::JunctionDrawing;

struct Item {
  char far;  // the letter where the node ends
  uint32_t kind;
  uint32_t distance;
};

// A straight road A-B-C with a side road at C, a right turn C-D, a ferry
// D-E and a road E-F on; 10 m a character.
JunctionDrawing streets() {
  JunctionDrawing d(
      {
          "A         B         C         G",
          "                               ",
          "                    D          ",
          "                               ",
          "                    E          ",
          "                               ",
          "                    F          ",
      },
      10);
  d.way({"AB"}).way({"BC"}).way({"CG"}).way({"CD"}).way({"DE", 6, 3, 0x800000}).way({"EF"});
  return d;
}

class ManeuverIterationTest : public zgeo_test::ManagerTest {
 protected:
  void TearDown() override {
    maps.close();
    ManagerTest::TearDown();
  }

  // The items of a leg's walk, checked against the expected list; the
  // distances sum to the leg's length.
  void walk(GRouteLeg& leg, const JunctionDrawing& d, const std::vector<Item>& expected) {
    std::vector<Item> got;
    GRouteNode* node = nullptr;
    uint32_t distance = 0, sum = 0;
    while (leg.next_maneuver(node, distance)) {
      ASSERT_NE(node, nullptr);
      got.push_back({d.far_letter(node), node->kind(), distance});
      sum += distance;
      ASSERT_LT(got.size(), 20u);
    }
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(distance, 0u);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(got[i].far, expected[i].far);
      EXPECT_EQ(got[i].kind, expected[i].kind);
      EXPECT_EQ(got[i].distance, expected[i].distance);
    }
    EXPECT_EQ(sum, leg.length_m());
    EXPECT_FALSE(leg.next_maneuver(node, distance)) << "nothing after the destination";
  }

  // The walk of a route on each junction source.
  void walk_each(const JunctionDrawing& d, const std::string& route, const std::vector<Item>& expected) {
    zgeo_test::for_each_source(maps, d, route, [&](DrawnRoute& r) { walk(r.leg, d, expected); });
  }

  zgeo_test::DrawnMaps maps;
};

TEST_F(ManeuverIterationTest, DepartureThenManeuvers) {
  const JunctionDrawing d = streets();
  ASSERT_EQ(maps.open(files, d), zcore::kOk);
  struct Case {
    const char* route;
    std::vector<Item> items;
  } cases[] = {
      // B is passed (no maneuver): its length joins the turn at C.
      {"ABCD", {{'B', 0, 0}, {'C', 3, 200}, {'D', 2, 20}}},
      // The first node is itself a maneuver: the departure, then it again.
      {"CDEF", {{'D', 0, 0}, {'D', 12, 20}, {'F', 2, 40}}},
      // A single node.
      {"AB", {{'B', 0, 0}, {'B', 2, 100}}},
  };
  for (const Case& c : cases) {
    walk_each(d, c.route, c.items);
  }
}

TEST_F(ManeuverIterationTest, DistancesCoverTheNodesAManeuverTakesIn) {
  // The roundabout's next-maneuver link passes its pieces: they count
  // toward the exit road's distance.
  const JunctionDrawing d = zgeo_test::roundabout({"BP", "CQ", "NY"});
  ASSERT_EQ(maps.open(files, d), zcore::kOk);
  zgeo_test::for_each_source(maps, d, "XSBCNY", [&](DrawnRoute& r) {
    uint32_t ring = 0;
    for (GRouteNode* n = r.first->next_node(); n->next_node(); n = n->next_node()) ring += n->length;
    EXPECT_GT(ring, 100u);
    walk(r.leg, d, {{'S', 0, 0}, {'S', 4, 30}, {'Y', 2, ring + 20}});
  });
}

TEST_F(ManeuverIterationTest, AClassifiedDepartureShowsItsKindLater) {
  // Handing out the departure does not classify it; a new walk hands out
  // the same first node again with the kind it got.
  const JunctionDrawing d = streets();
  ASSERT_EQ(maps.open(files, d), zcore::kOk);
  zgeo_test::for_each_source(maps, d, "CDEF", [&](DrawnRoute& r) {
    GRouteLeg& leg = r.leg;
    GRouteNode* first = r.first;
    GRouteNode* node = nullptr;
    uint32_t distance = 7;
    ASSERT_TRUE(leg.next_maneuver(node, distance));
    EXPECT_EQ(node, first);
    EXPECT_EQ(distance, 0u);
    EXPECT_EQ(first->flags & zcore::node_flag::kClassified, 0u);
    ASSERT_TRUE(leg.next_maneuver(node, distance));
    EXPECT_EQ(node->kind(), 12u);
    leg.clear_maneuver_state();
    ASSERT_TRUE(leg.next_maneuver(node, distance));
    EXPECT_EQ(node, first);
    EXPECT_EQ(node->kind(), 12u);
  });
}

TEST_F(ManeuverIterationTest, EmptyLeg) {
  GRouteLeg leg(nullptr);
  GRouteNode* node = reinterpret_cast<GRouteNode*>(&leg);
  uint32_t distance = 5;
  EXPECT_FALSE(leg.next_maneuver(node, distance));
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(distance, 0u);
}

TEST_F(ManeuverIterationTest, ThreeLegs) {
  const JunctionDrawing d = streets();
  ASSERT_EQ(maps.open(files, d), zcore::kOk);
  for (zgeo_test::JunctionSource source : zgeo_test::kJunctionSources) {
    SCOPED_TRACE(zgeo_test::source_name(source));
    GRoute route(maps.manager(source));
    for (uint16_t i = 0; i < 4; ++i) route.set_waypoint(i, d.at("ACEF"[i]), nullptr);
    ASSERT_EQ(route.leg_count(), 3u);
    const char* legs[] = {"ABC", "CDE", "EF"};
    for (uint32_t i = 0; i < 3; ++i) {
      GRouteLeg& leg = *route.get_leg(i);
      const bool reply = source == zgeo_test::JunctionSource::kReply;
      ASSERT_TRUE(!reply || zgeo_test::fill_junction_cache_from_reply(d, legs[i], leg));
      ASSERT_NE(d.route(leg, legs[i], static_cast<uint16_t>(i + 1), reply ? &leg.records() : nullptr), nullptr);
    }

    auto walk_route = [&] {
      std::string far;
      GRouteNode* node = nullptr;
      uint32_t distance = 0;
      std::vector<uint32_t> distances;
      while (route.next_maneuver(node, distance)) {
        far += d.far_letter(node);
        distances.push_back(distance);
        if (far.size() > 20) break;
      }
      EXPECT_EQ(node, nullptr);
      EXPECT_EQ(distance, 0u);
      return std::make_pair(far, distances);
    };
    // Leg 0: departure at B, destination C. Leg 1: departure D, boarding the
    // ferry at D, destination E. Leg 2: a single node.
    auto [far, distances] = walk_route();
    EXPECT_EQ(far, "BCDDEFF");
    EXPECT_EQ(distances, (std::vector<uint32_t>{0, 200, 0, 20, 20, 0, 20}));
    GRouteNode* node = nullptr;
    uint32_t distance = 0;
    EXPECT_FALSE(route.next_maneuver(node, distance)) << "stays at the end";

    route.seek_leg(1);
    EXPECT_EQ(route.get_current_leg(), 1u);
    ASSERT_TRUE(route.next_maneuver(node, distance));
    EXPECT_EQ(d.far_letter(node), 'D');
    EXPECT_EQ(distance, 0u) << "leg 1 from its departure";
    EXPECT_EQ(walk_route().first, "DEFF");

    route.seek_leg(2);
    EXPECT_EQ(walk_route().first, "FF");
    route.seek_leg(9);
    EXPECT_EQ(route.get_current_leg(), 9u);
    EXPECT_EQ(walk_route().first, "BCDDEFF") << "out of range: the walk begins at the first leg";
  }
}

}  // namespace
