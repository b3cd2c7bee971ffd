// Placement of start and target on written networks: usable elements,
// snapping, chains, the same-element cases and the partial lengths.
#include <gtest/gtest.h>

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
    open_router();
  }
  zcore::Status place(zcore::PackedGeoCoordinate s, zcore::PackedGeoCoordinate t, uint16_t options = 0) {
    EXPECT_EQ(router->prepare(s, t, options), zcore::kOk);
    return router->place_endpoints(nullptr, nullptr);
  }

  ElementId a, b, c, d, e, f;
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

}  // namespace

namespace {

using zcore::PackedGeoCoordinate;

// Target snapping over two crosses of two-way streets joined by a closed
// street and a two-way one.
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
    open_router();
  }
  ElementId snap(const ElementId& t) {
    router->prepare(N::node(0, 0), N::node(7, 7), 0);
    ElementId e = t;
    EXPECT_TRUE(router->snap_endpoint(e, false));
    return e;
  }
  ElementId west, east, closed, after;
};

TEST_F(TargetSnapTest, Outcomes) {
  GRouter::State state;
  struct Row {
    const char* what;
    ElementId target;
    bool moves;
  } rows[] = {
      {"a two-way arm: its one-element path is dropped", west, false},
      {"before the closed street: its one-element chain is dropped", east, false},
      {"a closed street: both chains found, the forward one wins", closed, true},
  };
  for (const Row& r : rows) {
    const ElementId placed = snap(r.target);
    EXPECT_EQ(placed != r.target, r.moves) << r.what;
    if (r.moves) {
      EXPECT_EQ(placed, east) << r.what;
    }
    EXPECT_EQ(placed.index_word & 0xE00000u, 0u) << r.what;
    const bool usable = router->is_usable(placed, state) == 0 || router->is_usable(with_bit(placed), state) == 0;
    EXPECT_TRUE(usable) << r.what;
    const auto& path = router->snapping_path();
    if (path.size() > 0) {
      EXPECT_GE(path.size(), 2u) << r.what << ": a path of one element is dropped";
      EXPECT_EQ(path[0].segment(), placed) << r.what;
      EXPECT_EQ(router->snapped_target_pair(), path[path.size() - 1]) << r.what;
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
