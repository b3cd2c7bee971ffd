#include <gtest/gtest.h>

#include <vector>

#include "common/time/Clock.h"
#include "positioning/MatchNetwork.h"

namespace zgeo_test {
namespace {

using RouteExtrapolationTest = MatchNetworkTest;

// A match 10 m before the end of its element; the receiver goes quiet and
// 2.7 s later extrapolation moves 20 m: onto the next route node when the
// client's last node holds the match in its direction, else nowhere (6).
TEST_F(RouteExtrapolationTest, OntoTheNextRouteNode) {
  struct Row {
    const char* name;
    std::vector<std::pair<zcore::ElementId, bool>> nodes;
    double east, north, course;
    zcore::ElementId matched;
    uint32_t direction;
    zcore::Status status;
    zcore::ElementId ends_on;
    uint32_t ends_direction;
    double end_east, end_north;
    int32_t heading;
  };
  const Row rows[] = {
      {"A1 then Cross St south", {{a1(), false}, {c(), false}}, 190, 2, kEast, a1(), 1, 0, c(), 1, 200, -10, 256},
      {"Cross St north (reversed) then A2",
       {{c(), true}, {a2(), false}},
       202,
       -10,
       0.0,
       c(),
       2,
       0,
       a2(),
       1,
       210,
       0,
       128},
      {"reverse bit not matching the direction",
       {{c(), false}, {a2(), false}},
       202,
       -10,
       0.0,
       c(),
       2,
       zpos::kPosNoMatch,
       c(),
       2,
       200,
       -10,
       0},
      {"the match's element is not the last node's", {{d(), false}}, 190, 2, kEast, a1(), 1, zpos::kPosNoMatch,
       a1(), 1, 190, 0, 128},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    zcore::ManualClock clock(1000);
    zcore::ScopedClock scoped(clock);
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), &route(row.nodes));
    FixedRouteClient client;
    client.last = leg->first_node();
    engine->route_client = &client;
    engine->set_flags(0x2C);  // newest fix, extrapolation, no dead reckoning
    engine->fix_queue().push(fix(row.east, row.north, 10.0, row.course));
    uint32_t changed = 0;
    ASSERT_EQ(engine->update(changed), zcore::kOk);
    ASSERT_TRUE(matched_on(row.matched, row.direction));
    zpos::GPSPos lost = fix(row.east, row.north);
    lost.status = 1;
    engine->fix_queue().push(lost);
    clock.advance_ms(2700);
    EXPECT_EQ(engine->update(changed), row.status);
    EXPECT_TRUE(matched_on(row.ends_on, row.ends_direction));
    EXPECT_LE(metres_from(at(row.end_east, row.end_north)), 1u);
    if (row.status == zcore::kOk) {
      EXPECT_EQ(changed, 1u);
      EXPECT_EQ(engine->heading(), row.heading);
      const zpos::MMCandidate* m = engine->current_match();
      EXPECT_EQ(m->segment, 0u);
      EXPECT_EQ(m->fix.x, m->x);
    }
  }
}

// A node without a usable shape is passed over; running past the end of
// the chain gives 6 and keeps the match.
TEST_F(RouteExtrapolationTest, PastAnEmptyNodeAndOffTheEndOfTheChain) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  const zcore::GRoadElement empty;
  leg = std::make_unique<zcore::GRouteLeg>(manager.get());
  {
    RouteLegBuilder builder(*leg);
    ASSERT_EQ(builder.add(a1()), zcore::kOk);
    builder.add(empty);
    ASSERT_EQ(builder.add(c()), zcore::kOk);
    builder.install(2);
  }
  engine = std::make_unique<zpos::PositionEngine>(manager.get(), leg.get());
  FixedRouteClient client;
  client.last = leg->first_node();
  engine->route_client = &client;
  engine->set_flags(0x2C);
  engine->fix_queue().push(fix(190, 2, 10.0, kEast));
  uint32_t changed = 0;
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  zpos::GPSPos lost = fix(190, 2);
  lost.accuracy = 80.0;
  engine->fix_queue().push(lost);
  clock.advance_ms(2700);
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  EXPECT_TRUE(matched_on(c(), 1));
  EXPECT_LE(metres_from(at(200, -10)), 1u);
  // The guidance finds the vehicle on the last node: 30 s more run past its
  // end.
  client.last = leg->last_node();
  clock.advance_ms(30000);
  EXPECT_EQ(engine->update(changed), zpos::kPosNoMatch);
  EXPECT_TRUE(matched_on(c(), 1));
  EXPECT_LE(metres_from(at(200, -10)), 1u);
}

}  // namespace
}  // namespace zgeo_test
