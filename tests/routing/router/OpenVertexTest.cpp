// Opening search vertices: local quads only, the corridor's far test, the
// motorway reduction at level 13, the quad estimates and the weights.
#include <gtest/gtest.h>

#include "common/geometry/GeoDistance.h"
#include "routing/costs/Heuristic.h"
#include "routing/placement/PlacementNetworks.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using zcore::GRouter;
using zcore::PackedGeoCoordinate;
using N = zgeo_test::PlacementNetwork;

// Opens vertices on the router directly, with no search running, and checks which elements are
// refused, which estimates and weight an opened vertex carries and what geometry is recorded for
// it. The fixture writes its roads before opening the router; a case then calls prepare, sets a
// corridor, vias or lists where it needs them, and only then opens elements. A vertex stays in its
// direction's table until the next prepare, so a case that needs fresh values prepares again. at13
// sets the level bit in the index word and leaves qnr alone.
ElementId at13(const ElementId& e) { return {e.index_word | zcore::kLevel13Bit, e.qnr}; }

class OpenVertexTest : public zgeo_test::RouterNetworkTest {
 protected:
  void SetUp() override {
    RouterNetworkTest::SetUp();
    motorway = net.road(N::node(0, 0), N::node(4, 0), 0, 3, 0, 12);
    trunk = net.road(N::node(0, 2), N::node(4, 2), 1, 3, 0, 13);
    secondary = net.road(N::node(0, 4), N::node(4, 4), 3, 3, 0, 13);
    minor = net.road(N::node(0, 6), N::node(4, 6), 6);
    far_motorway = net.road(N::node(0, 0, 3), N::node(4, 0, 3), 0);
    open_router();
  }
  // A failed assertion here returns from this helper only, leaving the endpoints unset while the
  // calling test goes on. Both endpoints default to minor, so a case that needs others sets them
  // after this call.
  void prepare(PackedGeoCoordinate s, PackedGeoCoordinate t, uint16_t options = 0) {
    ASSERT_EQ(router->prepare(s, t, options), zcore::kOk);
    router->set_endpoints(minor, minor);
  }

  ElementId motorway, trunk, secondary, minor, far_motorway;
};

TEST_F(OpenVertexTest, QuadsWithoutLocalDataAreNeverEntered) {
  prepare(N::node(1, 6), N::node(3, 6));
  // Shares minor's index word, so the quad is the only difference from the open that succeeds
  // below.
  EXPECT_EQ(router->open_vertex({minor.index_word, N::tile(40)}, 0), nullptr);
  EXPECT_EQ(router->open_vertex({minor.index_word, N::tile(40)}, 0), nullptr);  // the quad stays refused
  zcore::Vertex* v = router->open_vertex(minor, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(router->open_vertex(minor, 0), v);  // the visited one
  EXPECT_NE(router->open_vertex(minor, 1), nullptr) << "the backward search has its own table";
  // end vertices need no quad
  EXPECT_NE(router->open_vertex({zcore::kTargetEnd, N::tile(40)}, 0), nullptr);
}

TEST_F(OpenVertexTest, CorridorRefusesMajorRoadsOfFarQuadsOutsideIt) {
  struct Row {
    const char* what;
    bool corridor;
    ElementId element;
    bool opened;
  } rows[] = {
      {"far motorway", true, far_motorway, false},
      {"far motorway without a corridor", false, far_motorway, true},
      {"near motorway", true, motorway, true},
      // a level-13 quad compared with level-14 columns is far
      {"level-13 trunk", true, at13(trunk), false},
      {"level-13 secondary (package 56)", true, at13(secondary), true},
      {"level-13 start element", true, at13(minor), true},
  };
  for (const Row& r : rows) {
    prepare(N::node(1, 6), N::node(3, 6));
    router->set_corridor(r.corridor, 1, 1);
    EXPECT_EQ(router->open_vertex(r.element, 0) != nullptr, r.opened) << r.what;
  }
  // the start and target elements are exempt
  prepare(N::node(1, 6), N::node(3, 6));
  // The table above refuses this element; here it opens because trunk is the start. The endpoint
  // is given without the level-13 bit, so the exemption matches across levels.
  router->set_endpoints(trunk, minor);
  router->set_corridor(true, 1, 1);
  EXPECT_NE(router->open_vertex(at13(trunk), 0), nullptr);
}

TEST_F(OpenVertexTest, MotorwayReductionAtLevel13) {
  // both points at least 3 km from the quads
  const PackedGeoCoordinate s = N::node(2, -25), t = N::node(2, 60);
  struct Row {
    const char* what;
    ElementId element;
    PackedGeoCoordinate start, target;
    uint32_t reduction;
  } rows[] = {
      {"level-13 motorway", at13(motorway), s, t, 2000},
      {"level-13 trunk", at13(trunk), s, t, 2000},
      {"level-13 secondary", at13(secondary), s, t, 0},
      {"level-14 motorway", motorway, s, t, 0},
  };
  for (const Row& r : rows)
    for (uint32_t direction = 0; direction < 2; ++direction) {
      prepare(r.start, r.target);
      zcore::Vertex* v = router->open_vertex(r.element, direction);
      ASSERT_NE(v, nullptr) << r.what;
      const uint32_t q = zcore::QEntryStorage::routing_qnr(r.element);
      GRouter::QDist* d = router->quad_dist(q);
      // Keeps the unsigned subtraction below from wrapping: at the minimum of 2001 a reduction of
      // 2000 leaves 1.
      ASSERT_GE(std::min(d->estimate_to_start, d->estimate_to_target), 2001u);
      // Only the estimate towards the direction's goal is reduced: to the target for direction 0,
      // to the start for direction 1. The opposite one must equal the quad's own value.
      EXPECT_EQ(direction ? v->estimate_to_start : v->estimate_to_target,
                (direction ? d->estimate_to_start : d->estimate_to_target) - r.reduction)
          << r.what << " direction " << direction;
      EXPECT_EQ(direction ? v->estimate_to_target : v->estimate_to_start,
                direction ? d->estimate_to_target : d->estimate_to_start);
    }
  // near its quad no reduction: the start lies inside the level-13 quad
  prepare(N::node(1, 1), t);
  // Being near one end is enough to drop the reduction, although the target is as far away as in
  // the table.
  zcore::Vertex* v = router->open_vertex(at13(motorway), 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->estimate_to_start, 0u);
  EXPECT_EQ(v->estimate_to_target, zcore::quad_box_estimate(zcore::QEntryStorage::routing_qnr(at13(motorway)), t));
}

TEST_F(OpenVertexTest, EstimatesAndWeights) {
  const PackedGeoCoordinate s = N::node(2, 3), t = N::node(60, 3);
  prepare(s, t);
  zcore::Vertex* v = router->open_vertex(minor, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->estimate_to_start, 0u);  // inside its quad
  EXPECT_EQ(v->estimate_to_target, zcore::quad_box_estimate(N::tile(), t));
  EXPECT_GT(v->estimate_to_target, 0u);
  // Only package and target estimate are filled in; the other inputs keep their defaults, which
  // must suit a freshly opened vertex for the weights to agree.
  zcore::VertexWeightInput w;
  w.package = minor.package();
  w.estimate_to_target = v->estimate_to_target;
  EXPECT_EQ(v->weight, zcore::vertex_weight(w));
  // with a via north of the line the estimate runs along the via polyline
  prepare(s, t);
  zcore::GVector<PackedGeoCoordinate> vias;
  const PackedGeoCoordinate via = N::node(30, 40);
  vias.push_back(via);
  ASSERT_EQ(router->set_vias(vias), zcore::kOk);
  v = router->open_vertex(minor, 0);
  ASSERT_NE(v, nullptr);
  const PackedGeoCoordinate c = zcore::quad_centre(N::tile());
  // With a via the distance is measured from the quad's centre, not from its box as above, and
  // adds both stretches: centre to via, via to target.
  EXPECT_EQ(v->estimate_to_target, zcore::distance_m(c, via) + zcore::distance_m(via, t));
  // on foot the weight is 10
  prepare(s, N::node(9, 3), 0x0002);
  v = router->open_vertex(minor, 0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->weight, 10);
}

TEST_F(OpenVertexTest, OpenedElementsGoToTheirDirectionsDisplayList) {
  zcore::GVector<zcore::GVector<PackedGeoCoordinate>> forward, backward;
  prepare(N::node(1, 6), N::node(3, 6));
  router->set_explored_list(0, &forward);
  router->set_explored_list(1, &backward);
  ASSERT_NE(router->open_vertex(minor, 0), nullptr);
  ASSERT_NE(router->open_vertex(minor, 0), nullptr);  // visited: not listed again
  EXPECT_EQ(router->open_vertex({minor.index_word, N::tile(40)}, 0), nullptr);
  ASSERT_NE(router->open_vertex({zcore::kTargetEnd, N::tile()}, 0), nullptr);
  // Four opens, one entry: the repeat, the refused quad and the end vertex add nothing.
  ASSERT_EQ(forward.size(), 1u);
  ASSERT_EQ(forward[0].size(), 2u);
  EXPECT_EQ(forward[0][0], N::node(0, 6));
  EXPECT_EQ(forward[0][1], N::node(4, 6));
  EXPECT_EQ(backward.size(), 0u);
  ASSERT_NE(router->open_vertex(at13(secondary), 1), nullptr);
  ASSERT_NE(router->open_vertex(motorway, 1), nullptr);
  ASSERT_EQ(backward.size(), 2u);
  EXPECT_EQ(backward[0][0], N::node(0, 4));
  EXPECT_EQ(backward[1][1], N::node(4, 0));
  EXPECT_EQ(forward.size(), 1u);
  // without a list nothing is kept
  router->set_explored_list(0, nullptr);
  // Trunk is new to this direction, so a list still attached would have grown to 2.
  ASSERT_NE(router->open_vertex(trunk, 0), nullptr);
  EXPECT_EQ(forward.size(), 1u);
}

}  // namespace
