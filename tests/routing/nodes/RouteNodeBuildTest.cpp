// The chain of route nodes a leg builds from an element list and records,
// its totals and its timing, on records made in the test.
#include <gtest/gtest.h>

#include <vector>

#include "routing/costs/RouterOptions.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/nodes/NodeGeometry.h"
#include "routing/placement/PlacementNetworks.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::ElementId;
using zcore::GRoadElement;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using zcore::GVector;
using zcore::PackedGeoCoordinate;
using N = zgeo_test::PlacementNetwork;
namespace nf = zcore::node_flag;

PackedGeoCoordinate P(double i, double j = 0) { return N::node(i, j); }
// Whole metres between points, and along a run of them.
uint32_t metres(std::initializer_list<PackedGeoCoordinate> run) {
  // Fractions are summed first and made whole once at the end, so a run of many points does not
  // gather a rounding error per segment.
  double m = 0;
  for (auto it = run.begin(); it + 1 < run.end(); ++it) m += zcore::metres_between(*it, *(it + 1));
  return zcore::whole_metres(m);
}

// Supplies the records that build_nodes looks ids up in. The running number keeps ids distinct
// even for records of the same class and geometry.
struct Records {
  GVector<GRoadElement> list;
  uint32_t next = 1;
  // A record of a road class over points, with a direction code.
  ElementId add(uint32_t road_class, std::vector<PackedGeoCoordinate> points, uint32_t direction = 3,
                const char16_t* route_name = nullptr) {
    // The road class is part of the id: class 6 gives 53 + 6 = 59. The per-class totals checked
    // below depend on this.
    const ElementId id{zcore::make_index_word(53 + road_class, next++), N::tile()};
    GVector<PackedGeoCoordinate> p;
    for (const auto& q : points) p.push_back(q);
    list.push_back(GRoadElement(id, p, direction, u"", route_name, 0, 0, 0));
    // The list is put back in order after every addition, which moves records about. Callers
    // therefore keep the returned id and not a pointer or position.
    zcore::sort_road_elements(list);
    return id;
  }
};

GVector<ElementId> ids(std::vector<ElementId> v) {
  GVector<ElementId> out;
  for (const auto& e : v) out.push_back(e);
  return out;
}

// Follows the chain from the first node until there is no next one; a leg without nodes gives an
// empty vector. The pointers still belong to the leg's chain, so they are used only while the leg
// lives.
std::vector<GRouteNode*> nodes(const GRouteLeg& leg) {
  std::vector<GRouteNode*> out;
  for (GRouteNode* n = leg.first_node(); n; n = n->next_node()) out.push_back(n);
  return out;
}

std::vector<PackedGeoCoordinate> geometry(const GRouteLeg& leg) {
  return {leg.geometry().begin(), leg.geometry().end()};
}

// With a single element there is no neighbour to show the direction, so it follows from the order
// of start and target along the geometry. From P(1.5) to P(0.5) on a road drawn from P(0) to P(2)
// is reversed.
TEST(RouteNodeBuildTest, OneElement) {
  Records r;
  const ElementId e = r.add(6, {P(0), P(2)});
  const ElementId one_way = r.add(6, {P(0, 1), P(1, 1), P(2, 1)}, 2);
  struct Case {
    const char* what;
    ElementId element;
    PackedGeoCoordinate start, target;
    bool reversed;
  } cases[] = {
      {"one segment, start farther from its first vertex", e, P(1.5), P(0.5), true},
      {"one segment, start nearer its first vertex", e, P(0.5), P(1.5), false},
      {"against a one-way geometry", one_way, P(1.5, 1), P(0.5, 1), true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GRouteLeg leg(nullptr);
    leg.set_start(k.start, nullptr, 0, nullptr);
    leg.set_target(k.target, nullptr);
    ASSERT_EQ(leg.build_nodes(ids({k.element}), r.list, nullptr, nullptr), zcore::kOk);
    const auto chain = nodes(leg);
    ASSERT_EQ(chain.size(), 1u);
    // A lone node is first and last at once, so it has the marks of both: 0xA0000000 | 0xC0000000
    // = 0xE0000000.
    EXPECT_EQ(chain[0]->flags, 0xE0000000u | (k.reversed ? nf::kReversed : 0));
    EXPECT_EQ(leg.last_node(), chain[0]);
    // Only the stretch between start and target counts: one unit here, although each road is two
    // units long.
    EXPECT_NEAR(chain[0]->length, metres({k.start, k.target}), 1);
    if (k.element == e) { EXPECT_EQ(chain[0]->length, metres({k.start, k.target})) << "the straight distance"; }
    EXPECT_EQ(leg.length_m(), chain[0]->length);
    EXPECT_EQ(leg.class_length(6), chain[0]->length);
    EXPECT_EQ(geometry(leg).front(), k.start);
    EXPECT_EQ(geometry(leg).back(), k.target);
    if (k.element == one_way) { EXPECT_EQ(geometry(leg).size(), 3u) << "the vertex between"; }
  }
}

// No direction list is passed, so the directions must come from the point the two elements share.
// With the first drawn P(1) to P(0) and the second P(1) to P(2), the shared P(1) is the first's
// exit, so the first is reversed.
TEST(RouteNodeBuildTest, DirectionsOfTheFirstTwoElements) {
  struct Case {
    const char* what;
    std::vector<PackedGeoCoordinate> first, second;
    bool first_reversed, second_reversed;
  } cases[] = {
      {"second's first point is first's last", {P(0), P(1)}, {P(1), P(2)}, false, false},
      {"first drawn backwards", {P(1), P(0)}, {P(1), P(2)}, true, false},
      {"both drawn backwards", {P(1), P(0)}, {P(2), P(1)}, true, true},
      {"second drawn backwards", {P(0), P(1)}, {P(2), P(1)}, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Records r;
    const ElementId a = r.add(6, k.first), b = r.add(6, k.second);
    GRouteLeg leg(nullptr);
    leg.set_start(P(0.5), nullptr, 0, nullptr);
    leg.set_target(P(1.5), nullptr);
    ASSERT_EQ(leg.build_nodes(ids({a, b}), r.list, nullptr, nullptr), zcore::kOk);
    const auto chain = nodes(leg);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->flags, 0xA0000000u | (k.first_reversed ? nf::kReversed : 0));
    EXPECT_EQ(chain[1]->flags, 0xC0000000u | (k.second_reversed ? nf::kReversed : 0));
    EXPECT_EQ(chain[0]->next_maneuver_node(), chain[1]);
    EXPECT_EQ(chain[1]->element_index, 1);
    // The first node is measured from the start and the last one up to the target, not over their
    // whole elements.
    EXPECT_EQ(chain[0]->length, metres({P(0.5), P(1)}));
    EXPECT_EQ(chain[1]->length, metres({P(1), P(1.5)}));
    // The point where the elements meet appears once, although both records contain it.
    EXPECT_EQ(geometry(leg), (std::vector<PackedGeoCoordinate>{P(0.5), P(1), P(1.5)}));
  }
}

// An id without a record may be passed over only if it is not the last and at least two records
// remain; otherwise the build fails as a whole.
TEST(RouteNodeBuildTest, MissingRecordsAndBadRecords) {
  Records r;
  const ElementId a = r.add(6, {P(0), P(1)}), b = r.add(6, {P(1), P(2)}), c = r.add(6, {P(2), P(3)});
  const ElementId closed = r.add(6, {P(3), P(4)}, 0);
  const ElementId single = r.add(6, {P(3)});
  // Number 999 is never reached by the running number of the records above, so no record matches
  // this id.
  const ElementId missing{zcore::make_index_word(59, 999), N::tile()};
  struct Case {
    const char* what;
    std::vector<ElementId> list;
    zcore::Status answer;
    // A skipped id still uses up its position: {a, missing, b, c} gives 0, 2, 3 and not 0, 1, 2.
    // The index thus keeps pointing into the original list.
    std::vector<int32_t> indices;  // element indices of the nodes
  } cases[] = {
      {"an empty path", {}, 6, {}},
      {"an id without a record in the middle is skipped", {a, missing, b, c}, zcore::kOk, {0, 2, 3}},
      {"one before the first is skipped", {missing, a, b}, zcore::kOk, {1, 2}},
      {"a trailing id without a record", {a, b, missing}, 4, {}},
      {"a lone id without a record", {missing}, 4, {}},
      {"one record among the ids", {a, missing}, 4, {}},
      {"a closed element", {a, b, c, closed}, 4, {}},
      {"an element without geometry", {single}, 4, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GRouteLeg leg(nullptr);
    leg.set_start(P(0.5), nullptr, 0, nullptr);
    leg.set_target(P(2.5), nullptr);
    EXPECT_EQ(leg.build_nodes(ids(k.list), r.list, nullptr, nullptr), k.answer);
    std::vector<int32_t> got;
    for (GRouteNode* n : nodes(leg)) got.push_back(n->element_index);
    EXPECT_EQ(got, k.indices);
    // A failed build leaves nothing half done: no nodes, no length and no geometry, even when the
    // bad element stands behind three good ones.
    if (k.answer != zcore::kOk) {
      EXPECT_EQ(leg.length_m(), 0u);
      EXPECT_TRUE(leg.geometry().empty());
    }
  }
}

// Speeds are in metres per second and come from the road class unless the speed list has a value:
// classes 1, 5, 6 and 8 give 14, 5, 3 and 2. Walking gives 1 everywhere and ignores the list.
TEST(RouteNodeBuildTest, TotalsSpeedsAndWalkingDurations) {
  Records r;
  // classes 1, 5, 6 and 8 in a row
  const uint32_t classes[] = {1, 5, 6, 8};
  std::vector<ElementId> list;
  for (uint32_t i = 0; i < 4; ++i) list.push_back(r.add(classes[i], {P(i), P(i + 0.5), P(i + 1)}));
  GVector<uint8_t> none;  // all zero: counts as absent
  for (int i = 0; i < 4; ++i) none.push_back(0);
  GVector<uint8_t> one;  // 72 km/h on the third element
  // The list is in km/h, so 72 becomes 72 / 3.6 = 20 m/s. The zeros beside it mean no value, and
  // those elements keep the speed of their class.
  for (uint8_t v : {0, 0, 72, 0}) one.push_back(v);
  struct Case {
    const char* what;
    uint16_t options;
    const GVector<uint8_t>* speeds;
    std::vector<uint32_t> expected;
  } cases[] = {
      {"car, no speed list", 0, nullptr, {14, 5, 3, 2}},
      {"car, speed list of zeros", 0, &none, {14, 5, 3, 2}},
      {"car, one speed given", 0, &one, {14, 5, 20, 2}},
      {"walking", zcore::router_option::kPedestrian, nullptr, {1, 1, 1, 1}},
      {"walking with a speed list", zcore::router_option::kPedestrian, &one, {1, 1, 1, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GRouteLeg leg(nullptr);
    // The options are set before the nodes are built, since they decide which speeds the durations
    // are made from.
    ASSERT_EQ(leg.set_options(k.options), zcore::kOk);
    leg.set_start(P(0.2), nullptr, 0, nullptr);
    leg.set_target(P(3.7), nullptr);
    ASSERT_EQ(leg.build_nodes(ids(list), r.list, nullptr, k.speeds), zcore::kOk);
    const auto chain = nodes(leg);
    ASSERT_EQ(chain.size(), 4u);
    uint32_t length = 0, duration = 0;
    for (uint32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(chain[i]->get_speed(), k.expected[i]) << i;
      EXPECT_EQ(chain[i]->get_travel_time(), chain[i]->length / k.expected[i]);
      if (k.options) { EXPECT_EQ(chain[i]->get_travel_time(), chain[i]->length) << "one second per metre"; }
      // Each class occurs once in the row, so its total must equal the length of a single node.
      EXPECT_EQ(leg.class_length(classes[i]), chain[i]->length);
      length += chain[i]->length;
      // Each node's time is cut to whole seconds before it is added, so the leg's duration can be
      // less than one division over the whole route would give.
      duration += chain[i]->length / k.expected[i];
    }
    EXPECT_EQ(chain[1]->length, metres({P(1), P(1.5), P(2)}));
    EXPECT_EQ(leg.length_m(), length);
    EXPECT_EQ(leg.duration_s(), duration);
    // With speed 0 the leg's own duration is scaled by the factor; a given speed replaces it, and
    // the time is then the length divided by that speed.
    EXPECT_EQ(leg.travel_time_s(0, 0.5), duration / 2);
    EXPECT_EQ(leg.travel_time_s(10, 1.0), length / 10);
    // The four middle vertices, P(0.5) to P(3.5), all lie between start P(0.2) and target P(3.7).
    // With the three joints and the two ends that makes 9 points.
    EXPECT_EQ(geometry(leg).size(), 2u + 4 + 3) << "start, the vertices inside, the target";
  }
}

// Short segments keep their length: whole metres per segment would make
// these 2.6 m steps 2 or 3 m each.
TEST(RouteNodeBuildTest, ARoadOfShortSegmentsKeepsItsLength) {
  Records r;
  std::vector<PackedGeoCoordinate> points;
  for (int i = 0; i <= 200; ++i) points.push_back(P(i / 44.0));
  const ElementId e = r.add(6, points);
  // The second element lets the route run through the first one to its end, so the first node's
  // length covers all 200 steps. At 2.6 m they make about 520 m; rounded up to 3 m each they would
  // make 600.
  const ElementId next = r.add(6, {points.back(), P(5)});
  GRouteLeg leg(nullptr);
  leg.set_start(P(0), nullptr, 0, nullptr);
  leg.set_target(P(5), nullptr);
  ASSERT_EQ(leg.build_nodes(ids({e, next}), r.list, nullptr, nullptr), zcore::kOk);
  const double straight = zcore::metres_between(P(0), points.back());
  EXPECT_NEAR(leg.first_node()->length, straight, 1);
  // The tolerance is wider than for one node because the lengths of two nodes, each in whole
  // metres, are added.
  EXPECT_NEAR(leg.length_m(), zcore::metres_between(P(0), P(5)), 2);
}

// A 1 in the direction list means travel against the drawing, and 0 along it. Elements a and c are
// drawn westward and travelled east, so both get 1.
TEST(RouteNodeBuildTest, DirectionListAndOffsets) {
  Records r;
  const ElementId a = r.add(6, {P(1), P(0.5), P(0)});  // drawn westward, travelled east
  const ElementId b = r.add(6, {P(1), P(2)});
  const ElementId c = r.add(6, {P(3), P(2.5), P(2)});
  GVector<uint8_t> directions;
  for (uint8_t d : {1, 0, 1}) directions.push_back(d);
  GRouteLeg leg(nullptr);
  leg.set_start(P(0.25), nullptr, 0, nullptr);
  leg.set_target(P(2.75), nullptr);
  ASSERT_EQ(leg.build_nodes(ids({a, b, c}), r.list, &directions, nullptr), zcore::kOk);
  const auto chain = nodes(leg);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_TRUE(chain[0]->reversed());
  EXPECT_FALSE(chain[1]->reversed());
  EXPECT_TRUE(chain[2]->reversed());
  // The far end is where the route leaves the node. For a reversed element that is its first drawn
  // point, here P(1).
  EXPECT_EQ(chain[0]->far_end(), P(1));
  EXPECT_EQ(geometry(leg), (std::vector<PackedGeoCoordinate>{P(0.25), P(0.5), P(1), P(2), P(2.5), P(2.75)}));
  // offsets from where the route enters each node
  EXPECT_NEAR(chain[0]->offset_along(P(0.5), 1), metres({P(0.25), P(0.5)}), 1);
  // The route starts at P(0.25), so P(0.1) would have a negative offset; the result stops at zero
  // instead.
  EXPECT_EQ(chain[0]->offset_along(P(0.1), 1), 0u) << "behind the start";
  EXPECT_EQ(chain[1]->offset_along(P(1.5), 0), metres({P(1), P(1.5)}));
  // Travel on c begins at P(2), its last drawn point, so the offset of P(2.75) is three quarters
  // of a unit.
  EXPECT_NEAR(chain[2]->offset_along(P(2.75), 0), metres({P(2), P(2.5), P(2.75)}),
              1);
  // the destination covers its element up to the target only
  EXPECT_TRUE(chain[1]->covers(b, P(1.9), 0));
  // The position alone is not enough: the node stands for b, so a point given with the id of a is
  // refused.
  EXPECT_FALSE(chain[1]->covers(a, P(0.5), 0));
  // The last argument matches the segments in drawn order, not in travel order: P(2.25) lies on
  // c's second segment, number 1, which the route passes first.
  EXPECT_TRUE(chain[2]->covers(c, P(2.25), 1));
  // P(2.9) is on the same element but beyond the target at P(2.75), where the route has already
  // ended.
  EXPECT_FALSE(chain[2]->covers(c, P(2.9), 0));
}

}  // namespace
