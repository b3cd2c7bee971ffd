// The pedestrian terms of a link: the dense-quad rules by the speed limit,
// link-road and roundabout changes, turns by class, and the crossings
// counted around an element.
#include <gtest/gtest.h>

#include "routing/costs/RouterOptions.h"
#include "routing/edges/EdgeNetwork.h"
#include "routing/edges/TurnCosts.h"

namespace {

using zcore::ElementId;
using zcore::GSegmentAttrPart;
using zcore::PedestrianTurn;
using zgeo_test::EdgeRow;
using zgeo_test::fwd;
using zgeo_test::RoadAttrs;
using N = zgeo_test::PlacementNetwork;

// Sets the three attributes that the cost rows vary; flags and speed limit default to 0 for rows
// that do not depend on them.
GSegmentAttrPart attr(uint32_t length, uint16_t flags = 0, uint8_t speed_limit = 0) {
  GSegmentAttrPart a;
  a.length = length;
  a.flags = flags;
  a.speed_limit = speed_limit;
  return a;
}

TEST(PedestrianCost, Terms) {
  // Rows come in pairs around a limit, so that each comparison is pinned: a 150 m element doubles
  // at 50 km/h but not at 49, a 60 m one at 56 but not at 55, and the element entered must be
  // longer than 25 m. Factors apply to the length before the turn is added: 350 m with two octants
  // gives 4 x 350 + 2 x 5 = 1410, not 4 x 360.
  struct Row {
    const char* what;
    // The angle is in octants. A sharp link-road turn of 3 over 100 m costs 100 + 3 x 500 + 3 x 15
    // = 1645, while 2 octants cost 100 + 2 x 15 = 130.
    uint32_t length, angle, v_class, x_class;
    GSegmentAttrPart v, x;
    // Decides between link-to-link rows: with 2 the sharp turn pays the 500 per octant, with 1 it
    // pays just 15, giving 145.
    uint32_t links;
    bool dense;
    // Crossing counts in the order count_crossings returns them: link roads at this junction, link
    // roads at the other end, then the remaining crossings.
    uint32_t a, b, c;
    uint32_t expected;
  } rows[] = {
      {"class 2 or above, no turn", 150, 0, 3, 3, attr(150, 0, 30), attr(40), 3, false, 0, 0, 0, 150},
      {"class 2 or above: 5 per octant", 150, 3, 3, 6, attr(150, 0, 30), attr(40), 3, true, 0, 0, 0, 165},
      {"dense, over 49 km/h with no crossings: x2 onto an element over 25 m", 150, 0, 3, 3, attr(150, 0, 50),
       attr(40), 3, true, 0, 0, 0, 300},
      {"dense, onto an element of 25 m: unchanged", 150, 0, 3, 3, attr(150, 0, 50), attr(25), 3, true, 0, 0, 0, 150},
      {"dense, over 300 m: x4", 350, 2, 3, 3, attr(350, 0, 50), attr(40), 3, true, 0, 0, 0, 1410},
      {"dense but at 49 km/h: the threshold is not exceeded", 150, 0, 3, 3, attr(150, 0, 49), attr(40), 3, true, 0,
       0, 0, 150},
      {"short element: threshold 55", 60, 0, 3, 3, attr(60, 0, 55), attr(40), 3, true, 0, 0, 0, 60},
      {"short element over 55", 60, 0, 3, 3, attr(60, 0, 56), attr(40), 3, true, 0, 0, 0, 120},
      {"crossings raise the threshold to 55 and stop the x2", 150, 0, 3, 3, attr(150, 0, 54), attr(40), 3, true, 0,
       0, 2, 150},
      {"link roads met here: x5", 150, 0, 3, 3, attr(150, 0, 60), attr(40), 3, true, 1, 0, 0, 750},
      {"link roads at the other end, up to 150 m: x5", 150, 0, 3, 3, attr(150, 0, 60), attr(40), 3, true, 0, 1, 0,
       750},
      {"link roads at the other end, longer: +200", 200, 0, 3, 3, attr(200, 0, 60), attr(40), 3, true, 0, 1, 0, 400},
      {"class 0 roads never take the dense rules", 150, 0, 0, 0, attr(150, 0, 60), attr(40), 3, true, 1, 0, 0, 150},
      {"roundabout onto link road, short: 3 x (s + 200)", 150, 0, 0, 1, attr(150, 0x0001), attr(40, 0x0002), 3,
       false, 0, 0, 0, 1050},
      {"link road onto roundabout, 200 m: 3 x s", 200, 0, 1, 0, attr(200, 0x0002), attr(40, 0x0001), 3, false, 0, 0,
       0, 600},
      {"leaving a link road with a sharp turn: +500a, +15a", 100, 3, 0, 0, attr(100, 0x0002), attr(40), 3, false, 0,
       0, 0, 1645},
      {"onto a link road with a sharp turn", 100, 3, 0, 0, attr(100), attr(40, 0x0002), 3, false, 0, 0, 0, 1645},
      {"link to link, several links", 100, 3, 0, 0, attr(100, 0x0002), attr(40, 0x0002), 2, false, 0, 0, 0, 1645},
      {"link to link, a single link", 100, 3, 0, 0, attr(100, 0x0002), attr(40, 0x0002), 1, false, 0, 0, 0, 145},
      {"two octants are not sharp", 100, 2, 0, 0, attr(100, 0x0002), attr(40), 3, false, 0, 0, 0, 130},
      {"class 0 onto class 2: 5a", 100, 2, 0, 2, attr(100), attr(40), 3, false, 0, 0, 0, 110},
      {"class 0 onto class 3: 25a", 100, 2, 1, 3, attr(100), attr(40), 3, false, 0, 0, 0, 150},
  };
  for (const Row& r : rows) {
    PedestrianTurn t;
    t.length = r.length;
    t.angle = r.angle;
    t.v_class = r.v_class;
    t.x_class = r.x_class;
    // The turn holds pointers to the attributes, so they must outlive the call; r is a reference
    // into the table, which does.
    t.v = &r.v;
    t.x = &r.x;
    t.v_link_count = r.links;
    t.dense = r.dense;
    t.crossings[0] = r.a;
    t.crossings[1] = r.b;
    t.crossings[2] = r.c;
    EXPECT_EQ(zcore::pedestrian_cost(t), r.expected) << r.what;
  }
}

class PedestrianConnectTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // Writes the network as it stands, so every road, far included, has to be added before this
  // call.
  void open_network() {
    ASSERT_EQ(WrittenNetworkTest::open(net.writer()), zcore::kOk);
    router = std::make_unique<zcore::GRouter>(manager.get());
    ASSERT_EQ(router->prepare(N::node(0, 6), N::node(4, 6), zcore::router_option::kPedestrian), zcore::kOk);
    // Both endpoints lie on the far road, away from the junction at (2, 2) that the tests expand.
    router->set_endpoints(far, far);
  }
  void TearDown() override {
    // The router was built on a pointer to the manager, so it is destroyed before the base class
    // tears down.
    router.reset();
    WrittenNetworkTest::TearDown();
  }
  // 101 short roads in the tile's corner make its quad dense.
  void fill() {
    // Ten roads to a row, with k = 100 alone in an eleventh. Starts are 0.1 apart and each road is
    // 0.05 long, so no two of them share a junction, and none reaches (2, 2).
    for (uint32_t k = 0; k < 101; ++k)
      net.road(N::node(6 + 0.1 * (k % 10), 6 + 0.1 * (k / 10)), N::node(6.05 + 0.1 * (k % 10), 6 + 0.1 * (k / 10)), 8,
               {.length = 12});
  }
  zgeo_test::EdgeNetwork net;
  ElementId far;
  std::unique_ptr<zcore::GRouter> router;
};

// W (class 3, 150 m) arrives at (2, 2) from the west; E, N (class 0, two
// octants of turn) and S (class 1) meet it there.
TEST_F(PedestrianConnectTest, EdgesOnFoot) {
  struct Row {
    const char* what;
    bool dense;
    uint8_t speed_limit;
    uint8_t w_direction;
    // N's cost also serves for S, which turns by two octants too. For W's 150 m that is 150 + 2 x
    // 5 = 160, or 2 x 150 + 10 = 310 when dense.
    uint32_t e_cost, n_cost;
  } rows[] = {
      {"sparse quad: length plus 5 per octant", false, 60, 3, 150, 160},
      {"a road one-way against W's travel is walked all the same", false, 0, 2, 150, 160},
      {"dense, limit 60 over 49: x2", true, 60, 3, 300, 310},
      {"dense, limit 49 does not exceed it", true, 49, 3, 150, 160},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Starting from an empty network also restarts the road numbering, so a row does not depend on
    // the roads of the row before.
    net = {};
    // The router goes before the manager it points to.
    router.reset();
    manager.reset();
    const auto j = N::node(2, 2);
    const ElementId w =
        net.road(N::node(0, 2), j, 3, {.direction = r.w_direction, .speed_limit = r.speed_limit, .length = 150});
    // The 100 m of these roads do not enter the expected costs, which are for walking W and
    // turning; they matter in that they exceed the 25 m needed for the doubling.
    const ElementId e = net.road(j, N::node(4, 2), 0, {.length = 100});
    const ElementId n = net.road(j, N::node(2, 4), 0, {.length = 100});
    // S ends at the junction, so it is walked towards its first point and is expected without the
    // direction bit, unlike E and N, which start there.
    const ElementId s = net.road(N::node(2, 0), j, 1, {.length = 100});
    far = net.road(N::node(0, 6), N::node(1, 6), 8);
    if (r.dense) fill();
    open_network();
    // S: class 1 entered with its end, turn 2 octants
    const zgeo_test::Connection c = zgeo_test::connect_vertex(*router, fwd(w), 0);
    EXPECT_TRUE(c.ok);
    // The class in each row is 3, that of W which is being left, not the class of the road
    // entered.
    EXPECT_EQ(c.edges, zgeo_test::sorted({{fwd(e), 0, r.e_cost, 3, 0},
                                          {fwd(n), 0, r.n_cost, 3, 0},
                                          {s, 0, r.n_cost, 3, 0}}));
  }
}

TEST_F(PedestrianConnectTest, CrossingsAroundAnElement) {
  const auto j = N::node(2, 2);
  const ElementId w = net.road(N::node(0, 2), j, 6, {.length = 150});
  net.road(j, N::node(4, 2), 0, {.flags = 0x0002});                   // a link road here: a, c does not count it
  net.road(j, N::node(2, 4), 6, {.flags = 0x0100});                   // class 6 and flag 0x0100: c twice
  net.road(N::node(0, 0), N::node(0, 2), 1, {.flags = 0x0002});       // a link road at the other end: b
  net.road(N::node(0, 2), N::node(0, 4), 7);                          // the other end, class 7: c
  far = net.road(N::node(0, 6), N::node(1, 6), 8);
  open_network();
  zcore::QEntry* q = router->store().get(w, manager.get());
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->load(manager.get(), 69));
  GSegmentAttrPart a;
  ASSERT_EQ(q->links()->attributes().find(w, a), zcore::kOk);
  // The 9s differ from all expected counts, so an output that is left unwritten shows up.
  uint32_t ca = 9, cb = 9, cc = 9;
  ASSERT_TRUE(q->count_crossings(a, fwd(w), ca, cb, cc));
  EXPECT_EQ(ca, 1u);
  EXPECT_EQ(cb, 1u);
  // The third count covers both junctions: 2 for the class 6 road with flag 0x0100 at (2, 2) and 1
  // for the class 7 road at (0, 2). W is class 6 itself and does not count.
  EXPECT_EQ(cc, 3u);
  // seen from the other end the two junctions swap
  ASSERT_TRUE(q->count_crossings(a, w, ca, cb, cc));
  // One link road stands at each junction, so the first two counts stay 1 when they swap, and the
  // third, taken over both ends, stays 3.
  EXPECT_EQ(ca, 1u);
  EXPECT_EQ(cb, 1u);
  EXPECT_EQ(cc, 3u);
}

}  // namespace
