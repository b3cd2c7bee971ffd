// The road graph of a level-14 QNode over written networks: the class mask,
// travel directions, costs (ferries, border shares, through paths) and the
// border lists with their shares and side masks.
#include <gtest/gtest.h>

#include <vector>

#include "common/geometry/Qnr.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/qnode/GQNodeGraph.h"

namespace {

using zcore::ElementId;
using zcore::GQNodeGraph;
using zgeo_fixtures::RoadNetworkWriter;
using zgeo_fixtures::RoadSpec;
using zgeo_fixtures::ThroughPathSpec;

constexpr uint32_t kCol = 8000, kRow = 6000;
constexpr uint32_t S = 1u << 18;
const uint32_t kTile = zcore::qnr_make(kCol, kRow, 14);
const uint32_t kEast = zcore::qnr_make(kCol + 1, kRow, 14);

zcore::PackedGeoCoordinate at(double fx, double fy) {
  return {(kCol << 18) + static_cast<uint32_t>(static_cast<int64_t>(fx * S)),
          (kRow << 18) + static_cast<uint32_t>(static_cast<int64_t>(fy * S))};
}

ElementId road(uint32_t road_class, uint32_t index) {
  return {zcore::make_index_word(zcore::kFirstRoadPackage + road_class, index), kTile};
}

// In the tile: r0 (class 0) west to the centre, then one-way r1 (class 0)
// east, a side road r2 (class 3) north from the centre, r3 (class 0) across
// the east border, half inside, and a ferry of 1000 m; a through path of
// length 0 leads from r0 onto r2.
const ElementId r0 = road(0, 0), r1 = road(0, 1), r3 = road(0, 2), r2 = road(3, 0), ferry = road(9, 0);

RoadNetworkWriter network() {
  RoadNetworkWriter net;
  net.add(RoadSpec{.id = r0, .points = {at(0.25, 0.5), at(0.5, 0.5)}});
  net.add(RoadSpec{.id = r1, .points = {at(0.5, 0.5), at(0.75, 0.5)}, .direction = 1});
  net.add(RoadSpec{.id = r3, .points = {at(0.75, 0.5), at(1.25, 0.5)}});
  net.add(RoadSpec{.id = r2, .points = {at(0.5, 0.5), at(0.5, 0.75)}});
  net.add(RoadSpec{.id = ferry, .points = {at(0.25, 0.25), at(0.75, 0.25)}, .average_speed_kmh = 10, .length = 1000});
  net.add_path(ThroughPathSpec{.entries = {{r0, true}, {r2, false}}, .length = 0});
  return net;
}

class GQNodeGraphTest : public zgeo_test::WrittenNetworkTest {
 protected:
  void SetUp() override {
    zgeo_test::WrittenNetworkTest::SetUp();
    ASSERT_EQ(open(network()), zcore::kOk);
  }
  static precalc::QNodeVertex* vertex(GQNodeGraph& g, const ElementId& id, uint32_t direction, bool forward) {
    return g.vertex(id.index_word, id.qnr, direction, forward);
  }
};

TEST_F(GQNodeGraphTest, ClassMaskAndTravelDirections) {
  GQNodeGraph g(manager.get(), kTile);
  g.set_class_mask(0x207);
  EXPECT_EQ(g.segment_count(), 5u);
  EXPECT_EQ(vertex(g, r2, 1, true), nullptr);  // class 3 is not admitted
  EXPECT_EQ(vertex(g, r2, 0, true), nullptr);
  // One-way r1 (direction code 1): forward only in direction 1, against
  // the travel direction only in direction 0.
  EXPECT_NE(vertex(g, r1, 1, true), nullptr);
  EXPECT_EQ(vertex(g, r1, 0, true), nullptr);
  // A graph serves one kind of search: its vertices are kept whatever the
  // flag, so the search against the travel direction gets a graph of its own.
  GQNodeGraph back(manager.get(), kTile);
  back.set_class_mask(0x207);
  EXPECT_NE(vertex(back, r1, 0, false), nullptr);
  EXPECT_EQ(vertex(back, r1, 1, false), nullptr);
  // A vertex is kept: the second request answers the same record.
  precalc::QNodeVertex* v = vertex(g, r1, 1, true);
  EXPECT_EQ(vertex(g, r1, 1, true), v);
  EXPECT_EQ(v->direction, 1);
  EXPECT_EQ(v->side_mask, precalc::QNodeVertex::kNoBorder);
  EXPECT_EQ(v->id().w0, r1.index_word | zcore::kDirectionBit);
  // A segment of another QNode that does not cross into this one has none.
  EXPECT_EQ(g.vertex(r1.index_word, kEast, 1, true), nullptr);
}

TEST_F(GQNodeGraphTest, CostsByClassSpeedAndFerry) {
  GQNodeGraph g(manager.get(), kTile);
  g.set_class_mask(0x3FF);
  const precalc::QNodeVertex* f = vertex(g, ferry, 1, true);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->cost, (1000u << 18) / 40);  // whatever its average speed
  EXPECT_EQ(f->cost, 6553600u);
  EXPECT_EQ(f->ferry, 1);
  const precalc::QNodeVertex* v = vertex(g, r1, 1, true);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->cost, (uint64_t{RoadNetworkWriter::length_of(network().roads()[1])} << 18) / 110);
  EXPECT_EQ(GQNodeGraph::default_speed(3), 55u);
  EXPECT_EQ(GQNodeGraph::default_speed(8), 25u);
  EXPECT_EQ(GQNodeGraph::default_speed(9), 25u);
}

TEST_F(GQNodeGraphTest, EdgesFollowLinksUnlessAThroughPathLeads) {
  GQNodeGraph g(manager.get(), kTile);
  g.set_class_mask(0xFFFF);
  // r0 forward reaches the centre, where the path of length 0 leads onto r2.
  const precalc::QNodeVertex* v = vertex(g, r0, 1, true);
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->edges.size(), 1u);
  EXPECT_EQ(v->edges[0].w0, r2.index_word);
  EXPECT_EQ(v->edges[0].direction, 1u);
  EXPECT_EQ(v->edges[0].cost, 0u);
  // Against the travel direction the plain links are used: r1 and r2 both
  // leave the centre with their start, so they are driven forward.
  GQNodeGraph back(manager.get(), kTile);
  back.set_class_mask(0xFFFF);
  const precalc::QNodeVertex* b = vertex(back, r0, 1, false);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->edges.size(), 2u);
  for (const auto& e : b->edges) {
    EXPECT_EQ(e.direction, 1u);
    EXPECT_EQ(e.cost, b->cost);
  }
  // r1 driven backward arrives at the centre, where r0 is entered at its end.
  const precalc::QNodeVertex* r = vertex(back, r1, 0, false);
  ASSERT_NE(r, nullptr);
  bool to_r0 = false;
  for (const auto& e : r->edges) to_r0 = to_r0 || (e.w0 == r0.index_word && e.direction == 0);
  EXPECT_TRUE(to_r0);
}

TEST_F(GQNodeGraphTest, BorderListsSharesAndSideMasks) {
  GQNodeGraph g(manager.get(), kTile);
  g.set_class_mask(0x207);
  precalc::BorderLists lists;
  g.load_node_graph(lists);
  ASSERT_EQ(lists.size(), 4u);
  ASSERT_EQ(lists[0]->size(), 1u);
  EXPECT_EQ((*lists[0])[0], (precalc::SegmentWords{r3.index_word, r3.qnr}));
  for (uint32_t s = 1; s < 4; ++s) EXPECT_TRUE(lists[s]->empty()) << s;
  const GQNodeGraph::DoubleEntry* e = g.border_entry(r3);
  ASSERT_NE(e, nullptr);
  EXPECT_NEAR(e->share, 0.5, 0.002);
  EXPECT_EQ(e->side_mask, 1);  // leaves through side 0
  const precalc::QNodeVertex* v = vertex(g, r3, 1, true);
  ASSERT_NE(v, nullptr);
  const uint32_t full = (uint64_t{RoadNetworkWriter::length_of(network().roads()[2])} << 18) / 110;
  EXPECT_EQ(v->cost, static_cast<uint32_t>(full * e->share));
  EXPECT_NEAR(v->cost, full / 2.0, full * 0.002);
  EXPECT_EQ(v->side_mask, 1);
  g.release(lists);
  EXPECT_TRUE(lists.empty());

  // From the east neighbour the same segment crosses side 2 and enters.
  GQNodeGraph east(manager.get(), kEast);
  east.set_class_mask(0x207);
  east.load_node_graph(lists);
  ASSERT_EQ(lists.size(), 4u);
  ASSERT_EQ(lists[2]->size(), 1u);
  EXPECT_EQ((*lists[2])[0], (precalc::SegmentWords{r3.index_word, r3.qnr}));
  const GQNodeGraph::DoubleEntry* w = east.border_entry(r3);
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->share, 0.5, 0.002);
  EXPECT_EQ(w->side_mask, 0);
  const precalc::QNodeVertex* ev = vertex(east, r3, 1, true);
  ASSERT_NE(ev, nullptr);  // a foreign segment, but on the border
  EXPECT_NEAR(ev->cost, full / 2.0, full * 0.002);
  east.release(lists);
}

TEST_F(GQNodeGraphTest, NoBorderListsWithoutRoadsOfTheMask) {
  GQNodeGraph g(manager.get(), kTile);
  g.set_class_mask(1u << 5);  // no class-5 roads
  precalc::BorderLists lists;
  g.load_node_graph(lists);
  EXPECT_TRUE(lists.empty());
  GQNodeGraph empty(manager.get(), zcore::qnr_make(kCol + 5, kRow + 5, 14));
  empty.set_class_mask(0x207);
  empty.load_node_graph(lists);
  EXPECT_TRUE(lists.empty());
  EXPECT_EQ(empty.segment_count(), 0u);
  EXPECT_EQ(empty.vertex(r0.index_word, r0.qnr, 1, true), nullptr);
}

}  // namespace
