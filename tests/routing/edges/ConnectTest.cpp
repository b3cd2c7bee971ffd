// The edges of a vertex on small written networks: each row a junction
// with controlled headings, flags, access bits, speeds and through paths,
// and the edge list connect must give, costs computed by hand.
#include <gtest/gtest.h>

#include <functional>

#include "routing/costs/RouterOptions.h"
#include "routing/edges/EdgeNetwork.h"

namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;
using zcore::VertexEdge;
using zgeo_test::EdgeRow;
using zgeo_test::fwd;
using zgeo_test::lvl12;
using zgeo_test::lvl13;
using zgeo_test::RoadAttrs;
using N = zgeo_test::PlacementNetwork;

// The kind of a plain link and also of a two-entry through path; a path with more entries gives
// kThroughPath instead.
constexpr uint16_t kJ = VertexEdge::kJunctionLink;

// A crossing at junction (2, 2): W arrives from the west (150 m), E leaves
// east, N leaves north, S arrives from the south (100 m each), class 6
// unless a row says otherwise. Headings: W and E east (2), N and S north
// (0): from W onto E the turn is 0 octants, onto N or S two.
struct Crossing {
  // Only W and N can change class, enough to test leaving and entering a main road; build gives E
  // and S class 6.
  uint32_t w_class = 6, n_class = 6;
  // W is longer than the others, so a cost built on 150 shows that an edge charges the element
  // being left, not the one entered.
  RoadAttrs w{.length = 150}, e{}, n{}, s{};
  // The entries stand in order of travel: {'W', true}, {'N', false} comes in over W's end and goes
  // out from N's start. The letter '2' means N2.
  std::vector<std::vector<std::pair<char, bool>>> paths{};  // by road letter, with the end at the junction
  // Shared by all paths of a crossing. It differs from the 210 of the plain link from W onto N, so
  // the cost shows which of the two was used.
  int32_t path_length = 300;
};
// The ids exist only after build has placed the roads, which is why rows name their elements
// through functions of Ids rather than by value.
struct Ids {
  ElementId w, e, n, s, n2;
};

// Each case calls build and then open: build describes the crossing and fills ids, open writes it
// and prepares a router on it. A further build makes the earlier ids stale, and the old router
// does not know the new network until open is called again.
class ConnectTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void build(const Crossing& c) {
    // One test builds many crossings, so the roads and paths of the last one must go first.
    net = {};
    const PackedGeoCoordinate j = N::node(2, 2);
    // The order of the end points fixes the driving direction. W and S end at the junction, E and
    // N start there. So fwd(W) arrives at it, leaving onto E or N gives a fwd id, and leaving onto
    // S gives the plain id, driven towards its start.
    ids.w = net.road(N::node(0, 2), j, c.w_class, c.w);
    ids.e = net.road(j, N::node(4, 2), 6, c.e);
    ids.n = net.road(j, N::node(2, 4), c.n_class, c.n);
    ids.s = net.road(N::node(2, 0), j, 6, c.s);
    // N2 continues N to the north and does not touch the junction, so an edge from W can reach it
    // only over a path.
    ids.n2 = net.road(N::node(2, 4), N::node(2, 5), 6);
    // A road away from the crossing that open uses as both start and target, so no element of the
    // crossing gets the special treatment of an end element.
    far = net.road(N::node(0, 6), N::node(1, 6), 8);
    for (const auto& p : c.paths) {
      std::vector<std::pair<ElementId, bool>> entries;
      for (auto [letter, end] : p) entries.push_back({by_letter(letter), end});
      net.path(entries, c.path_length);
    }
  }
  // Any letter other than the four roads falls through to N2; '2' is the one the rows use.
  ElementId by_letter(char c) const {
    switch (c) {
      case 'W': return ids.w;
      case 'E': return ids.e;
      case 'N': return ids.n;
      case 'S': return ids.s;
      default: return ids.n2;
    }
  }
  // heading east unless from and to say otherwise
  void open(uint16_t options = 0, PackedGeoCoordinate from = N::node(0, 6), PackedGeoCoordinate to = N::node(4, 6)) {
    // The router was made from the manager's raw pointer, so it has to be destroyed before the
    // manager.
    router.reset();
    manager.reset();
    ASSERT_EQ(WrittenNetworkTest::open(net.writer()), zcore::kOk);
    router = std::make_unique<zcore::GRouter>(manager.get());
    ASSERT_EQ(router->prepare(from, to, options), zcore::kOk);
    // Replaces the end elements with far; tests that need W or N as an end set them again after
    // open.
    router->set_endpoints(far, far);
  }
  // The router goes first, before the base class takes down what it points to.
  void TearDown() override {
    router.reset();
    WrittenNetworkTest::TearDown();
  }

  zgeo_test::EdgeNetwork net;
  Ids ids;
  ElementId far;
  std::unique_ptr<zcore::GRouter> router;
};

struct Row {
  const char* what;
  Crossing crossing;
  uint16_t options;
  int32_t heading_to;  // 0 north, 2 east, 4 south
  std::function<ElementId(const Ids&)> vertex;
  // 0 expands in the forward search, 1 in the backward search.
  uint32_t direction;
  // False means that connect refuses the vertex altogether, and the row's edge list is then not
  // compared. That differs from a vertex accepted with no edges.
  bool ok;
  std::function<std::vector<EdgeRow>(const Ids&)> edges;
};

// Together with heading_to, picks two points whose straight line runs in octant h. Only this line
// changes with h, not the crossing, so a changed cost comes from the heading penalty.
PackedGeoCoordinate heading_from(int32_t h) { return h == 4 ? N::node(2, 6) : h == 0 ? N::node(2, 0) : N::node(0, 6); }
PackedGeoCoordinate heading_to(int32_t h) { return h == 4 ? N::node(2, 0) : h == 0 ? N::node(2, 6) : N::node(4, 6); }

ElementId w_forward(const Ids& i) { return fwd(i.w); }

// A plain link costs the length of the element left plus 30 per octant of turn, and penalties are
// added on top. From W onto N that is 150 + 2 * 30 = 210.
TEST_F(ConnectTest, JunctionRows) {
  const uint16_t kShortest = zcore::router_option::kShortest;
  // An expected edge lists its target, kind, cost, road class and flags. Class and flags are those
  // of the element left: marking E changes the cost of the link onto it but not the flags of the
  // edge.
  const std::vector<Row> rows = {
      {"plain crossing: 30 per octant of turn", {}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         // S was drawn northwards into the junction, so leaving onto it means heading south, two
         // octants off W just like N.
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 6, 0}, {fwd(i.n), kJ, 210, 6, 0}, {i.s, kJ, 210, 6, 0}};
       }},
      {"one-way W entered against its direction", {.w = {.direction = 1, .length = 150}}, 0, 2,
       [](const Ids& i) { return i.w; }, 0, false, [](const Ids&) { return std::vector<EdgeRow>{}; }},
      {"one-way W the backward search enters towards its start", {.w = {.direction = 1, .length = 150}}, 0, 2,
       w_forward, 1, false, [](const Ids&) { return std::vector<EdgeRow>{}; }},
      {"access bit of the travel direction", {.w = {.access = 2, .length = 150}}, 0, 2, w_forward, 0, false,
       [](const Ids&) { return std::vector<EdgeRow>{}; }},
      {"access bit of the other direction", {.w = {.access = 1, .length = 150}}, 0, 2, w_forward, 0, false,
       [](const Ids&) { return std::vector<EdgeRow>{}; }},
      {"W discouraged for through traffic: 500 on every link", {.w = {.flags = 0x20, .length = 150}}, 0, 2,
       w_forward, 0, true,
       [](const Ids& i) {
         // The mark is on W, the element left, so each link pays: 150 + 500 = 650 straight on and
         // 210 + 500 = 710 on a turn.
         return std::vector<EdgeRow>{
             {fwd(i.e), kJ, 650, 6, 0x20}, {fwd(i.n), kJ, 710, 6, 0x20}, {i.s, kJ, 710, 6, 0x20}};
       }},
      {"E discouraged: 500 on the link onto it", {.e = {.flags = 0x20}}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 650, 6, 0}, {fwd(i.n), kJ, 210, 6, 0}, {i.s, kJ, 210, 6, 0}};
       }},
      {"two-way class-0 N entered 4 octants off the heading: 500", {.n_class = 0}, 0, 4, w_forward, 0, true,
       [](const Ids& i) {
         // N heads north while the route runs south. Coming from class 6 onto a two-way class-0
         // road against the route costs 150 + 60 + 500 = 710; E and S are class 6 and stay as they
         // were.
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 6, 0}, {fwd(i.n), kJ, 710, 6, 0}, {i.s, kJ, 210, 6, 0}};
       }},
      {"class-0 N along the heading", {.n_class = 0}, 0, 0, w_forward, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 6, 0}, {fwd(i.n), kJ, 210, 6, 0}, {i.s, kJ, 210, 6, 0}};
       }},
      {"one-way class-0 N: no heading penalty", {.n_class = 0, .n = {.direction = 1}}, 0, 4, w_forward, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 6, 0}, {fwd(i.n), kJ, 210, 6, 0}, {i.s, kJ, 210, 6, 0}};
       }},
      {"from class 0 onto class 0: not from a lower class", {.w_class = 0, .n_class = 0}, 0, 4, w_forward, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 0, 0}, {fwd(i.n), kJ, 210, 0, 0}, {i.s, kJ, 210, 0, 0}};
       }},
      {"motorway to motorway turns cost nothing; motorway class 1",
       {.w = {.flags = 8, .length = 150}, .n = {.flags = 8}}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         // Both W and N carry flag 8, so the 60 for the turn onto N is dropped. S lacks the flag
         // and still pays it. The edges report class 1 although W was built as class 6.
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 1, 8}, {fwd(i.n), kJ, 150, 1, 8}, {i.s, kJ, 210, 1, 8}};
       }},
      {"two-way class 1 counts as class 2", {.w_class = 1}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 2, 0}, {fwd(i.n), kJ, 210, 2, 0}, {i.s, kJ, 210, 2, 0}};
       }},
      {"ramp from class 0 without averages (shortest): 100", {.w_class = 0, .e = {.flags = 2}}, kShortest, 2,
       w_forward, 0, true,
       [](const Ids& i) {
         // Only the link onto E, which carries flag 2, pays the extra: 150 + 100 = 250.
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 250, 0, 0}, {fwd(i.n), kJ, 210, 0, 0}, {i.s, kJ, 210, 0, 0}};
       }},
      {"ramp in time mode has its average speed", {.w_class = 0, .e = {.flags = 2}}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 0, 0}, {fwd(i.n), kJ, 210, 0, 0}, {i.s, kJ, 210, 0, 0}};
       }},
      {"twin at level 13: a kind-1 edge", {.w = {.length = 150, .coarsest = 13}}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         // The climb edge comes in addition to the junction links. It costs nothing because it is
         // the same road at another level, and its class and flags are 0.
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 150, 6, 0},
                                     {fwd(i.n), kJ, 210, 6, 0},
                                     {i.s, kJ, 210, 6, 0},
                                     {fwd(lvl13(i.w)), VertexEdge::kClimb, 0, 0, 0}};
       }},
      {"level 13 without a coarser twin: only the way down", {.w = {.length = 150, .coarsest = 13}}, 0, 2,
       [](const Ids& i) { return fwd(lvl13(i.w)); }, 0, true,
       [](const Ids& i) { return std::vector<EdgeRow>{{fwd(i.w), VertexEdge::kDescend, 0, 0, 0}}; }},
      {"level 13 with a level-12 twin: up and down", {.w = {.length = 150, .coarsest = 12}}, 0, 2,
       [](const Ids& i) { return fwd(lvl13(i.w)); }, 0, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(lvl12(i.w)), VertexEdge::kClimb, 0, 0, 0},
                                     {fwd(i.w), VertexEdge::kDescend, 0, 0, 0}};
       }},
      {"level 12: down to level 13", {.w = {.length = 150, .coarsest = 12}}, 0, 2,
       [](const Ids& i) { return fwd(lvl12(i.w)); }, 0, true,
       [](const Ids& i) { return std::vector<EdgeRow>{{fwd(lvl13(i.w)), VertexEdge::kDescend, 0, 0, 0}}; }},
      // Backward: E travelled forward, its start junction read; turns
      // measured from E reversed (octant 6).
      {"backward from E", {}, 0, 2, [](const Ids& i) { return i.e; }, 1, true,
       [](const Ids& i) {
         // The backward search charges E's own 100 m. With E reversed, W lies straight ahead and
         // costs 100, while N and S are two octants off and cost 160.
         return std::vector<EdgeRow>{{i.w, kJ, 100, 6, 0}, {fwd(i.n), kJ, 160, 6, 0}, {i.s, kJ, 160, 6, 0}};
       }},
      {"through path at W: only its edge, no plain links", {.paths = {{{'W', true}, {'N', false}}}}, 0, 2,
       w_forward, 0, true, [](const Ids& i) { return std::vector<EdgeRow>{{fwd(i.n), kJ, 300, 6, 0}}; }},
      {"through path and a twin: path edge and level change",
       {.w = {.length = 150, .coarsest = 13}, .paths = {{{'W', true}, {'N', false}}}}, 0, 2, w_forward, 0, true,
       [](const Ids& i) {
         // The path displaces the links to the other roads but not the change of level, which does
         // not pass through the junction.
         return std::vector<EdgeRow>{{fwd(i.n), kJ, 300, 6, 0}, {fwd(lvl13(i.w)), VertexEdge::kClimb, 0, 0, 0}};
       }},
      {"three-entry path: kind 4 to its last entry", {.paths = {{{'W', true}, {'N', false}, {'2', false}}}}, 0, 2,
       w_forward, 0, true,
       [](const Ids& i) { return std::vector<EdgeRow>{{fwd(i.n2), VertexEdge::kThroughPath, 300, 6, 0}}; }},
      {"backward: the only path from W ends off the chain, W refused", {.paths = {{{'W', true}, {'N', false}}}}, 0,
       2, [](const Ids& i) { return i.e; }, 1, true,
       [](const Ids& i) { return std::vector<EdgeRow>{{fwd(i.n), kJ, 160, 6, 0}, {i.s, kJ, 160, 6, 0}}; }},
      {"backward: one of W's paths ends on the chain, W allowed",
       {.paths = {{{'W', true}, {'N', false}}, {{'W', true}, {'E', false}}}}, 0, 2, [](const Ids& i) { return i.e; },
       1, true,
       [](const Ids& i) {
         // One path ending on E is enough to admit W. It comes in at the plain link cost of 100,
         // not at the path length of 300.
         return std::vector<EdgeRow>{{i.w, kJ, 100, 6, 0}, {fwd(i.n), kJ, 160, 6, 0}, {i.s, kJ, 160, 6, 0}};
       }},
      {"backward: paths do not replace the plain links", {.paths = {{{'W', true}, {'N', false}}}}, 0, 2,
       [](const Ids& i) { return i.n; }, 1, true,
       [](const Ids& i) {
         // Backward from N the path costs nothing extra either: W stays a plain link of 100 + 60.
         // S lies straight ahead of N reversed and costs 100.
         return std::vector<EdgeRow>{{i.w, kJ, 160, 6, 0}, {fwd(i.e), kJ, 160, 6, 0}, {i.s, kJ, 100, 6, 0}};
       }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // This order matters: build sets the ids that r.vertex and r.edges read below, and open writes
    // what build described.
    build(r.crossing);
    open(r.options, heading_from(r.heading_to), heading_to(r.heading_to));
    const zgeo_test::Connection c = zgeo_test::connect_vertex(*router, r.vertex(ids), r.direction);
    EXPECT_EQ(c.ok, r.ok);
    if (r.ok) {
      // The expected edges are sorted here, so a row may list them in any order.
      EXPECT_EQ(c.edges, zgeo_test::sorted(r.edges(ids)));
    }
  }
}

TEST_F(ConnectTest, ThroughPathDetails) {
  // a three-entry path keeps its inner entries as vias, its length and
  // the speed of the element left
  build({.w = {.average_speed = 40, .length = 150}, .paths = {{{'W', true}, {'N', false}, {'2', false}}}});
  open();
  // Takes the vertex from the store directly, because the rows of connect_vertex do not show vias,
  // path length or speed. A vertex taken this way has to be released at the end.
  zcore::Vertex* v = router->store().new_vertex(fwd(ids.w));
  ASSERT_TRUE(router->build_connections(v, 0));
  ASSERT_NE(v->first_edge, nullptr);
  const VertexEdge& e = *v->first_edge;
  EXPECT_EQ(e.kind, VertexEdge::kThroughPath);
  EXPECT_EQ(e.path_length, 300);
  EXPECT_EQ(e.speed, 40);
  // Of the path's three entries the first is the vertex itself and the last is the edge's target,
  // which leaves N as the one via. Its end is 0 because N meets the junction with its start.
  ASSERT_EQ(e.vias.size(), 1u);
  EXPECT_EQ(e.vias[0].index_word, ids.n.index_word);
  EXPECT_EQ(e.vias[0].qnr, ids.n.qnr);
  EXPECT_EQ(e.vias[0].end, 0);
  // No second edge: the path has displaced the links to E, N and S.
  EXPECT_EQ(e.next, nullptr);
  EXPECT_EQ(v->speed, 40);
  EXPECT_EQ(v->length, 150);
  router->store().release_vertex(v);

  // a penalised path still suppresses the plain links
  build({.paths = {{{'W', true}, {'N', false}}}});
  open();
  zcore::GVector<ElementId> penalties;
  // N is listed by its plain id, and yet the edges onto fwd(N) are the ones left out below.
  penalties.push_back(ids.n);
  ASSERT_EQ(router->set_penalties(penalties), zcore::kOk);
  zgeo_test::Connection c = zgeo_test::connect_vertex(*router, fwd(ids.w), 0);
  // The vertex is accepted but leads nowhere. The path to N is dropped, and the plain links to E
  // and S do not come back in its place.
  EXPECT_TRUE(c.ok);
  EXPECT_TRUE(c.edges.empty());
  // without a path a penalised element is only left out
  build({});
  open();
  // The penalties belong to the router, and open has just made a new one, so they must be set
  // again.
  ASSERT_EQ(router->set_penalties(penalties), zcore::kOk);
  c = zgeo_test::connect_vertex(*router, fwd(ids.w), 0);
  EXPECT_EQ(c.edges, zgeo_test::sorted({{fwd(ids.e), kJ, 150, 6, 0}, {ids.s, kJ, 210, 6, 0}}));
}

// A three-entry path over a start or target element: that element is
// driven only in part, so its first weight minus its second (negative) is
// added to the path's cost and length.
TEST_F(ConnectTest, ThroughPathOverAnEndElement) {
  // Stands as W's predecessor to mark W as left from the route's origin. Without it, W as the
  // start element would count as reached over the graph and get a single edge to the start end.
  const ElementId origin{zcore::kStartOrigin, N::tile()};
  struct PathRow {
    const char* what;
    bool start_is_w;  // else the target is N, the path's inner entry
    uint32_t cost;
  } rows[] = {
      // W touches the junction with its end: its override without bit 23, 40 of 150 m
      {"the start element as the first entry", true, 300 + 40 - 150},
      // N is entered from its start: its override with bit 23, 70 of 100 m
      {"the target element as an inner entry", false, 300 + 70 - 100},
  };
  for (const PathRow& r : rows) {
    SCOPED_TRACE(r.what);
    build({.paths = {{{'W', true}, {'N', false}, {'2', false}}}});
    open();
    if (r.start_is_w) {
      router->set_endpoints(ids.w, far);
    } else {
      router->set_endpoints(far, ids.n);
    }
    // The store gets the end elements as well as the router, so it can tell which of the two
    // overrides below applies.
    router->store().set_end_elements(router->start_element(), router->target_element());
    // Both overrides are set in both rows, but only the one on an end element may count. With W as
    // the start the result is 300 - 110 = 190; if N's were applied as well it would be 160.
    router->store().set_weight_override(ids.w, 40, 150);
    router->store().set_weight_override(fwd(ids.n), 70, 100);
    zcore::Vertex* v = router->store().new_vertex(fwd(ids.w));
    v->forward_predecessor = origin;
    ASSERT_TRUE(router->build_connections(v, 0));
    ASSERT_NE(v->first_edge, nullptr);
    EXPECT_EQ(v->first_edge->kind, VertexEdge::kThroughPath);
    EXPECT_EQ(v->first_edge->cost, r.cost);
    // The correction goes into the length as well as the cost, so the two stay equal in each row.
    EXPECT_EQ(v->first_edge->path_length, r.cost);
    router->store().release_vertex(v);
  }
}

// The backward chain reaches past the vertex: a path from W ending on the
// vertex's backward predecessor N allows W.
TEST_F(ConnectTest, BackwardChainOverPredecessors) {
  build({.paths = {{{'W', true}, {'N', false}}}});
  open();
  const ElementId predecessor = ids.n;
  // The vertex is E and the chain behind it continues with N. Given no predecessor, the same
  // crossing refuses W, as a row of JunctionRows shows.
  const zgeo_test::Connection c = zgeo_test::connect_vertex(*router, ids.e, 1, &predecessor);
  ASSERT_TRUE(c.ok);
  // W is admitted at its plain link cost of 100, as if it had no path.
  EXPECT_EQ(c.edges, zgeo_test::sorted({{ids.w, kJ, 100, 6, 0}, {fwd(ids.n), kJ, 160, 6, 0}, {ids.s, kJ, 160, 6, 0}}));
}

// An end element is driven only in part. Reached over the graph, it gets one edge to its end point
// and no links; left from the origin, it gets its links at a reduced length.
TEST_F(ConnectTest, StartAndTargetElements) {
  const ElementId origin{zcore::kStartOrigin, N::tile()};
  struct EndRow {
    const char* what;
    RoadAttrs w;
    // Without w_is_start W is the target; from_origin makes the origin its predecessor.
    bool w_is_start, from_origin;
    std::function<std::vector<EdgeRow>(const Ids&)> edges;
  };
  const std::vector<EndRow> rows = {
      {"target reached over the graph: its only edge ends the search", {.length = 150}, false, false,
       [](const Ids& i) {
         // The edge leads to the target's end point in W's quad and costs the 60 m driven towards
         // W's end, with no turn added.
         return std::vector<EdgeRow>{{{zcore::kTargetEnd | zcore::kDirectionBit, i.w.qnr}, kJ, 60, 6, 0}};
       }},
      {"start reached over the graph: its only edge is to the start end", {.length = 150}, true, false,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{{zcore::kStartEnd | zcore::kDirectionBit, i.w.qnr}, kJ, 60, 6, 0}};
       }},
      {"start left from the origin: the links, with the other part's length", {.length = 150}, true, true,
       [](const Ids& i) {
         // The base is 40, the weight stored for the opposite direction, and turns are added as
         // usual: 40 + 60 = 100 onto N and S.
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 40, 6, 0}, {fwd(i.n), kJ, 100, 6, 0}, {i.s, kJ, 100, 6, 0}};
       }},
      {"target reached from the origin is exempt", {.length = 150}, false, true,
       [](const Ids& i) {
         return std::vector<EdgeRow>{{fwd(i.e), kJ, 40, 6, 0}, {fwd(i.n), kJ, 100, 6, 0}, {i.s, kJ, 100, 6, 0}};
       }},
      {"no through-traffic penalty at the start", {.flags = 0x20, .length = 150}, true, true,
       [](const Ids& i) {
         // The edges keep flag 0x20 from W, but the 500 it costs elsewhere is not charged.
         return std::vector<EdgeRow>{
             {fwd(i.e), kJ, 40, 6, 0x20}, {fwd(i.n), kJ, 100, 6, 0x20}, {i.s, kJ, 100, 6, 0x20}};
       }},
      {"an access bit does not refuse the target", {.access = 2, .length = 150}, false, false,
       [](const Ids& i) {
         // The same access value refuses W in JunctionRows, where it is an ordinary element.
         return std::vector<EdgeRow>{{{zcore::kTargetEnd | zcore::kDirectionBit, i.w.qnr}, kJ, 60, 6, 0}};
       }},
  };
  for (const EndRow& r : rows) {
    SCOPED_TRACE(r.what);
    build({.w = r.w});
    open();
    if (r.w_is_start) {
      router->set_endpoints(ids.w, far);
    } else {
      router->set_endpoints(far, ids.w);
    }
    // W driven towards its end covers 60 m, towards its start 40 m
    router->store().set_weight_override(fwd(ids.w), 60, 150);
    // The two directions have different weights, so the cost of an edge tells which one was read.
    router->store().set_weight_override(ids.w, 40, 150);
    // A null predecessor stands for arrival over the graph.
    const zgeo_test::Connection c = zgeo_test::connect_vertex(*router, fwd(ids.w), 0, r.from_origin ? &origin : nullptr);
    EXPECT_TRUE(c.ok);
    EXPECT_EQ(c.edges, zgeo_test::sorted(r.edges(ids)));
  }
}

// The snapped-target pair: a vertex whose junction links it, but whose
// through paths lead elsewhere, is not expanded.
TEST_F(ConnectTest, SnappedTargetReachedOnlyOverPaths) {
  // The only path from W leads to E, while N is still linked at the junction; the three requests
  // below differ only in the snapped target.
  build({.paths = {{{'W', true}, {'E', false}}}});
  open();
  ElementId pair = ids.n;
  zcore::Vertex* v = router->store().new_vertex(fwd(ids.w));
  (void)pair;
  // the router's snapped pair is set by placement; connect is given it
  zcore::QEntry* q = router->store().get(ids.w, manager.get());
  // connect is called on the quad entry itself here, not through the router, so the test has to
  // fetch and load the quad first.
  ASSERT_NE(q, nullptr);
  ASSERT_TRUE(q->load(manager.get(), 69));
  zcore::ConnectRequest request;
  request.snapped_target = ids.n;
  // Refused because the junction links the snapped target N, but no path from W ends on it.
  EXPECT_FALSE(q->connect(*v, request)) << "N is linked, the only path goes to E";
  router->store().release_vertex(v);
  // Each request gets a fresh vertex, so edges from an earlier connect cannot affect the next one.
  v = router->store().new_vertex(fwd(ids.w));
  request.snapped_target = ids.e;
  EXPECT_TRUE(q->connect(*v, request)) << "the path reaches the pair";
  router->store().release_vertex(v);
  v = router->store().new_vertex(fwd(ids.w));
  request.snapped_target = ids.n2;
  // N2 does not meet this junction, so the rule does not apply and the vertex is expanded over its
  // path as usual.
  EXPECT_TRUE(q->connect(*v, request)) << "the pair is not at this junction";
  router->store().release_vertex(v);
}

}  // namespace
