// Branches of route nodes at their junctions over written networks, the
// junction cache's answers, the turnoff ahead and the penalties after it.
#include <gtest/gtest.h>

#include "routing/nodes/GRouteNode.h"
#include "routing/route/LegNetworks.h"

namespace {

using zcore::ElementId;
using zcore::GRouteLeg;
using zcore::GRouteNode;
using N = zgeo_test::PlacementNetwork;
namespace nf = zcore::node_flag;

// Each test writes a small road network, opens it and inspects the nodes of a leg over it. Points
// are grid positions, so a road from node(0, 0) to node(1, 0) is one unit of the row.
class RouteNodeBranchesTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // A leg calculated from x0 to x1 along the row at y 0.
  std::unique_ptr<GRouteLeg> leg_over(const zgeo_test::EdgeNetwork& net, double x0, double x1) {
    // The network has to be open before the leg is made, because the leg's constructor is handed
    // the manager's pointer.
    EXPECT_EQ(open(net.writer()), zcore::kOk);
    auto leg = std::make_unique<GRouteLeg>(manager.get());
    leg->set_start(N::node(x0, 0), nullptr, 0, nullptr);
    leg->set_target(N::node(x1, 0), nullptr);
    bool done = false;
    EXPECT_EQ(zgeo_test::poll_leg(*leg, done), zcore::kOk);
    EXPECT_TRUE(done);
    return leg;
  }
};

// Direction bit 1 permits travel along the drawn geometry and bit 2 against it, while the flags
// are relative to the junction: 0x300 for leaving it, 0xC00 for arriving. Direction 1 drawn toward
// the junction can only arrive, hence 0xC00; direction 3 gives both, 0xF00.
TEST_F(RouteNodeBranchesTest, TravelBitsOfABranch) {
  struct Case {
    const char* what;
    uint8_t direction;
    bool toward;  // drawn toward the junction
    uint32_t bits;
  } cases[] = {
      {"two-way", 3, false, 0xF00},       {"two-way toward", 3, true, 0xF00},
      {"along, away", 1, false, 0x300},   {"along, toward", 1, true, 0xC00},
      {"against, away", 2, false, 0xC00}, {"against, toward", 2, true, 0x300},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The leg of the previous case ended with its loop body, so no leg still holds the manager's
    // pointer when it is reset.
    manager.reset();
    zgeo_test::EdgeNetwork net;
    const ElementId a = net.road(N::node(0, 0), N::node(1, 0), 6);
    const ElementId b = net.road(N::node(1, 0), N::node(2, 0), 6);
    const ElementId side = k.toward ? net.road(N::node(1, 1), N::node(1, 0), 6, {.direction = k.direction})
                                    : net.road(N::node(1, 0), N::node(1, 1), 6, {.direction = k.direction});
    auto leg = leg_over(net, 0.5, 1.5);
    GRouteNode* first = leg->first_node();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->element->id, a);
    ASSERT_EQ(first->next_node()->element->id, b);
    EXPECT_EQ(first->build_branches(), zcore::kOk);
    ASSERT_EQ(first->branch_count(), 1u);
    EXPECT_EQ(first->branch(0)->element->id, side);
    // The comparison is exact, so a branch carries no first or last mark as the route's own nodes
    // do. It counts as reversed when leaving the junction runs against its drawing.
    EXPECT_EQ(first->branch(0)->flags, k.bits | (k.toward ? nf::kReversed : 0));
    // A branch has no place in the leg's element list, so its index is -1 rather than a position.
    EXPECT_EQ(first->branch(0)->element_index, -1);
    // The node itself also receives the travel bits of its branch.
    EXPECT_EQ(first->flags & 0xF00, k.bits);
    EXPECT_EQ(first->build_branches(), zcore::kOk) << "built once";
    EXPECT_EQ(first->branch_count(), 1u);
    first->drop_branches();
    EXPECT_EQ(first->branch_count(), 0u);
    // Dropping branches must not cut the route: two successors that are not counted as branches
    // stay in the same list.
    EXPECT_EQ(first->successors.size(), 2u);
    EXPECT_EQ(leg->last_node()->build_branches(), zcore::kOk) << "the destination has no junction ahead";
    EXPECT_EQ(leg->last_node()->branch_count(), 0u);
  }
}

// Finding nothing at a known junction is a success with its own flag, kept apart from a junction
// that could not be looked up.
TEST_F(RouteNodeBranchesTest, AJunctionWithoutOtherRoads) {
  zgeo_test::EdgeNetwork net;
  net.road(N::node(0, 0), N::node(1, 0), 6);
  net.road(N::node(1, 0), N::node(2, 0), 6);
  auto leg = leg_over(net, 0.5, 1.5);
  GRouteNode* first = leg->first_node();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->build_branches(), zcore::kOk);
  EXPECT_EQ(first->branch_count(), 0u);
  EXPECT_TRUE(first->flags & nf::kNoOtherRoads);
  EXPECT_FALSE(first->flags & nf::kJunctionMissing);
}

// A node whose element lies in a quad without local data: the junction
// cache answers, or bit 25 stays and the next call looks again.
TEST_F(RouteNodeBranchesTest, AMissingJunctionAndTheJunctionCache) {
  zgeo_test::EdgeNetwork net;
  net.road(N::node(0, 0), N::node(1, 0), 6);
  ASSERT_EQ(open(net.writer()), zcore::kOk);
  GRouteLeg leg(manager.get());
  // The records get ids in a quad 40 columns and 40 rows away from the written road, so the lookup
  // finds no local data for them.
  const uint32_t far = zcore::qnr_make(N::kCol + 40, N::kRow + 40, 14);
  auto rec = [&](uint32_t index, std::vector<zcore::PackedGeoCoordinate> pts, uint32_t dir = 3) {
    zcore::GVector<zcore::PackedGeoCoordinate> p;
    for (auto& q : pts) p.push_back(q);
    return zcore::GRoadElement({zcore::make_index_word(59, index), far}, p, dir, u"", nullptr, 0, 0, 0);
  };
  const zcore::GRoadElement a = rec(1, {N::node(0, 0), N::node(1, 0)});
  const zcore::GRoadElement b = rec(2, {N::node(1, 0), N::node(2, 0)});
  const zcore::GRoadElement side = rec(3, {N::node(1, 0), N::node(1, 1)}, 1);
  // The flags are set by hand as a built chain would have them: 0xA0000000 on the first node and
  // 0xC0000000 on the last.
  auto* first = new GRouteNode(&leg, &a, 0xA0000000, 0);
  first->link_next(new GRouteNode(&leg, &b, 0xC0000000, 1));
  leg.set_route_for_test(first, {}, 1);

  EXPECT_NE(first->build_branches(), zcore::kOk);
  EXPECT_TRUE(first->flags & nf::kJunctionMissing);
  ASSERT_EQ(leg.add_junction_entry(b.id, nullptr), zcore::kOk);  // another element's entry
  EXPECT_NE(first->build_branches(), zcore::kOk);
  EXPECT_TRUE(first->flags & nf::kJunctionMissing) << "still missing";
  EXPECT_EQ(first->branch_count(), 0u);
  first->drop_branches();  // nothing to drop while missing

  // The list holds the node's own element a as well as the side road. Only one branch results, so
  // the element the route arrives on must be left out.
  auto* list = new zcore::GVector<zcore::GRoadElement>;
  list->push_back(a);
  list->push_back(side);
  ASSERT_EQ(leg.add_junction_entry(a.id, list), zcore::kOk);
  EXPECT_EQ(first->build_branches(), zcore::kOk) << "looked up again";
  EXPECT_FALSE(first->flags & nf::kJunctionMissing);
  ASSERT_EQ(first->branch_count(), 1u);
  // The side road is drawn away from the junction and open along its drawing, which gives 0x300
  // without the reversed flag.
  EXPECT_EQ(first->branch(0)->flags, 0x300u);

  // an entry without a list: no other roads
  auto* second = new GRouteNode(&leg, &b, 0xA0000000, 0);
  second->link_next(new GRouteNode(&leg, &a, 0xD0000000, 1));
  GRouteLeg other(manager.get());
  other.set_route_for_test(second, {}, 2);
  ASSERT_EQ(other.add_junction_entry(b.id, nullptr), zcore::kOk);
  // An entry with a null list is still an answer. With no entry for its element, the first leg's
  // node got an error and the missing flag instead.
  EXPECT_EQ(second->build_branches(), zcore::kOk);
  EXPECT_TRUE(second->flags & nf::kNoOtherRoads);
}

TEST_F(RouteNodeBranchesTest, TheTurnoffAheadAndThePenaltiesAfterIt) {
  zgeo_test::EdgeNetwork net;
  std::vector<ElementId> row;
  for (int i = 0; i < 5; ++i) row.push_back(net.road(N::node(i, 0), N::node(i + 1, 0), 6));
  net.road(N::node(2, 0), N::node(2, 1), 6);  // a side road at the end of row[1]
  auto leg = leg_over(net, 0.5, 4.5);
  ASSERT_EQ(leg->elements().size(), 5u);
  GRouteNode* first = leg->first_node();
  uint32_t accumulated = 0;
  // The node returned is the one after the junction: the side road leaves at the end of row[1], so
  // the answer is row[2]. The distance counts row[1] but not the node the search starts from.
  EXPECT_EQ(first->find_turnoff_ahead(100000, accumulated), first->next_node()->next_node());
  EXPECT_EQ(accumulated, first->next_node()->length);
  accumulated = 0;
  EXPECT_EQ(first->find_turnoff_ahead(10, accumulated), nullptr) << "beyond the metres given";
  accumulated = 0;
  EXPECT_EQ(first->next_node()->next_node()->find_turnoff_ahead(100000, accumulated), nullptr)
      << "none before the destination";

  bool found = false;
  // With the last argument true the call only reports whether a turnoff exists and leaves the
  // penalties alone.
  leg->block_after_turnoff(first, found, 1, true);
  EXPECT_TRUE(found);
  EXPECT_TRUE(leg->penalties().empty()) << "only a test";
  struct Case {
    uint32_t metres;
    std::vector<ElementId> blocked;
  } cases[] = {{1, {row[2]}}, {300, {row[2], row[3], row[4]}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.metres);
    // Penalties of the previous case are removed first, so that the comparison sees only the
    // elements blocked by this call.
    leg->clear_penalties();
    leg->block_after_turnoff(first, found, k.metres, false);
    EXPECT_TRUE(found);
    EXPECT_EQ(std::vector<ElementId>(leg->penalties().begin(), leg->penalties().end()), k.blocked);
    EXPECT_TRUE(leg->needs_calculation());
  }
  // found is still true from the loop, so the call has to write false itself when there is no
  // turnoff ahead.
  leg->block_after_turnoff(leg->last_node(), found, 100, false);
  EXPECT_FALSE(found);
}

}  // namespace
