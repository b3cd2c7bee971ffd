// Bearings, turn classes, kinds and name changes of route nodes.
#include <gtest/gtest.h>

#include <cmath>

#include "routing/nodes/Bearing.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/placement/PlacementNetworks.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::GRoadElement;
using zcore::GRouteNode;
using zcore::GVector;
using zcore::PackedGeoCoordinate;
using N = zgeo_test::PlacementNetwork;
// Checks the bearings, turns, kinds, names and driving side reported by route nodes over small
// hand-made road elements. turn_class and bearing are pinned first, because a later test uses
// turn_class to judge the angles that GRouteNode computes. record() supplies elements with
// distinct ids, and a node adds a flag word that sets its direction, place and kind. Name and turn
// checks take two unlinked nodes, while the search for the next named element needs a linked
// chain.
constexpr double kPi = zcore::kRoutePi;

// Angles run clockwise and the classes mirror around 180, with a limit belonging to the sharper
// class on both sides: 10 and 35 already give 0x22 and 0x42, while 350 and 325 still give 0x28 and
// 0x48.
TEST(RouteNodeServicesTest, TurnClassesAtTheirBoundaries) {
  struct Case {
    double degrees;
    uint8_t turn;
  } cases[] = {
      {-1, 0x01},   {0, 0x01},    {9.99, 0x01}, {10, 0x22},  {34.9, 0x22}, {35, 0x42},  {149.9, 0x42},
      {150, 0x82},  {174.9, 0x82}, {175, 0x04}, {180, 0x04}, {185, 0x04}, {185.1, 0x88}, {210, 0x88},
      {210.1, 0x48}, {325, 0x48}, {325.1, 0x28}, {350, 0x28}, {350.1, 0x01}, {360, 0x01}, {360.1, 0x01},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.degrees);
    EXPECT_EQ(zcore::turn_class(k.degrees * kPi / 180), k.turn);
  }
  // NaN compares false with any number, so an undefined angle must still end in a class, here that
  // of straight ahead.
  EXPECT_EQ(zcore::turn_class(std::nan("")), 0x01);
}

TEST(RouteNodeServicesTest, BearingsInEveryQuadrantAndOnTheAxes) {
  const PackedGeoCoordinate o = N::node(1, 1);
  struct Case {
    const char* what;
    PackedGeoCoordinate to;
    double expected;
  } cases[] = {
      {"north", N::node(1, 2), 0},
      {"east", N::node(2, 1), kPi / 2},
      {"south", N::node(1, 0), kPi},
      {"west", N::node(0, 1), 3 * kPi / 2},
      {"the same point", o, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(zcore::bearing(o, k.to), k.expected);
  }
  // the quadrants: a diagonal's angle a from north in each
  const double a = zcore::bearing(o, N::node(2, 2));
  EXPECT_GT(a, 0);
  // The diagonal is not assumed to lie at 45 degrees; the other three quadrants are checked as
  // reflections of whatever angle it has.
  EXPECT_LT(a, kPi / 2);
  EXPECT_NEAR(zcore::bearing(o, N::node(2, 0)), kPi - a, 1e-12);
  EXPECT_NEAR(zcore::bearing(o, N::node(0, 0)), kPi + a, 1e-12);
  EXPECT_NEAR(zcore::bearing(o, N::node(0, 2)), 2 * kPi - a, 1e-9);
}

GRoadElement record(std::vector<PackedGeoCoordinate> points, const char16_t* road, const char16_t* route,
                    uint32_t attributes = 3, uint32_t package = 59) {
  // The counter runs on across tests, so an element's id depends on what ran before; compare with
  // the element's own id, not a literal.
  static uint32_t next = 1;
  GVector<PackedGeoCoordinate> p;
  for (const auto& q : points) p.push_back(q);
  return GRoadElement({zcore::make_index_word(package, next++), N::tile()}, p, attributes, road, route, 0, 0, 0);
}

TEST(RouteNodeServicesTest, BearingsAndTurnAngles) {
  zcore::GRouteLeg leg(nullptr);
  // east with a 5 m kink at its end, then north
  const PackedGeoCoordinate kink{N::node(1, 0).x - 300, N::node(1, 0).y + 400};
  const GRoadElement a = record({N::node(0, 0), kink, N::node(1, 0)}, u"", nullptr);
  const GRoadElement b = record({N::node(1, 0), N::node(1, 1)}, u"", nullptr);
  GRouteNode first(&leg, &a, 0xA0000000, 0);
  GRouteNode reversed(&leg, &b, 0x90000000, 1);
  EXPECT_NEAR(first.end_bearing(true), kPi / 2, 0.05) << "the short kink is passed over";
  // The last piece of a runs 300 units east and 400 south, so taking it at face value turns the
  // bearing well past east.
  EXPECT_GT(first.end_bearing(false), kPi / 2 + 0.3);
  EXPECT_EQ(reversed.start_bearing(false), kPi) << "travelled against its geometry: south";
  GRouteNode north(&leg, &b, 0x80000000, 1);
  // The angle is the outgoing bearing minus the incoming one, wrapped to a full circle: north
  // after east is 0 - 90, thus 270 and class 0x48; south after east is 180 - 90, thus 90 and class
  // 0x42.
  EXPECT_EQ(zcore::turn_class(first.turn_angle(north, true)), 0x48) << "a left turn";
  EXPECT_EQ(zcore::turn_class(first.turn_angle(reversed, true)), 0x42) << "a right turn";
}

TEST(RouteNodeServicesTest, SetKind) {
  zcore::GRouteLeg leg(nullptr);
  // The low byte starts as 0xFF so that leftover turn bits would show: set_kind must replace it
  // with 0x48, not merge into it, while the top bit survives.
  GRouteNode n(&leg, nullptr, 0x800000FF, 0);
  EXPECT_EQ(n.set_kind(0x30048), 1u);
  EXPECT_EQ(n.flags, 0x80000000u | 0x1000000 | 0x2000 | 0x30048);
  GRouteNode follow(&leg, nullptr, 0x80000000, 0);
  EXPECT_EQ(follow.set_kind(0x10001), 1u);
  EXPECT_EQ(follow.flags & 0x2000, 0u) << "follow the road is no maneuver";
  EXPECT_EQ(follow.set_kind(0), 0u);
  EXPECT_EQ(follow.kind(), 0u);
  // Clearing the kind to 0 does not clear this bit, so it cannot be read as "has a kind".
  EXPECT_TRUE(follow.flags & 0x1000000);
}

// The first number before the slash decides: A7/E45 to A7/E50 is no change, but A7/E45 to A8/E45
// is one despite the shared E45. Numbers compare whole, so A70 is not taken for A7. A name on one
// side only is a change.
TEST(RouteNodeServicesTest, NameChanges) {
  zcore::GRouteLeg leg(nullptr);
  struct Case {
    const char16_t *a, *b;
    bool changes;
  } routes[] = {
      {u"A7/E45", u"A7", false}, {u"A7", u"A7/E45", false}, {u"A7", u"B7", true},   {u"A7/E45", u"A7/E50", false},
      {u"A7/E45", u"A8/E45", true}, {u"A7", u"A7", false},   {nullptr, nullptr, false}, {u"A7", nullptr, true},
      {u"A70/E4", u"A7/E4", true},
  };
  for (const Case& k : routes) {
    SCOPED_TRACE(testing::Message() << (k.a ? "a" : "-") << (k.b ? "b" : "-"));
    const GRoadElement x = record({N::node(0, 0), N::node(1, 0)}, u"", k.a, k.a ? 3 : 0x83);
    const GRoadElement y = record({N::node(1, 0), N::node(2, 0)}, u"", k.b, k.b ? 3 : 0x83);
    GRouteNode nx(&leg, &x, 0x80000000, 0), ny(&leg, &y, 0x80000000, 1);
    EXPECT_EQ(nx.route_name_changes(ny), k.changes);
  }
  Case roads[] = {{u"Rue", u"Rue", false}, {u"Rue", u"Rua", true}, {u"Rue", nullptr, true}, {nullptr, nullptr, false}};
  for (const Case& k : roads) {
    const GRoadElement x = record({N::node(0, 0), N::node(1, 0)}, k.a, nullptr);
    const GRoadElement y = record({N::node(1, 0), N::node(2, 0)}, k.b, nullptr);
    GRouteNode nx(&leg, &x, 0x80000000, 0), ny(&leg, &y, 0x80000000, 1);
    EXPECT_EQ(nx.road_name_changes(ny), k.changes);
  }
}

// From kind 3 the search skips the connector and stops at the trunk in package 55. From kind 8 it
// goes on to the motorway in package 53; the ramp is in 53 too, but its connector bit still rules
// it out.
TEST(RouteNodeServicesTest, NextNamedElementPassesConnectorsAndAfterHighwaysNonHighways) {
  zcore::GRouteLeg leg(nullptr);
  const GRoadElement street = record({N::node(0, 0), N::node(1, 0)}, u"", nullptr);
  const GRoadElement ramp = record({N::node(1, 0), N::node(2, 0)}, u"", nullptr, 3 | zcore::kRoadConnector, 53);
  const GRoadElement trunk = record({N::node(2, 0), N::node(3, 0)}, u"", nullptr, 3, 55);
  const GRoadElement motorway = record({N::node(3, 0), N::node(4, 0)}, u"", nullptr, 3, 53);
  for (uint32_t kind : {3u, 8u}) {
    SCOPED_TRACE(kind);
    auto* n0 = new GRouteNode(&leg, &street, 0xA0000000 | kind << 16, 0);
    auto* n1 = new GRouteNode(&leg, &ramp, 0x80000000, 1);
    auto* n2 = new GRouteNode(&leg, &trunk, 0x80000000, 2);
    auto* n3 = new GRouteNode(&leg, &motorway, 0xC0000000, 3);
    n0->link_next(n1), n1->link_next(n2), n2->link_next(n3);
    EXPECT_EQ(n0->next_named_element()->id, kind == 8 ? motorway.id : trunk.id);
    EXPECT_EQ(n3->next_named_element()->id, motorway.id) << "the chain's end: its own";
    delete n0;
  }
}

}  // namespace

namespace {

// Both axes divide by 360, so one unit is the same angle in x and y, and latitude fills just half
// the range: 0, 0 gives x 2147483648 and y 1073741824. Longitude must stay below 180, where x
// would no longer fit 32 bits.
PackedGeoCoordinate degrees(double lat, double lon) {
  return {static_cast<uint32_t>((lon + 180) / 360 * 4294967296.0), static_cast<uint32_t>((lat + 90) / 360 * 4294967296.0)};
}

// Without country data the left-hand boxes answer: the destination asks at
// the leg's target point, any other node at its far end.
TEST(RouteNodeServicesTest, LeftHandTrafficAtTheTargetOrTheFarEnd) {
  const PackedGeoCoordinate london = degrees(51.5, -0.12), paris = degrees(48.86, 2.35);
  const PackedGeoCoordinate london2 = degrees(51.51, -0.13);
  zcore::GRouteLeg leg(nullptr);
  leg.set_target(london, nullptr);
  const GRoadElement to_paris = record({london, paris}, u"", nullptr);
  const GRoadElement to_london = record({paris, london2}, u"", nullptr);
  GRouteNode last(&leg, &to_paris, 0xC0000000, 1);
  GRouteNode middle_paris(&leg, &to_paris, 0x80000000, 0);
  GRouteNode middle_london(&leg, &to_london, 0x80000000, 0);
  GRouteNode reversed_london(&leg, &to_paris, 0x90000000, 0);
  // This element ends in Paris, so the answer can only come from the leg's target; the next check
  // takes the same element without the last-node bit and gets the opposite.
  EXPECT_TRUE(last.is_left_hand_traffic());
  EXPECT_FALSE(middle_paris.is_left_hand_traffic());
  EXPECT_TRUE(middle_london.is_left_hand_traffic());
  EXPECT_TRUE(reversed_london.is_left_hand_traffic()) << "reversed: its first point is its far end";
}

}  // namespace
