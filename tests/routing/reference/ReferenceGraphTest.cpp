// The reference graph on written networks: optima computed by hand, the
// plain and the bidirectional Dijkstra agreeing on random pairs of
// generated grids, and every path a chain of linked elements that keeps
// the turn restrictions.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "common/geometry/Qnr.h"
#include "fixtures/ReferenceGraph.h"
#include "mapdata/roads/GSegmentGeometryReader.h"
#include "routing/costs/RouterOptions.h"
#include "routing/edges/EdgeNetwork.h"
#include "routing/reference/PathCheck.h"
#include "routing/reference/WrittenGrid.h"

namespace {

using zgeo_test::box_of;
using zgeo_test::middle;

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
using zgeo_fixtures::ReferenceGraph;
using zgeo_test::fwd;
using N = zgeo_test::PlacementNetwork;


// Builds the reference graph over small written networks and checks both of its searches, first
// against costs worked out by hand, then against each other on generated grids. The build helper
// opens a network, prepares a base router on it and builds the graph from the two, in that order,
// since each step needs the one before. A test then places a separate query router and passes it
// to the searches. The base router points into the open network, so it has to be dropped before
// the manager is replaced or torn down.
class ReferenceGraphTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void TearDown() override {
    // The router was constructed on the manager's pointer, so it goes before the base class takes
    // the network down.
    base.reset();
    WrittenNetworkTest::TearDown();
  }
  void build(const zgeo_fixtures::RoadNetworkWriter& writer, uint16_t options, PackedGeoCoordinate a,
             PackedGeoCoordinate b) {
    ASSERT_EQ(open(writer), zcore::kOk);
    base = std::make_unique<zcore::GRouter>(manager.get());
    ASSERT_EQ(base->prepare(a, b, options), zcore::kOk);
    // The graph covers all tiles the writer wrote, not just the surroundings of a and b, which
    // serve to prepare the base router.
    ASSERT_EQ(graph.build(*base, *manager, box_of(writer)), zcore::kOk);
  }
  std::unique_ptr<zcore::GRouter> base;
  ReferenceGraph graph;
};

// A row of three class-6 roads A, B, C (100 m each) west to east, and a
// detour over D (north), F (east) and G (south) from B's start to C's
// start. Start and target lie in the middle of A and C.
TEST_F(ReferenceGraphTest, OptimaByHand) {
  struct Row {
    const char* what;
    // A bit set: 1 opens the road along its own direction, 2 against it, so 3 is a two-way road.
    uint8_t b_direction;
    uint16_t options;
    // Worked out, the rows cost 2 * 201 = 402 and 2 * (401 + 240) = 1282.
    uint64_t cost;
    // Also selects the expected path below: 5 stands for the detour A, D, F, G, C, any other value
    // for A, B, C.
    size_t path_length;
  } rows[] = {
      // distance mode: twice the metres. The origin's edge 1 m, A's half
      // 50 m, B 100 m, C's half 50 m.
      {"straight on", 3, zcore::router_option::kShortest, 2 * (1 + 50 + 100 + 50), 3},
      // B one-way westward: over D, F, G, four turns of two octants (60 m each)
      {"detour round a one-way", 2, zcore::router_option::kShortest, 2 * (1 + 50 + 100 + 100 + 100 + 50 + 4 * 60), 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Router first, then manager, because the router still points into the network of the previous
    // row.
    base.reset();
    manager.reset();
    zgeo_test::EdgeNetwork net;
    const ElementId a = net.road(N::node(0, 0), N::node(1, 0), 6);
    const ElementId b = net.road(N::node(1, 0), N::node(2, 0), 6, {.direction = r.b_direction});
    const ElementId c = net.road(N::node(2, 0), N::node(3, 0), 6);
    const ElementId d = net.road(N::node(1, 0), N::node(1, 1), 6);
    const ElementId f = net.road(N::node(1, 1), N::node(2, 1), 6);
    const ElementId g = net.road(N::node(2, 1), N::node(2, 0), 6);
    // on the roads, half way along
    const PackedGeoCoordinate from = N::node(0.5, 0);
    const PackedGeoCoordinate to = N::node(2.5, 0);
    build(net.writer(), r.options, from, to);
    zcore::GRouter query(manager.get());
    // Passing &a and &c fixes the elements, so the placement does not depend on which road is
    // nearest.
    ASSERT_EQ(ReferenceGraph::place(query, from, to, r.options, &a, &c), zcore::kOk);
    for (bool bidirectional : {false, true}) {
      const ReferenceGraph::Answer answer = bidirectional ? graph.bidirectional(query) : graph.dijkstra(query);
      ASSERT_TRUE(answer.connected());
      EXPECT_EQ(answer.cost, r.cost);
      ASSERT_EQ(answer.path.size(), r.path_length);
      EXPECT_EQ(answer.path.front(), fwd(a));
      EXPECT_EQ(answer.path.back(), fwd(c));
      const std::vector<ElementId> expected =
          r.path_length == 5 ? std::vector<ElementId>{fwd(a), fwd(d), fwd(f), fwd(g), fwd(c)}
                             : std::vector<ElementId>{fwd(a), fwd(b), fwd(c)};
      EXPECT_EQ(answer.path, expected);
    }
  }
}

// Covers the cases without an ordinary route: start and target on one element, a target with no
// junction in common with A, and a target that meets A but may not be entered from there.
TEST_F(ReferenceGraphTest, SameElementAndUnreachable) {
  zgeo_test::EdgeNetwork net;
  const ElementId a = net.road(N::node(0, 0), N::node(2, 0), 6);
  const ElementId island = net.road(N::node(0, 3), N::node(2, 3), 6);
  const ElementId trap = net.road(N::node(2, 0), N::node(2, 2), 6, {.direction = 2});  // only towards A
  const PackedGeoCoordinate p = N::beside(N::node(0, 0), N::node(2, 0), 0.25);
  const PackedGeoCoordinate q = N::beside(N::node(0, 0), N::node(2, 0), 0.75);
  build(net.writer(), zcore::router_option::kShortest, p, q);
  {
    zcore::GRouter query(manager.get());
    ASSERT_EQ(ReferenceGraph::place(query, p, q, zcore::router_option::kShortest, &a, &a), zcore::kOk);
    const ReferenceGraph::Answer answer = graph.dijkstra(query);
    EXPECT_TRUE(answer.connected());
    // Both points lie on A, at a quarter and three quarters, and no part of A is charged: the cost
    // is 0 and not half its length.
    EXPECT_EQ(answer.cost, 0u) << "the route is the element itself";
  }
  struct Row {
    const char* what;
    ElementId target;
    // The island shares no junction with A, hence kApart. The trap touches A at (2, 0) but may be
    // driven only towards that junction, hence kDirected.
    ReferenceGraph::Outcome outcome;
  } rows[] = {
      {"no path between the components", island, ReferenceGraph::Outcome::kApart},
      {"a one-way road away from the start", trap, ReferenceGraph::Outcome::kDirected},
  };
  for (const Row& r : rows) {
    zcore::GRouter query(manager.get());
    // The same point serves both rows: (1, 2) lies one grid step from either road, so the element
    // passed in decides the target.
    ASSERT_EQ(ReferenceGraph::place(query, p, N::node(1, 2), zcore::router_option::kShortest, &a, &r.target),
              zcore::kOk);
    EXPECT_EQ(graph.dijkstra(query).outcome, r.outcome) << r.what;
    EXPECT_EQ(graph.bidirectional(query).outcome, r.outcome) << r.what;
  }
}


TEST_F(ReferenceGraphTest, BothSearchesAgreeOnGeneratedGrids) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    base.reset();
    manager.reset();
    zgeo_fixtures::GridNetworkSpec spec;
    spec.size = 9;
    spec.seed = seed;
    const zgeo_fixtures::RoadNetworkWriter writer = zgeo_fixtures::RoadNetworkWriter::generate(spec);
    // Seed 2 runs in shortest mode, seeds 1 and 3 in fastest, so both kinds of cost are compared.
    const uint16_t options = seed == 2 ? zcore::router_option::kShortest : 0;
    // A level-14 tile is 1 << 18 units wide, so the shifts give the tile's lowest corner.
    const PackedGeoCoordinate corner{spec.col << 18, spec.row << 18};
    build(writer, options, corner, {corner.x + 4 * spec.spacing, corner.y + 4 * spec.spacing});
    // Also keeps the modulo below from dividing by zero.
    ASSERT_GT(graph.vertex_count(), 100u);
    std::mt19937 random(seed);
    zgeo_test::PathCheck check(manager.get());
    uint32_t connected = 0;
    for (uint32_t k = 0; k < 40; ++k) {
      // A vertex stands for an element with a direction; segment() drops it, since the query may
      // leave either way.
      const ElementId s = graph.element_of(random() % graph.vertex_count()).segment();
      const ElementId t = graph.element_of(random() % graph.vertex_count()).segment();
      zcore::GRouter query(manager.get());
      if (ReferenceGraph::place(query, middle(*manager, s), middle(*manager, t), options, &s, &t) != zcore::kOk)
        continue;
      const ReferenceGraph::Answer plain = graph.dijkstra(query);
      const ReferenceGraph::Answer both = graph.bidirectional(query);
      ASSERT_EQ(plain.outcome, both.outcome);
      if (!plain.connected()) continue;
      ++connected;
      EXPECT_EQ(plain.cost, both.cost);
      EXPECT_EQ(check.check(plain.path), "");
      EXPECT_EQ(check.check(both.path), "");
      EXPECT_TRUE(zcore::same_segment(plain.path.front(), s));
      EXPECT_TRUE(zcore::same_segment(plain.path.back(), t));
    }
    // Skipped and unconnected pairs assert little, so more than half of the 40 draws must really
    // compare two routes.
    EXPECT_GT(connected, 20u);
  }
}

}  // namespace
