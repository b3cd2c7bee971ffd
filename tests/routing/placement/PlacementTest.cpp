// Placement of start and target on written networks: usable elements,
// snapping, chains, the same-element cases and the partial lengths.
#include <gtest/gtest.h>

#include "common/geometry/GPolyline.h"
#include "common/geometry/GeoDistance.h"
#include "routing/placement/PlacementNetworks.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using zcore::GRouter;
using zgeo_test::PlacementNetwork;
using N = zgeo_test::PlacementNetwork;

ElementId with_bit(const ElementId& e) { return {e.index_word | zcore::kDirectionBit, e.qnr}; }

class PlacementTest : public zgeo_test::RouterNetworkTest {
 protected:
  void SetUp() override {
    RouterNetworkTest::SetUp();
    // a one-way street A east, then B and C on to the north-east
    a = net.road(N::node(0, 0), N::node(2, 0), 6, 1);
    b = net.road(N::node(2, 0), N::node(4, 0), 6);
    c = net.road(N::node(4, 0), N::node(4, 2), 6);
    // a closed street D, then E, joining C's end over F
    d = net.road(N::node(0, 4), N::node(2, 4), 6, 0);
    e = net.road(N::node(2, 4), N::node(4, 4), 6);
    f = net.road(N::node(4, 4), N::node(4, 2), 6);
    // a line of 27 elements without a branch
    for (uint32_t i = 0; i < 27; ++i) line.push_back(net.road(N::node(i / 8.0, 6), N::node((i + 1) / 8.0, 6), 5));
    // three elements up to a junction with two ways on and one way out
    for (uint32_t i = 0; i < 3; ++i) branch.push_back(net.road(N::node(i / 4.0, 7), N::node((i + 1) / 4.0, 7), 5));
    net.road(N::node(0.75, 7), N::node(0.75, 8), 5);
    net.road(N::node(0.75, 7), N::node(1.5, 7.5), 5);
    net.road(N::node(0.75, 7), N::node(0.75, 6.5), 5, 1);
    // a bent street of 1000 m, and one of a single point
    bent = net.road({N::node(6, 0), N::node(7, 0), N::node(7, 3)}, 6, 3, 0, 14, 1000);
    point = net.road({N::node(9, 0)}, 6, 3, 0, 14, 500);
    open_router();
  }
  zcore::Status place(zcore::PackedGeoCoordinate s, zcore::PackedGeoCoordinate t, uint16_t options = 0) {
    EXPECT_EQ(router->prepare(s, t, options), zcore::kOk);
    return router->place_endpoints(nullptr, nullptr);
  }

  ElementId a, b, c, d, e, f, bent, point;
  std::vector<ElementId> line, branch;
};

TEST_F(PlacementTest, UsableElements) {
  GRouter::State state;
  struct Row {
    const char* what;
    ElementId element;
    uint32_t usable;
  } rows[] = {
      {"two-way, either bit", b, 0},       {"two-way with bit 23", with_bit(b), 0},
      {"one-way 1, bit clear", a, 0},      {"one-way 1, bit set", with_bit(a), 2},
      {"closed", with_bit(d), 2},          {"not in the map", {53u << 24, N::tile(40)}, 1},
  };
  for (const Row& r : rows) EXPECT_EQ(router->is_usable(r.element, state), r.usable) << r.what;
}

TEST_F(PlacementTest, StartBesideAOneWayStreetLeadingAwayStaysOnIt) {
  // the target lies west, A leads east
  ASSERT_EQ(place(N::beside(N::node(0, 0), N::node(2, 0), 0.5), N::node(-3, 2)), zcore::kOk);
  EXPECT_EQ(router->start_element(), a);
}

TEST_F(PlacementTest, AClosedStartIsReplacedByTheFirstUsableElementAcross) {
  ASSERT_EQ(place(N::beside(N::node(0, 4), N::node(2, 4), 0.3), N::beside(N::node(4, 0), N::node(4, 2), 0.5)),
            zcore::kOk);
  EXPECT_EQ(router->start_element(), e);
}

TEST_F(PlacementTest, StartAndTargetOnOneTwoWayElementIsTheTrivialRoute) {
  router->prepare(N::beside(N::node(2, 0), N::node(4, 0), 0.2), N::beside(N::node(2, 0), N::node(4, 0), 0.8), 0);
  router->set_endpoints(b, b);
  EXPECT_EQ(router->check_same_element(), zcore::kOk);
  EXPECT_EQ(router->status(), 0x001u | 0x002u | 0x008u);
  EXPECT_EQ(router->loop_flag(), 0);
}

TEST_F(PlacementTest, TargetBehindTheStartOnAOneWayElementSetsTheLoop) {
  struct Row {
    double start, target;
    zcore::Status result;
    uint8_t loop, order;
  } rows[] = {{0.8, 0.2, zcore::kGoOn, 1, 1}, {0.2, 0.8, zcore::kOk, 0, 0}};
  for (const Row& r : rows) {
    router->prepare(N::beside(N::node(0, 0), N::node(2, 0), r.start), N::beside(N::node(0, 0), N::node(2, 0), r.target),
                    0);
    router->set_endpoints(a, a);
    EXPECT_EQ(router->check_same_element(), r.result) << r.start;
    EXPECT_EQ(router->loop_flag(), r.loop);
    EXPECT_EQ(router->loop_order(), r.order);
    if (r.loop) {
      EXPECT_EQ(router->options() & 0x0240, 0) << "corridor and backward search cleared";
      EXPECT_EQ(router->status(), 0u);
    }
  }
}

TEST_F(PlacementTest, Chains) {
  GRouter::State state;
  zcore::GVector<ElementId> chain;
  // 25 elements without a branch: the walk's error, the chain dropped
  EXPECT_EQ(router->follow_chain(with_bit(line[0]), chain, state), 1u);
  EXPECT_EQ(chain.size(), 0u);
  // three elements to a junction where two of three links lead on
  EXPECT_EQ(router->follow_chain(with_bit(branch[0]), chain, state), 0u);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(chain[0], with_bit(branch[0]));
  EXPECT_EQ(chain[2], with_bit(branch[2]));
  // a closed element
  chain.clear();
  EXPECT_EQ(router->follow_chain(with_bit(d), chain, state), 2u);
  EXPECT_EQ(chain.size(), 0u);
}

TEST_F(PlacementTest, PartialLengthsAreOverrides) {
  router->prepare(N::beside(N::node(2, 0), N::node(4, 0), 0.25), N::beside(N::node(4, 0), N::node(4, 2), 0.5), 0);
  router->set_endpoints(b, c);
  router->set_partial_lengths();
  uint32_t l = 0;
  const zgeo_fixtures::RoadNetworkWriter written = net.writer();
  for (const auto& r : written.roads())
    if (r.id == b) l = zgeo_fixtures::RoadNetworkWriter::length_of(r);
  ASSERT_GT(l, 0u);
  const zcore::QEntryStorage& store = router->store();
  const uint16_t to_end = store.weight_override(b.index_word, b.qnr, 9999, 0, false, 0);
  const uint16_t from_first = store.weight_override(b.index_word, b.qnr, 9999, 1, false, 0);
  EXPECT_EQ(store.weight_override(b.index_word, b.qnr, 9999, 0, false, 1), l);
  EXPECT_NEAR(to_end, 0.75 * l, 2.0);
  EXPECT_NEAR(from_first, 0.25 * l, 2.0);
  EXPECT_LE(to_end + from_first, l);
  EXPECT_NE(store.weight_override(c.index_word, c.qnr, 9999, 0, false, 0), 9999);
}


TEST_F(PlacementTest, PartialLengthsHaveTheirExactValues) {
  // The bent street's middle point lies s0 from its first point and s1
  // from its last, in the measure of the polylines.
  const zcore::GPolyline first_leg = [] {
    zcore::GPolyline p;
    p.push_back(N::node(6, 0));
    p.push_back(N::node(7, 0));
    return p;
  }();
  const zcore::GPolyline second_leg = [] {
    zcore::GPolyline p;
    p.push_back(N::node(7, 0));
    p.push_back(N::node(7, 3));
    return p;
  }();
  const uint64_t s0 = first_leg.length(), s1 = second_leg.length();
  ASSERT_EQ(s0, 16384u);
  ASSERT_EQ(s1, 49153u);  // halved once and rounded up
  struct Row {
    const char* what;
    ElementId element;
    zcore::PackedGeoCoordinate at;
    uint16_t without_bit, with_bit, length;
  } rows[] = {
      {"the bent street's middle point: floor(s1 / (s0 + s1) x L), floor(s0 / (s0 + s1) x L)", bent,
       N::node(7, 0), static_cast<uint16_t>(s1 * 1000 / (s0 + s1)), static_cast<uint16_t>(s0 * 1000 / (s0 + s1)),
       1000},
      {"a street of a single point, no geometry length: the fraction is 1", point, N::node(9, 0), 500, 500, 500},
  };
  EXPECT_EQ(rows[0].without_bit, 750);
  EXPECT_EQ(rows[0].with_bit, 249);
  const zcore::QEntryStorage& store = router->store();
  auto weight = [&](const ElementId& x, uint32_t bit, uint32_t which) {
    return store.weight_override(x.index_word, x.qnr, 9999, bit, false, which);
  };
  const zcore::PackedGeoCoordinate elsewhere = N::beside(N::node(2, 0), N::node(4, 0), 0.5);
  for (const Row& r : rows)
    for (const bool as_start : {true, false}) {
      router->prepare(as_start ? r.at : elsewhere, as_start ? elsewhere : r.at, 0);
      router->set_endpoints(as_start ? r.element : b, as_start ? b : r.element);
      router->set_partial_lengths();
      const char* end = as_start ? "start" : "target";
      EXPECT_EQ(weight(r.element, 0, 0), r.without_bit) << r.what << ", " << end;
      EXPECT_EQ(weight(r.element, 0, 1), r.length) << r.what << ", " << end;
      EXPECT_EQ(weight(r.element, 1, 0), r.with_bit) << r.what << ", " << end;
      EXPECT_EQ(weight(r.element, 1, 1), r.length) << r.what << ", " << end;
    }
}

TEST_F(PlacementTest, StartParameterChoosesTheStartOriginsElements) {
  const zcore::PackedGeoCoordinate s = N::beside(N::node(2, 0), N::node(4, 0), 0.5);
  const zcore::PackedGeoCoordinate t = N::beside(N::node(4, 0), N::node(4, 2), 0.5);
  struct Row {
    const char* what;
    ElementId start;
    uint32_t parameter;
    std::vector<ElementId> elements;
  } rows[] = {
      {"no parameter", b, 0, {with_bit(b), b}},
      {"1 on a two-way element", b, 1, {with_bit(b)}},
      {"2 on a two-way element", b, 2, {b}},
      {"3 on a two-way element", b, 3, {}},
      {"7 on a two-way element", b, 7, {}},
      {"1 on a one-way element", a, 1, {with_bit(a), a}},
      {"3 on a one-way element", a, 3, {with_bit(a), a}},
      {"an element its quad does not hold: two-way", {b.index_word + 40, b.qnr}, 2, {{b.index_word + 40, b.qnr}}},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(router->prepare(s, t, 0), zcore::kOk);
    ASSERT_EQ(router->place_endpoints(&r.start, &c, r.parameter), zcore::kOk) << r.what;
    ElementId out[2];
    const uint32_t n = router->start_origin_elements(out);
    ASSERT_EQ(n, r.elements.size()) << r.what;
    for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(out[i], r.elements[i]) << r.what;
  }
  // a start element in a quad without attribute data
  const ElementId absent{b.index_word, N::tile(40)};
  ASSERT_EQ(router->prepare(s, t, 0), zcore::kOk);
  EXPECT_EQ(router->place_endpoints(&absent, &c, 1), zcore::kStartNotPlaceable);
  EXPECT_EQ(router->status(), 0x010u);
  // without a parameter the element is taken as given
  ASSERT_EQ(router->prepare(s, t, 0), zcore::kOk);
  EXPECT_EQ(router->place_endpoints(&absent, &c), zcore::kOk);
  EXPECT_EQ(router->start_element(), absent);
}

TEST_F(PlacementTest, ReroutingTargetsThePreviousRoutesLastElement) {
  const zcore::PackedGeoCoordinate s = N::beside(N::node(2, 0), N::node(4, 0), 0.5);
  const zcore::PackedGeoCoordinate t = N::beside(N::node(4, 0), N::node(4, 2), 0.5);
  zcore::GVector<GRouter::PreviousRouteRecord> previous;
  GRouter::PreviousRouteRecord record;
  record.element = with_bit(b);
  previous.push_back(record);
  record.element = with_bit(e);
  previous.push_back(record);
  const zcore::GVector<GRouter::PreviousRouteRecord> empty;
  struct Row {
    const char* what;
    const zcore::GVector<GRouter::PreviousRouteRecord>* previous;
    bool reroute;
    zcore::PackedGeoCoordinate target;
    bool rerouting;
    ElementId placed;
  } rows[] = {
      {"rerouting: the last element, unsnapped", &previous, true, t, true, e},
      {"not asked", &previous, false, t, false, c},
      {"no previous route", &empty, true, t, false, c},
      {"points under 1 m apart", &previous, true, s, false, b},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(router->set_previous_route(*r.previous), zcore::kOk);
    ASSERT_EQ(router->prepare(s, r.target, 0), zcore::kOk);
    const zcore::Status placed = router->place_endpoints(nullptr, nullptr, 0, r.reroute);
    EXPECT_EQ(router->rerouting(), r.rerouting) << r.what;
    EXPECT_EQ(router->target_element(), r.placed) << r.what;
    if (r.placed == b) {
      EXPECT_EQ(placed, zcore::kOk) << r.what << ": the trivial route";
      EXPECT_EQ(router->status(), 0x00Bu) << r.what;
      continue;
    }
    EXPECT_EQ(placed, zcore::kOk) << r.what;
    // a reroute runs no backward search and keeps the target's full length
    EXPECT_EQ(router->open_vertex(r.placed, 1) == nullptr, r.rerouting) << r.what;
    router->set_partial_lengths();
    const zcore::QEntryStorage& store = router->store();
    EXPECT_EQ(store.weight_override(r.placed.index_word, r.placed.qnr, 9999, 0, false, 0) == 9999, r.rerouting)
        << r.what;
  }
}
}  // namespace

namespace {

using zcore::PackedGeoCoordinate;

// Target snapping over small networks in one tile: two crosses of two-way
// streets joined by a closed street and a two-way one; streets ending in a
// dead end on one side and reaching a junction with two ways on and one way
// in on the other, directly or over one more street, from a two-way or a
// closed target; an isolated street; a line of closed streets; a line of
// 27 two-way streets without a branch.
class TargetSnapTest : public zgeo_test::RouterNetworkTest {
 protected:
  void SetUp() override {
    RouterNetworkTest::SetUp();
    // a cross at (2, 2): four two-way arms
    west = net.road(N::node(0, 2), N::node(2, 2), 6);
    east = net.road(N::node(2, 2), N::node(4, 2), 6);
    net.road(N::node(2, 0), N::node(2, 2), 6);
    net.road(N::node(2, 2), N::node(2, 4), 6);
    // a closed street off the east arm's end, then a two-way one on to a
    // second cross at (6, 4)
    closed = net.road(N::node(4, 2), N::node(5, 2), 6, 0);
    after = net.road(N::node(5, 2), N::node(6, 2), 6);
    net.road(N::node(6, 2), N::node(6, 4), 6);
    net.road(N::node(6, 2), N::node(7, 2), 6);
    net.road(N::node(6, 2), N::node(6, 0), 6);
    // every arm's far end leads on to one more street
    for (const auto& [x, y] : {std::pair{0, 2}, {2, 0}, {2, 4}, {6, 4}, {7, 2}, {6, 0}})
      net.road(N::node(x, y), N::node(x + 0.5, y + 0.5), 6);

    // two-way targets: a dead end behind, one street ahead to a branch
    // (first point towards the branch, then last point towards it)
    ahead_first = net.road(N::node(2, 6), N::node(3, 6), 6);
    ahead_first_x = net.road(N::node(2, 6), N::node(1, 6), 6);
    branch_at(1, 6);
    ahead_last = net.road(N::node(5, 6), N::node(6, 6), 6);
    ahead_last_x = net.road(N::node(6, 6), N::node(7, 6), 6);
    branch_at(7, 6);
    // closed targets: a dead end behind, two streets ahead to a branch
    closed_first = net.road(N::node(1, 9), N::node(2, 9), 6, 0);
    closed_first_x = net.road(N::node(0, 9), N::node(1, 9), 6);
    closed_first_y = net.road(N::node(-1, 9), N::node(0, 9), 6);
    branch_at(-1, 9);
    closed_last = net.road(N::node(6, 9), N::node(7, 9), 6, 0);
    closed_last_x = net.road(N::node(7, 9), N::node(8, 9), 6);
    closed_last_y = net.road(N::node(8, 9), N::node(9, 9), 6);
    branch_at(9, 9);
    // a closed target one street from a branch
    closed_one = net.road(N::node(1, 11), N::node(2, 11), 6, 0);
    closed_one_x = net.road(N::node(0, 11), N::node(1, 11), 6);
    branch_at(0, 11);
    isolated = net.road(N::node(4, 11), N::node(5, 11), 6);
    closed_line = net.road(N::node(7, 11), N::node(8, 11), 6, 0);
    for (double x = 8; x < 11; ++x) net.road(N::node(x, 11), N::node(x + 1, 11), 6, 0);
    for (uint32_t i = 0; i < 27; ++i) line.push_back(net.road(N::node(-3.5 + i / 2.0, 8), N::node(-3 + i / 2.0, 8), 6));
    open_router();
  }
  // A junction at (x, y) where two two-way streets lead on and a one-way
  // street only arrives.
  void branch_at(double x, double y) {
    net.road(N::node(x, y), N::node(x - 0.5, y + 0.5), 6);
    net.road(N::node(x, y), N::node(x + 0.5, y + 0.5), 6);
    net.road(N::node(x, y), N::node(x, y - 0.5), 6, 1);
  }
  ElementId snap(const ElementId& t) {
    router->prepare(N::node(0, 0), N::node(7, 7), 0);
    ElementId e = t;
    EXPECT_TRUE(router->snap_endpoint(e, false));
    return e;
  }
  ElementId west, east, closed, after;
  ElementId ahead_first, ahead_first_x, ahead_last, ahead_last_x;
  ElementId closed_first, closed_first_x, closed_first_y, closed_last, closed_last_x, closed_last_y;
  ElementId closed_one, closed_one_x, isolated, closed_line;
  std::vector<ElementId> line;
};

TEST_F(TargetSnapTest, Outcomes) {
  GRouter::State state;
  const ElementId none{0, 0};
  struct Row {
    const char* what;
    ElementId target, placed;
    std::vector<ElementId> path;  // the snapping path, with direction bits
  } rows[] = {
      {"both chains found: the forward one's first element", closed, east, {}},
      {"forward chain of two: the path, its last element the pair", ahead_first, ahead_first,
       {ahead_first, with_bit(ahead_first_x)}},
      {"reverse chain of two: the path", ahead_last, ahead_last, {with_bit(ahead_last), with_bit(ahead_last_x)}},
      {"closed, forward chain of two beyond it: the path moves the target", closed_first, closed_first_x,
       {closed_first_x, closed_first_y}},
      {"closed, reverse chain of two beyond it: the path moves the target", closed_last, closed_last_x,
       {with_bit(closed_last_x), with_bit(closed_last_y)}},
      {"closed, one element beyond it: the target moves, the path is dropped", closed_one, closed_one_x, {}},
      {"a two-way arm: its one-element path is dropped", west, west, {}},
      {"before the closed street: its one-element chain is dropped", east, east, {}},
      {"isolated: no chain, the target stays", isolated, isolated, {}},
      {"closed line: 50 hand-outs, the target stays", closed_line, closed_line, {}},
      {"25 elements without a branch: the chain is dropped, the target stays", line[0], line[0], {}},
  };
  for (const Row& r : rows) {
    const ElementId placed = snap(r.target);
    EXPECT_EQ(placed, r.placed) << r.what;
    EXPECT_EQ(placed.index_word & 0xE00000u, 0u) << r.what;
    const auto& path = router->snapping_path();
    ASSERT_EQ(path.size(), r.path.size()) << r.what;
    for (uint32_t i = 0; i < path.size(); ++i) EXPECT_EQ(path[i], r.path[i]) << r.what << ", element " << i;
    EXPECT_EQ(router->snapped_target_pair(), r.path.empty() ? none : r.path.back()) << r.what;
    if (placed != r.target) {
      const bool usable = router->is_usable(placed, state) == 0 || router->is_usable(with_bit(placed), state) == 0;
      EXPECT_TRUE(usable) << r.what;
    }
  }
}

TEST(RouterPrepareTest, OptionsModesHeadingAndLimits) {
  const PackedGeoCoordinate origin = N::node(0, 0);
  struct Row {
    const char* what;
    PackedGeoCoordinate target;
    uint16_t options;
    zcore::Status result;
    uint16_t used;
    bool time_mode;
    int8_t heading;  // -1: not checked beyond heading_octant
  } rows[] = {
      {"east, fastest", N::node(40, 0), 0x0000, zcore::kOk, 0x0340, true, 2},
      {"north, shortest", N::node(0, 40), 0x0001, zcore::kOk, 0x0341, false, 0},
      {"south-south-west on foot", N::node(-30, -30), 0x0002, zcore::kOk, 0x0142, false, 4},
      {"on foot beyond 50 km", N::node(0, 400), 0x0002, 0x100, 0x0142, false, 0},
      {"shortest beyond 500 km", N::node(0, 4000), 0x0001, zcore::kOk, 0x0341, true, 0},
      {"the same point", origin, 0x0000, zcore::kOk, 0x0340, false, -1},
  };
  for (const Row& r : rows) {
    GRouter router(nullptr);
    EXPECT_EQ(router.prepare(origin, r.target, r.options), r.result) << r.what;
    EXPECT_EQ(router.options(), r.used) << r.what;
    if (r.result == zcore::kOk) {
      EXPECT_EQ(router.time_mode(), r.time_mode) << r.what;
    } else {
      EXPECT_EQ(router.status(), 0x100u) << r.what;
    }
    if (r.heading >= 0) {
      EXPECT_EQ(router.heading(), r.heading) << r.what;
    }
    EXPECT_EQ(router.heading(), zcore::heading_octant(origin, r.target)) << r.what;
  }
}

}  // namespace
