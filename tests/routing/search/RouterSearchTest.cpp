// The route search on small written networks: the status scenarios of a
// search's start and steps, and the route its extraction hands over.
#include <gtest/gtest.h>

#include "common/memory/Mem.h"
#include "routing/costs/RouterOptions.h"
#include "routing/edges/EdgeNetwork.h"
#include "routing/search/RouteRun.h"

namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
using zgeo_test::fwd;
using N = zgeo_test::PlacementNetwork;
namespace st = zcore::route_status;
namespace opt = zcore::router_option;

// Opens a small written network and keeps one router on it. open_net has to come before start,
// which uses the router without checking it.
class RouterSearchTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // The router holds a plain pointer to the manager, so it goes before the base fixture is torn
  // down.
  void TearDown() override {
    router.reset();
    WrittenNetworkTest::TearDown();
  }
  void open_net(const zgeo_test::EdgeNetwork& net) {
    ASSERT_EQ(open(net.writer()), zcore::kOk);
    router = std::make_unique<zcore::GRouter>(manager.get());
  }
  // Passes the start and target elements through as given; a null one leaves the router to place
  // the point itself.
  zcore::Status start(PackedGeoCoordinate a, PackedGeoCoordinate b, uint16_t options, const ElementId* s,
                      const ElementId* t, uint32_t parameter = 0) {
    return router->start(a, b, options, false, s, t, parameter, nullptr, nullptr, nullptr, nullptr);
  }
  std::unique_ptr<zcore::GRouter> router;
};

// A row A, B, C west to east with a detour D, F, G round B; a one-way
// trap H leading only into A's end; an island I far north.
struct Row3 {
  // Roads are linked by sharing end nodes, so the coordinates alone make the network. A direction
  // of 1 opens a road from its first node to its last, 2 from last to first, and 3 both ways.
  zgeo_test::EdgeNetwork net;
  ElementId a, b, c, d, f, g, island;
  explicit Row3(uint8_t b_direction = 3) {
    a = net.road(N::node(0, 0), N::node(1, 0), 6);
    b = net.road(N::node(1, 0), N::node(2, 0), 6, {.direction = b_direction});
    c = net.road(N::node(2, 0), N::node(3, 0), 6);
    // The detour is digitised north, east, then south, so a drive round B travels all three roads
    // first to last, as the cases expect.
    d = net.road(N::node(1, 0), N::node(1, 1), 6);
    f = net.road(N::node(1, 1), N::node(2, 1), 6);
    g = net.road(N::node(2, 1), N::node(2, 0), 6);
    // Shares no node with the row, so no search can reach it from there.
    island = net.road(N::node(0, 4), N::node(1, 4), 6);
  }
};

// With B open the route is A, B, C. With direction 2, B runs from east to west, so the way from A
// to C is A, D, F, G, C, which is 0, 3, 4, 5, 2 in the indices.
TEST_F(RouterSearchTest, RoutesOverTheRowAndRoundAOneWay) {
  struct Case {
    const char* what;
    uint8_t b_direction;
    uint16_t options;
    std::vector<int> path;  // indices into a, b, c, d, f, g; all travelled forward
  } cases[] = {
      {"straight on, both searches", 3, 0, {0, 1, 2}},
      {"straight on, shortest", 3, opt::kShortest, {0, 1, 2}},
      {"straight on, on foot (forward search alone)", 3, opt::kPedestrian, {0, 1, 2}},
      {"round a one-way against the route", 2, opt::kShortest, {0, 3, 4, 5, 2}},
      {"round a one-way, both searches", 2, 0, {0, 3, 4, 5, 2}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case has its own network. The router is dropped before the manager it points to.
    router.reset();
    manager.reset();
    Row3 r(k.b_direction);
    open_net(r.net);
    // The order must match the indices used in the cases' paths.
    const ElementId all[] = {r.a, r.b, r.c, r.d, r.f, r.g};
    ASSERT_EQ(start(N::node(0.5, 0), N::node(2.5, 0), k.options, &r.a, &r.c), zcore::kOk);
    // The start alone finds nothing here; the found flag may come from the steps only.
    EXPECT_EQ(router->result_flags(), st::kStarted);
    const zgeo_test::RouteRun run = zgeo_test::run_route(*router, 1000);
    EXPECT_EQ(run.flags & (st::kFound | st::kExhausted), st::kFound);
    std::vector<ElementId> expected;
    // run_route sets the direction bit where the extracted direction is 0, so the expected
    // elements need it too.
    for (int i : k.path) expected.push_back(fwd(all[i]));
    EXPECT_EQ(run.path, expected);
    ASSERT_EQ(run.directions.size(), expected.size());
    for (uint8_t d : run.directions) EXPECT_EQ(d, 0);
    // the route is kept for a reroute, one record per element
    const auto& kept = router->previous_route();
    ASSERT_EQ(kept.size(), expected.size());
    for (uint32_t i = 0; i < kept.size(); ++i) {
      // The kept record holds the way of travel in its own field, so its element is compared
      // without the direction bit.
      EXPECT_EQ(kept[i].element, expected[i].segment());
      EXPECT_EQ(kept[i].direction, run.directions[i]);
      EXPECT_EQ(kept[i].value16, run.lengths[i]);
    }
    // once ended, a step changes nothing
    const uint32_t flags = router->result_flags(), settled = router->settled_count();
    // A caller may step once too often: the ended search reports no work and keeps its flags and
    // count.
    EXPECT_EQ(router->step(1000), 0u);
    EXPECT_EQ(router->result_flags(), flags);
    EXPECT_EQ(router->settled_count(), settled);
  }
}

TEST_F(RouterSearchTest, StatusAtStartAndEnd) {
  Row3 r;
  // Direction 2 lets traffic run from (0, 2) down to (0, 0) alone. A route from A can therefore
  // never enter it, though the two roads share a node.
  const ElementId trap = r.net.road(N::node(0, 0), N::node(0, 2), 6, {.direction = 2});
  // a one-way element with a way back round to its start
  const ElementId one_way = r.net.road(N::node(4, 0), N::node(6, 0), 6, {.direction = 1});
  // The three roads lead from the one-way's end at (6, 0) over (6, 1) and (4, 1) back to its start
  // at (4, 0), each travelled first to last.
  const ElementId back1 = r.net.road(N::node(6, 0), N::node(6, 1), 6);
  const ElementId back2 = r.net.road(N::node(6, 1), N::node(4, 1), 6);
  const ElementId back3 = r.net.road(N::node(4, 1), N::node(4, 0), 6);
  open_net(r.net);
  // An index taken from A, but in a quad 40 columns and rows away where nothing was written. The
  // start refuses it.
  const ElementId nowhere{r.a.index_word, zcore::qnr_make(N::kCol + 40, N::kRow + 40, 14)};
  // Here the quad exists and the index does not. The start accepts it, and the search then ends
  // exhausted.
  const ElementId unheld{zcore::make_index_word(59, 500), r.a.qnr};
  // One level-14 quad is 1 << 18 units wide, so this lies 60 quads, or 15,728,640 units, east of
  // the row. It serves both as a point off the map and as a walk that is too long.
  const PackedGeoCoordinate far_east{N::node(0, 0).x + (60u << 18), N::node(0, 0).y};
  // Flags are checked twice, after the start and after the run. Start parameter 3 gives the
  // two-way origin no edge: on foot, with the forward search alone, that exhausts the search,
  // while by car the backward search still reaches the start. The loop case starts at 0.8 and ends
  // at 0.2 of a one-way road, so the target lies behind the start.
  struct Case {
    const char* what;
    PackedGeoCoordinate a, b;
    uint16_t options;
    const ElementId *s, *t;
    uint32_t parameter;
    zcore::Status started;
    uint32_t flags_at_start;
    uint32_t flags_at_end;
  } cases[] = {
      {"one two-way element: the trivial route", N::beside(N::node(0, 0), N::node(1, 0), 0.2),
       N::beside(N::node(0, 0), N::node(1, 0), 0.8), 0, &r.a, &r.a, 0, zcore::kOk,
       st::kStarted | st::kFound | st::kSameElement, st::kStarted | st::kFound | st::kSameElement},
      {"separate islands", N::node(0.5, 0), N::node(0.5, 4), 0, &r.a, &r.island, 0, zcore::kOk, st::kStarted,
       st::kStarted | st::kExhausted},
      {"islands on foot", N::node(0.5, 0), N::node(0.5, 4), opt::kPedestrian, &r.a, &r.island, 0, zcore::kOk,
       st::kStarted, st::kStarted | st::kExhausted},
      {"start parameter 3 on foot: no edge from the origin", N::node(0.5, 0), N::node(2.5, 0), opt::kPedestrian,
       &r.a, &r.c, 3, zcore::kOk, st::kStarted, st::kStarted | st::kExhausted},
      {"start parameter 3: the backward search finds it", N::node(0.5, 0), N::node(2.5, 0), 0, &r.a, &r.c, 3,
       zcore::kOk, st::kStarted, st::kStarted | st::kFound},
      {"a one-way road away from the target", N::node(0.5, 0), N::beside(N::node(0, 0), N::node(0, 2), 0.5), opt::kShortest, &r.a, &trap, 0,
       zcore::kOk, st::kStarted, st::kStarted | st::kExhausted},
      {"target quad without link data", N::node(0.5, 0), N::node(2.5, 0), 0, &r.a, &nowhere, 0,
       zcore::kRouteNotLocal, st::kTargetNotPlaced, st::kTargetNotPlaced},
      {"start element in a quad without link data", N::node(0.5, 0), N::node(2.5, 0), 0, &nowhere, &r.c, 0,
       zcore::kRouteNotLocal, st::kStartNotPlaced, st::kStartNotPlaced},
      {"target off the map", N::node(0.5, 0), far_east, 0, &r.a, nullptr, 0, zcore::kTargetNotPlaceable,
       st::kTargetNotPlaced, st::kTargetNotPlaced},
      {"an element index its quad does not hold", N::node(0.5, 0), N::node(2.5, 0), 0, &r.a, &unheld, 0, zcore::kOk,
       st::kStarted, st::kStarted | st::kExhausted},
      {"start off the map", far_east, N::node(2.5, 0), 0, nullptr, &r.c, 0, zcore::kStartNotPlaceable,
       st::kStartNotPlaced, st::kStartNotPlaced},
      {"on foot over 50 km", N::node(0.5, 0), far_east, opt::kPedestrian, &r.a, &r.c, 0, st::kPedestrianTooFar,
       st::kPedestrianTooFar, st::kPedestrianTooFar},
      {"loop on a one-way element", N::beside(N::node(4, 0), N::node(6, 0), 0.8),
       N::beside(N::node(4, 0), N::node(6, 0), 0.2), opt::kShortest, &one_way, &one_way, 0, zcore::kOk,
       st::kStarted, st::kStarted | st::kFound},
  };
  // One router serves all the cases, so each start must also clear what the case before it left
  // behind.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(start(k.a, k.b, k.options, k.s, k.t, k.parameter), k.started);
    EXPECT_EQ(router->result_flags(), k.flags_at_start);
    // Run after refused starts too: their flags must come out of it unchanged.
    const zgeo_test::RouteRun run = zgeo_test::run_route(*router, 1000);
    EXPECT_EQ(run.flags, k.flags_at_end);
    if (k.flags_at_end & st::kSameElement) {
      EXPECT_EQ(run.path.size(), 1u);
      EXPECT_EQ(run.settled, 0u) << "no expansion";
    }
    // The route has to leave the element and come back, so the one-way road stands at both ends of
    // the path.
    if (k.s == &one_way) {
      EXPECT_EQ(router->loop_flag(), 1);
      EXPECT_EQ(run.path, (std::vector<ElementId>{fwd(one_way), fwd(back1), fwd(back2), fwd(back3), fwd(one_way)}))
          << "comes back onto the element";
    }
  }
}

// With a start element and a start parameter on a two-way element, the
// origin leaves it one way only; a one-way element is left both ways.
TEST_F(RouterSearchTest, StartParameterChoosesTheWayOffTheStart) {
  // Three two-way roads in a row, x, w, e from west to east, all digitised eastward.
  zgeo_test::EdgeNetwork net;
  const ElementId w = net.road(N::node(0, 0), N::node(1, 0), 6);
  const ElementId e = net.road(N::node(1, 0), N::node(2, 0), 6);
  const ElementId x = net.road(N::node(-1, 0), N::node(0, 0), 6);
  open_net(net);
  // Parameter 1 leaves w towards its last node, 2 towards its first, and 0 both ways. The cases go
  // on foot because a backward search could find the route even when the origin leaves the wrong
  // way.
  struct Case {
    uint32_t parameter;
    uint16_t options;
    uint32_t flags;
    std::vector<ElementId> path;
  } cases[] = {
      {1, opt::kPedestrian, st::kStarted | st::kFound, {fwd(w), fwd(e)}},
      {2, opt::kPedestrian, st::kStarted | st::kExhausted, {}},  // the origin only leaves westward
      {0, opt::kPedestrian, st::kStarted | st::kFound, {fwd(w), fwd(e)}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.parameter);
    ASSERT_EQ(start(N::node(0.5, 0), N::node(1.5, 0), k.options, &w, &e, k.parameter), zcore::kOk);
    const zgeo_test::RouteRun run = zgeo_test::run_route(*router, 1000);
    EXPECT_EQ(run.flags, k.flags);
    EXPECT_EQ(run.path, k.path);
  }
  // westward from w with parameter 2 reaches x
  ASSERT_EQ(start(N::node(0.5, 0), N::node(-0.5, 0), opt::kPedestrian, &w, &x, 2), zcore::kOk);
  const zgeo_test::RouteRun west = zgeo_test::run_route(*router, 1000);
  EXPECT_EQ(west.flags, st::kStarted | st::kFound);
  // Both roads are travelled against their digitised direction, so neither carries the direction
  // bit.
  EXPECT_EQ(west.path, (std::vector<ElementId>{w, x}));
}

TEST_F(RouterSearchTest, ExtractionBeforeARouteAndWhenMemoryRunsShort) {
  Row3 r(2);
  open_net(r.net);
  ASSERT_EQ(start(N::node(0.5, 0), N::node(2.5, 0), opt::kShortest, &r.a, &r.c), zcore::kOk);
  zcore::GVector<ElementId> elements;
  zcore::GVector<uint8_t> directions, speeds;
  zcore::GVector<uint16_t> lengths;
  // Entries put in beforehand show whether an extraction without a route touches the caller's
  // lists.
  elements.push_back(r.f);
  directions.push_back(7);
  EXPECT_EQ(router->extract_path(elements, &directions, &lengths, &speeds), 0u);
  EXPECT_EQ(elements.size(), 1u) << "untouched before a route is found";
  EXPECT_EQ(directions.size(), 1u);
  // Runs the search to its end; the extractions below all read this one finished search.
  while (router->step(1000)) {
  }
  ASSERT_TRUE(router->result_flags() & st::kFound);
  uint32_t failures = 0;
  // Fails one allocation per turn, the first, then the second and so on, until the number lies
  // past those the extraction makes. If it made 6, turns 0 to 5 would fail and turn 6 would
  // succeed. This also shows that a failed extraction can be repeated.
  for (uint64_t first = 0;; ++first) {
    zcore::GVector<ElementId> e;
    zcore::GVector<uint8_t> d, s;
    zcore::GVector<uint16_t> l;
    // Pushed before the failure scope opens, so its allocation is not among those counted.
    d.push_back(9);
    uint32_t n = 0;
    uint64_t seen = 0;
    {
      // The inner block ends the failure before the checks run, so it hits the extraction alone.
      zcore::ScopedAllocFailure fail(first, 1);
      n = router->extract_path(e, &d, &l, &s);
      seen = fail.allocations_seen();
    }
    if (first >= seen) {
      // B is closed eastward, so the route is A, D, F, G, C: five elements. The directions had one
      // entry already, which makes six.
      EXPECT_EQ(n, 5u);
      EXPECT_EQ(e.size(), 5u);
      EXPECT_EQ(d.size(), 6u) << "appended to";
      break;
    }
    ++failures;
    EXPECT_EQ(n, 0u) << "allocation " << first;
    // A failure empties the lists, the entry put in beforehand included, so a caller never sees
    // half a route.
    EXPECT_TRUE(e.empty() && d.empty() && l.empty() && s.empty()) << "allocation " << first;
  }
  // Guards against a loop that ends at once because no allocation was ever failed.
  EXPECT_GT(failures, 4u);
}

// A through path over three inner roads to E: the route carries the
// inner roads before E with lengths 0, 0, the path's length and speeds
// 50, 50, the path's speed.
TEST_F(RouterSearchTest, ThroughPathViasInDrivingOrder) {
  zgeo_test::EdgeNetwork net;
  // The two outer roads have different speeds, 30 and 40, so the check below can tell whose speed
  // the path took.
  const ElementId s = net.road(N::node(0, 0), N::node(1, 0), 6, {.average_speed = 30});
  const ElementId v1 = net.road(N::node(1, 0), N::node(2, 0), 6);
  const ElementId v2 = net.road(N::node(2, 0), N::node(3, 0), 6);
  const ElementId v3 = net.road(N::node(3, 0), N::node(4, 0), 6);
  const ElementId e = net.road(N::node(4, 0), N::node(5, 0), 6, {.average_speed = 40});
  // The path runs from s over the three inner roads to e, with 300 as its length.
  net.path({{s, true}, {v1, false}, {v2, false}, {v3, false}, {e, false}}, 300);
  open_net(net);
  ASSERT_EQ(start(N::node(0.5, 0), N::node(4.5, 0), opt::kShortest, &s, &e), zcore::kOk);
  const zgeo_test::RouteRun run = zgeo_test::run_route(*router, 1000);
  ASSERT_EQ(run.flags, st::kStarted | st::kFound);
  ASSERT_EQ(run.path, (std::vector<ElementId>{fwd(s), fwd(v1), fwd(v2), fwd(v3), fwd(e)}));
  ASSERT_EQ(run.lengths.size(), 5u);
  // the start element's half (50 m) replaces its full length in the path's
  EXPECT_EQ(run.lengths, (std::vector<uint16_t>{50, 0, 0, 300 - 50, 50}));
  EXPECT_EQ(run.speeds[1], 50);
  EXPECT_EQ(run.speeds[2], 50);
  EXPECT_EQ(run.speeds[3], 30) << "the speed of the element the path left";
  // the inner elements were settled with the path, behind the via marker
  for (const ElementId& via : {v1, v2, v3}) {
    SCOPED_TRACE(via.index_word);
    EXPECT_TRUE(router->is_closed(via, 0));
    EXPECT_EQ(router->stored_cost(via, 0), 0u);
    // The low 16 bits of the predecessor's index word hold the marker in place of an element
    // index. Code that follows predecessors must test for it first, and must not take the stored
    // cost of 0 for a real one.
    EXPECT_EQ(router->predecessor(via, 0).index_word & 0xFFFF, zcore::kViaMarker);
  }
}

}  // namespace

namespace {

// The start origin's edges by the start parameter: a two-way start element
// is left by the way the parameter names (none for 3); a one-way element,
// whose single way the search must take, gets both edges whatever the
// parameter.
TEST_F(RouterSearchTest, StartOriginEdgesByParameterAndDirection) {
  zgeo_test::EdgeNetwork net;
  const ElementId two_way = net.road(N::node(0, 0), N::node(1, 0), 6);
  const ElementId one_way = net.road(N::node(1, 0), N::node(2, 0), 6, {.direction = 1});
  // digitised westward, walked eastward only
  const ElementId against = net.road(N::node(3, 0), N::node(2, 0), 6, {.direction = 2});
  const ElementId target = net.road(N::node(3, 0), N::node(4, 0), 6);
  open_net(net);
  struct Case {
    const ElementId* start;
    double at;  // the start point's east coordinate, on the element
    uint32_t parameter;
    // True stands for the edge travelled first to last, false for the other way. Both the order
    // and the number of edges are checked, and an empty list means the origin has none.
    std::vector<bool> with_bit23;  // the origin's edges in order
  } cases[] = {
      {&two_way, 0.5, 0, {true, false}}, {&two_way, 0.5, 1, {true}},        {&two_way, 0.5, 2, {false}},
      {&two_way, 0.5, 3, {}},            {&one_way, 1.5, 0, {true, false}}, {&one_way, 1.5, 1, {true, false}},
      {&one_way, 1.5, 2, {true, false}}, {&one_way, 1.5, 3, {true, false}}, {&against, 2.5, 1, {true, false}},
      {&against, 2.5, 3, {true, false}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "start at " << k.at << ", parameter " << k.parameter);
    ASSERT_EQ(start(N::node(k.at, 0), N::node(3.5, 0), opt::kShortest, k.start, &target, k.parameter), zcore::kOk);
    ElementId out[2];
    // Asked straight after the start, before any step, so these are the edges the search sets out
    // with. There are two at most, which is the size of the array.
    const uint32_t n = router->start_origin_elements(out);
    ASSERT_EQ(n, k.with_bit23.size());
    for (uint32_t i = 0; i < n; ++i) {
      EXPECT_TRUE(zcore::same_segment(out[i], *k.start));
      EXPECT_EQ(out[i].direction() == 1, k.with_bit23[i]);
    }
    // a one-way start element is left its own way whatever the parameter
    if (k.start != &two_way) {
      const zgeo_test::RouteRun run = zgeo_test::run_route(*router, 1000);
      EXPECT_EQ(run.flags & (st::kFound | st::kExhausted), st::kFound);
      ASSERT_FALSE(run.path.empty());
      // Just the last element is compared: the road named against is travelled last to first and
      // would lack the direction bit.
      EXPECT_EQ(run.path.back(), fwd(target));
    }
  }
}

}  // namespace
