// The state word, setters and passes of route legs and route requests over a
// written row of roads.
#include <gtest/gtest.h>

#include "common/core/ProcessState.h"
#include "routing/costs/RouterOptions.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/LegNetworks.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::ElementId;
using zcore::GRoute;
using zcore::GRouteLeg;
using zcore::PackedGeoCoordinate;
using zgeo_test::LegRow;
namespace ls = zcore::leg_state;
namespace opt = zcore::router_option;

// Drives legs and requests over a written row of roads and checks what each call does to their
// state. Setting a start and a target marks a leg for calculation, polling it to the end clears
// the mark, and a later change sets it again. A request shares each inner waypoint between two
// legs and polls its legs in order through a cursor. Serial numbers tell the tests whether a leg
// was started anew, and status codes tell refused calls (2) from calls made at the wrong time (4).
class RouteLegStateTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // The row writes its roads into an EdgeNetwork; this opens that network as the fixture's
  // manager.
  void open_row(const LegRow& row) { ASSERT_EQ(open(row.net.writer()), zcore::kOk); }
};

TEST_F(RouteLegStateTest, RequestPasses) {
  LegRow row;
  open_row(row);
  {
    SCOPED_TRACE("no legs: done at once");
    GRoute route(manager.get());
    bool done = false;
    EXPECT_EQ(route.poll(done, 1000), zcore::kOk);
    EXPECT_TRUE(done);
  }
  {
    SCOPED_TRACE("a leg without a target counts as finished, length 0");
    GRoute route(manager.get());
    // The first waypoint creates leg 0 and gives it a start only, so there is nothing to calculate
    // and a single poll ends the request.
    route.set_waypoint(0, LegRow::at(0.5), nullptr);
    bool done = false;
    EXPECT_EQ(route.poll(done, 1000), zcore::kOk);
    EXPECT_TRUE(done);
    EXPECT_EQ(route.finished_count(), 1u);
    EXPECT_EQ(route.total_length(), 0u);
    EXPECT_EQ(route.get_leg(0)->first_node(), nullptr);
  }
  {
    SCOPED_TRACE("two legs calculated, totals summed");
    GRoute route(manager.get());
    route.set_waypoint(0, LegRow::at(0.5), nullptr);
    route.set_waypoint(1, LegRow::at(2.5), nullptr);
    route.set_waypoint(2, LegRow::at(4.5), nullptr);
    // Three waypoints make two legs, and waypoint 1 is both the target of leg 0 and the start of
    // leg 1.
    ASSERT_EQ(route.leg_count(), 2u);
    ASSERT_NE(route.get_leg(1)->start_point(), nullptr);
    EXPECT_EQ(*route.get_leg(1)->start_point(), LegRow::at(2.5)) << "leg 1 starts at leg 0's target";
    bool done = false;
    ASSERT_EQ(zgeo_test::poll_route(route, done), zcore::kOk);
    ASSERT_TRUE(done);
    EXPECT_EQ(route.finished_count(), 2u);
    ASSERT_NE(route.get_leg(0)->first_node(), nullptr);
    ASSERT_NE(route.get_leg(1)->first_node(), nullptr);
    EXPECT_EQ(route.total_length(), route.get_leg(0)->length_m() + route.get_leg(1)->length_m());
    // From 0.5 to 2.5 the leg covers half of road 0, all of road 1 and half of road 2, two grid
    // steps in all.
    EXPECT_GT(route.get_leg(0)->length_m(), 200u);
  }
}

TEST_F(RouteLegStateTest, MovingAMiddleWaypointRecalculatesTheTwoLegsThatTouchIt) {
  LegRow row;
  open_row(row);
  GRoute route(manager.get());
  const double xs[] = {0.5, 1.5, 2.5, 3.5};
  for (uint32_t i = 0; i < 4; ++i) route.set_waypoint(i, LegRow::at(xs[i]), nullptr);
  ASSERT_EQ(route.leg_count(), 3u);
  bool done = false;
  ASSERT_EQ(zgeo_test::poll_route(route, done), zcore::kOk);
  ASSERT_TRUE(done);
  uint16_t serial[3];
  // A start gives a leg a new serial, so comparing serials shows which legs were calculated again.
  for (uint32_t i = 0; i < 3; ++i) serial[i] = route.get_leg(i)->serial();
  // The new point is still on road 1; a move within the same road is enough to mark both legs.
  route.set_waypoint(1, LegRow::at(1.7), nullptr);
  EXPECT_TRUE(route.get_leg(0)->needs_calculation());
  EXPECT_TRUE(route.get_leg(1)->needs_calculation());
  EXPECT_FALSE(route.get_leg(2)->needs_calculation());
  ASSERT_EQ(zgeo_test::poll_route(route, done), zcore::kOk);
  ASSERT_TRUE(done);
  EXPECT_NE(route.get_leg(0)->serial(), serial[0]);
  EXPECT_NE(route.get_leg(1)->serial(), serial[1]);
  EXPECT_EQ(route.get_leg(2)->serial(), serial[2]) << "the far leg is not calculated again";
  for (uint32_t i = 0; i < 3; ++i) EXPECT_NE(route.get_leg(i)->first_node(), nullptr);
}

// Applies one change per case to a freshly calculated leg and looks at whether it marks the leg
// for calculation. Repeated values and refused words must leave it unmarked, or a request would
// calculate a valid route again.
TEST_F(RouteLegStateTest, Setters) {
  LegRow row;
  open_row(row);
  const ElementId other = row.r[1];
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; the row reaches them as an
    // argument.
    void (*change)(GRouteLeg&, const LegRow&);
    bool marked;
  } cases[] = {
      {"the same start point and element again",
       [](GRouteLeg& l, const LegRow& r) { l.set_start(LegRow::at(0.5), &r.r[0], 0, nullptr); }, false},
      {"another start element at the same point",
       [](GRouteLeg& l, const LegRow& r) { l.set_start(LegRow::at(0.5), &r.r[1], 0, nullptr); }, true},
      {"no start element at the same point",
       [](GRouteLeg& l, const LegRow&) { l.set_start(LegRow::at(0.5), nullptr, 0, nullptr); }, true},
      {"the same target again", [](GRouteLeg& l, const LegRow&) { l.set_target(LegRow::at(3.5), nullptr); }, false},
      {"another target", [](GRouteLeg& l, const LegRow&) { l.set_target(LegRow::at(3.6), nullptr); }, true},
      {"the same start parameter", [](GRouteLeg& l, const LegRow&) { l.set_start_parameter(0); }, false},
      {"another start parameter", [](GRouteLeg& l, const LegRow&) { l.set_start_parameter(1); }, true},
      {"the same mode", [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_mode(0), zcore::kOk); }, false},
      {"mode 3 refused", [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_mode(3), 2u); }, false},
      {"pedestrian and shortest refused",
       [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_options(opt::kPedestrian | opt::kShortest), 2u); }, false},
      {"pedestrian and economic refused",
       [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_options(opt::kPedestrian | opt::kEconomic), 2u); }, false},
      {"0x0800 refused", [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_options(0x0800), 2u); }, false},
      {"0x8000 refused", [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_options(0x8000), 2u); }, false},
      {"an equal option word", [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_options(0), zcore::kOk); }, false},
      {"a new option word", [](GRouteLeg& l, const LegRow&) { EXPECT_EQ(l.set_options(opt::kShortest), zcore::kOk); },
       true},
      {"clearing no penalties", [](GRouteLeg& l, const LegRow&) { l.clear_penalties(); }, false},
      {"a penalty", [](GRouteLeg& l, const LegRow& r) { l.add_penalty(r.r[2]); }, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // A new leg for every case keeps one change from showing up in the next.
    GRouteLeg leg(manager.get());
    leg.set_start(LegRow::at(0.5), &row.r[0], 0, nullptr);
    EXPECT_FALSE(leg.needs_calculation()) << "no target yet";
    leg.set_target(LegRow::at(3.5), nullptr);
    EXPECT_TRUE(leg.needs_calculation());
    bool done = false;
    ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
    ASSERT_TRUE(done);
    // The mark must be clear before the change, otherwise the check after it would prove nothing.
    ASSERT_FALSE(leg.needs_calculation());
    const uint16_t options = leg.options();
    k.change(leg, row);
    EXPECT_EQ(leg.needs_calculation(), k.marked);
    // Marked cases are left out because one of them does change the option word.
    if (!k.marked) { EXPECT_EQ(leg.options(), options) << "a refused word leaves the word"; }
  }
  (void)other;
}

// While a search runs, setters that return a status answer 4 and those that return nothing ignore
// the call, so the search keeps the input it began with. Adding a penalty is the exception.
TEST_F(RouteLegStateTest, WhileCalculating) {
  // A longer row, so that a search of budget 1 is still running.
  LegRow row({6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
  open_row(row);
  GRouteLeg leg(manager.get());
  leg.set_start(LegRow::at(0.5), nullptr, 0, nullptr);
  leg.set_target(LegRow::at(9.5), nullptr);
  bool done = false;
  // A budget of 1 starts the search without finishing it, which leaves the leg in the calculating
  // state for the calls below.
  ASSERT_EQ(leg.poll(done, 1), zcore::kOk);
  ASSERT_TRUE(leg.calculating());
  EXPECT_FALSE(done);
  const uint32_t state = leg.state();
  EXPECT_EQ(leg.set_options(opt::kShortest), 4u);
  EXPECT_EQ(leg.set_mode(2), 4u);
  EXPECT_EQ(leg.start(), 4u) << "a second start";
  leg.set_start(LegRow::at(1.5), nullptr, 0, nullptr);
  leg.set_target(LegRow::at(8.5), nullptr);
  leg.set_start_parameter(2);
  // These setters return no status, so the refusal shows only in the values read back.
  EXPECT_EQ(*leg.start_point(), LegRow::at(0.5));
  EXPECT_EQ(*leg.target_point(), LegRow::at(9.5));
  EXPECT_EQ(leg.start_parameter(), 0u);
  leg.add_penalty(row.r[5]);
  EXPECT_EQ(leg.penalties().size(), 1u) << "penalties are added also while calculating";
  leg.clear_penalties();
  // Still 1: clearing is ignored during a calculation although adding is not.
  EXPECT_EQ(leg.penalties().size(), 1u);
  leg.reset_route();
  // The needs-calculation bit is masked out because the penalty added above may set it; the other
  // bits must be unchanged.
  EXPECT_EQ(leg.state() & ~ls::kNeedsCalculation, state & ~ls::kNeedsCalculation);
  // The search begun above must still run to a route after all the refused calls.
  ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
  EXPECT_TRUE(done);
  EXPECT_FALSE(leg.calculating());
  EXPECT_NE(leg.first_node(), nullptr);
}

TEST_F(RouteLegStateTest, SerialChangesAtEveryStartAndReset) {
  LegRow row;
  open_row(row);
  // The counter belongs to the process, so legs made by earlier tests would shift the numbers 1
  // and 2 expected here.
  zcore::reset_process_state();
  GRouteLeg first(manager.get());
  EXPECT_EQ(first.serial(), 1u) << "the counter restarts with the process state";
  GRouteLeg leg(manager.get());
  EXPECT_EQ(leg.serial(), 2u);
  leg.set_start(LegRow::at(0.5), nullptr, 0, nullptr);
  leg.set_target(LegRow::at(2.5), nullptr);
  uint16_t seen = leg.serial();
  // start() takes a new serial by itself, before any poll; the polls that follow keep it.
  ASSERT_EQ(leg.start(), zcore::kOk);
  EXPECT_NE(leg.serial(), seen);
  seen = leg.serial();
  bool done = false;
  ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
  EXPECT_EQ(leg.serial(), seen) << "finishing keeps the serial";
  leg.reset_route();
  // A reset also changes the serial, so a holder of the old number can tell that its route is
  // gone.
  EXPECT_NE(leg.serial(), seen);
  EXPECT_TRUE(leg.needs_calculation());
  EXPECT_EQ(leg.first_node(), nullptr);
}

TEST_F(RouteLegStateTest, BadInput) {
  LegRow row;
  open_row(row);
  const ElementId unheld{zcore::make_index_word(59, 500), row.r[0].qnr};
  // A level-14 tile is 1 << 18 units wide, so this point lies 60 tiles east of the row's first
  // junction.
  const PackedGeoCoordinate far_east{LegRow::at(0).x + (60u << 18), LegRow::at(0).y};
  {
    GRoute route(manager.get());
    // On an empty request index 0 is the one index that creates a leg; others give null.
    EXPECT_NE(route.get_leg(0), nullptr) << "index 0 creates leg 0";
    EXPECT_EQ(route.get_leg(1), nullptr);
    EXPECT_EQ(route.get_leg(0xFFFFFFFF), nullptr);
    EXPECT_EQ(route.set_mode(3), 2u);
    EXPECT_EQ(route.set_options(opt::kPedestrian | opt::kShortest), 2u);
    // The refused combination must not have reached the existing leg.
    EXPECT_EQ(route.get_leg(0)->options(), 0u);
  }
  {
    SCOPED_TRACE("a waypoint far beyond the legs of an empty request");
    GRoute route(manager.get());
    // Waypoint 3 is the target of leg 2, so legs 0 to 2 are created at once, and leg 2 alone
    // receives a point.
    route.set_waypoint(3, LegRow::at(2.5), nullptr);
    ASSERT_EQ(route.leg_count(), 3u);
    EXPECT_EQ(route.get_leg(0)->start_point(), nullptr);
    EXPECT_EQ(route.get_leg(2)->start_point(), nullptr) << "the leg before has no target";
    ASSERT_NE(route.get_leg(2)->target_point(), nullptr);
    bool done = false;
    EXPECT_EQ(zgeo_test::poll_route(route, done), zcore::kOk);
    EXPECT_TRUE(done) << "legs without both points count as finished";
  }
  struct Case {
    const char* what;
    PackedGeoCoordinate a, b;
    const ElementId* start_element;
    // The status poll returns and the leg's own result code are separate values, and both are
    // checked.
    zcore::Status answer;
    uint32_t result;
  } cases[] = {
      {"a start element its quad does not hold", LegRow::at(0.5), LegRow::at(3.5), &unheld, 6,
       zcore::route_status::kExhausted},
      {"a start point off the map", far_east, LegRow::at(3.5), nullptr, zcore::kStartNotPlaceable,
       zcore::route_status::kStartNotPlaced},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GRouteLeg leg(manager.get());
    leg.set_start(k.a, k.start_element, 0, nullptr);
    leg.set_target(k.b, nullptr);
    bool done = false;
    EXPECT_EQ(zgeo_test::poll_leg(leg, done), k.answer);
    EXPECT_EQ(leg.result_code(), k.result);
    EXPECT_FALSE(leg.calculating());
    EXPECT_EQ(leg.first_node(), nullptr);
    EXPECT_TRUE(leg.elements().empty());
  }
  {
    SCOPED_TRACE("start without points");
    GRouteLeg leg(manager.get());
    EXPECT_EQ(leg.start(), 4u);
    // Set to true beforehand, so the check below shows that a failing poll writes false itself.
    bool done = true;
    EXPECT_EQ(leg.poll(done, 1000), 4u);
    EXPECT_FALSE(done);
  }
}

// Frees chains in three ways: through a leg's reset, by deleting the first node, and with
// free_chain. If each node freed the next by recursion, 100000 nodes would nest as many calls and
// could exhaust the stack.
TEST_F(RouteLegStateTest, FreeingALongChainStaysWithinTheStack) {
  GRouteLeg leg(nullptr);
  zcore::GVector<zcore::PackedGeoCoordinate> points;
  points.push_back({0, 0});
  points.push_back({100, 0});
  const zcore::GRoadElement record({zcore::make_index_word(59, 1), 1}, points, 3, nullptr, nullptr, 0, 0, 0);
  // Returns the first of n linked nodes, and the caller has to free them. The nodes are given the
  // addresses of leg and record, so both must outlive the chain.
  auto chain = [&](uint32_t n) {
    auto* first = new zcore::GRouteNode(&leg, &record, 0xA0000000, 0);
    zcore::GRouteNode* last = first;
    for (uint32_t i = 1; i < n; ++i) {
      auto* node = new zcore::GRouteNode(&leg, &record, 0x80000000, static_cast<int32_t>(i));
      EXPECT_EQ(last->link_next(node), zcore::kOk);
      last = node;
    }
    return first;
  };
  // The leg takes the chain over here and reset_route frees it below, so the test must not delete
  // it as well.
  leg.set_route_for_test(chain(100000), {}, 7);
  EXPECT_EQ(leg.serial(), 7u);
  EXPECT_EQ(leg.elements().size(), 100000u);
  leg.reset_route();
  EXPECT_EQ(leg.first_node(), nullptr);
  delete chain(100000);  // a node freed on its own frees its chain too
  zcore::GRouteLeg::free_chain(chain(250));
}

// A leg whose target quad has no local link data needs the online router
// (0x78000003): the request keeps that leg at its cursor until it can be
// calculated.
TEST_F(RouteLegStateTest, AnUncoveredLegKeepsTheCursor) {
  LegRow row;
  open_row(row);
  // Takes road 0's index word but a tile 40 columns and 40 rows away, where the row has no roads.
  const ElementId nowhere{row.r[0].index_word, zcore::qnr_make(zgeo_test::PlacementNetwork::kCol + 40,
                                                               zgeo_test::PlacementNetwork::kRow + 40, 14)};
  // The number of the waypoint given the unreachable element. That waypoint is the target of leg
  // uncovered - 1, so the request fails at its first leg, then at its second.
  for (uint32_t uncovered : {1u, 2u}) {
    SCOPED_TRACE(uncovered);
    GRoute route(manager.get());
    route.set_waypoint(0, LegRow::at(0.5), nullptr);
    route.set_waypoint(1, LegRow::at(2.5), uncovered == 1 ? &nowhere : nullptr);
    route.set_waypoint(2, LegRow::at(4.5), uncovered == 2 ? &nowhere : nullptr);
    GRouteLeg* bad = route.get_leg(uncovered - 1);
    bool done = false;
    zcore::Status s = zcore::kOk;
    // Stops at the first failing status. With uncovered = 2, leg 0 has to be finished before the
    // failure can appear.
    for (uint32_t i = 0; i < 1000 && s == zcore::kOk && !done; ++i) s = route.poll(done, 1000);
    EXPECT_EQ(s, zcore::kRouteNotLocal);
    EXPECT_FALSE(done);
    EXPECT_FALSE(bad->calculating());
    EXPECT_EQ(bad->result_code(), zcore::route_status::kTargetNotPlaced);
    EXPECT_EQ(route.poll_cursor(), static_cast<int32_t>(uncovered - 1));
    // Only the legs before the failing one are finished: none for 1, one for 2.
    EXPECT_EQ(route.finished_count(), uncovered - 1);
    // the next poll works on the same leg again, not on the following one
    const uint16_t other_serial = route.get_leg(2 - uncovered)->serial();
    EXPECT_EQ(route.poll(done, 1000), zcore::kRouteNotLocal);
    EXPECT_FALSE(done);
    EXPECT_EQ(route.poll_cursor(), static_cast<int32_t>(uncovered - 1));
    // Checked for uncovered = 1 only, where the other leg comes after the cursor and must not have
    // been started.
    if (uncovered == 1) { EXPECT_EQ(route.get_leg(1)->serial(), other_serial); }
    EXPECT_EQ(bad->set_mode(2), zcore::kOk) << "not calculating: the mode may change";
    // Back to mode 0, so that the calculation below runs in the mode the leg had before.
    EXPECT_EQ(bad->set_mode(0), zcore::kOk);
    // moved onto covered roads, both legs are calculated
    route.set_waypoint(uncovered, LegRow::at(uncovered == 1 ? 2.5 : 4.5), nullptr);
    // The waypoint kept its coordinates and lost only its element, which is enough to make the leg
    // calculable.
    ASSERT_EQ(zgeo_test::poll_route(route, done), zcore::kOk);
    EXPECT_TRUE(done);
    EXPECT_NE(route.get_leg(0)->first_node(), nullptr);
    EXPECT_NE(route.get_leg(1)->first_node(), nullptr);
    EXPECT_EQ(route.finished_count(), 2u);
  }
}

// Walking legs over written roads of classes 1, 5, 6 and 8 take one second
// per metre on each; a car leg on the same roads keeps its speeds.
TEST_F(RouteLegStateTest, WalkingDurations) {
  LegRow row({1, 5, 6, 8});
  open_row(row);
  for (uint16_t options : {uint16_t{0}, opt::kPedestrian}) {
    SCOPED_TRACE(options);
    GRouteLeg leg(manager.get());
    ASSERT_EQ(leg.set_options(options), zcore::kOk);
    leg.set_start(LegRow::at(0.5), nullptr, 0, nullptr);
    leg.set_target(LegRow::at(3.5), nullptr);
    bool done = false;
    ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
    // From 0.5 to 3.5 the leg touches all four roads, so the node index below is also the index
    // into the table.
    ASSERT_EQ(leg.elements().size(), 4u);
    uint32_t seconds = 0, i = 0;
    // Car speeds in metres per second, in the order of the row's classes 1, 5, 6 and 8.
    const uint32_t table[] = {14, 5, 3, 2};
    for (const zcore::GRouteNode* n = leg.first_node(); n; n = n->next_node(), ++i) {
      if (options) {
        EXPECT_EQ(n->get_speed(), 1u);
        // At 1 metre per second the travel time in seconds equals the node's length in metres.
        EXPECT_EQ(n->get_travel_time(), n->length) << "one second per metre";
      } else {
        EXPECT_GT(n->get_speed(), 1u);
        // the router's speed for the element when it gives one, else the table's
        if (n->element->average_speed == 0) {
          EXPECT_EQ(n->get_speed(), table[i]) << i;
        }
      }
      seconds += n->get_travel_time();
    }
    // The leg's duration must be the sum of its nodes' times, with nothing added for the leg as a
    // whole.
    EXPECT_EQ(leg.duration_s(), seconds);
    if (options) {
      EXPECT_EQ(leg.duration_s(), leg.length_m());
    }
  }
}

// Recalculating in reroute mode from a route the router keeps counts a
// streak; a calculation in another mode ends it. The router reroutes only
// toward a target beyond the quads around the start: the row runs over five
// level-14 tiles.
TEST_F(RouteLegStateTest, RerouteStreak) {
  LegRow row(std::vector<uint32_t>(72, 6));
  open_row(row);
  GRouteLeg leg(manager.get());
  leg.set_start(LegRow::at(0.5), nullptr, 0, nullptr);
  leg.set_target(LegRow::at(71.5), nullptr);
  bool done = false;
  ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
  EXPECT_EQ(leg.reroute_streak(), 0u);
  // Mode 1 is the reroute mode. The route just calculated in mode 0 is what the first reroute
  // starts from.
  ASSERT_EQ(leg.set_mode(1), zcore::kOk);
  for (uint16_t expected : {1, 2}) {
    // Moving the start one road on marks the leg again while the target stays, as when a driver
    // has advanced along the route.
    leg.set_start(LegRow::at(expected == 1 ? 1.5 : 2.5), nullptr, 0, nullptr);
    ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
    ASSERT_NE(leg.first_node(), nullptr);
    EXPECT_EQ(leg.reroute_streak(), expected);
  }
  ASSERT_EQ(leg.set_mode(0), zcore::kOk);
  // No point was moved before this poll: the change of mode alone has to bring the streak from 2
  // back to 0.
  ASSERT_EQ(zgeo_test::poll_leg(leg, done), zcore::kOk);
  EXPECT_EQ(leg.reroute_streak(), 0u);
}

}  // namespace
