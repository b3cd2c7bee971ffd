#include <gtest/gtest.h>

#include <limits>

#include "common/geometry/GeoDistance.h"
#include "common/time/Clock.h"
#include "positioning/MatchNetwork.h"
#include "positioning/engine/PositionEngine.h"

namespace zgeo_test {
namespace {

using zpos::GPSPos;
using zpos::PositionEngine;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A fix far from any road (the engine has no map data) heading north.
GPSPos open_fix(PositionEngine& e, uint32_t x = 0x85000000u, double speed = 13.9, double course = 0.0) {
  GPSPos f(&e.fix_queue());
  f.x = x;
  f.y = 0x9E000000u;
  f.speed = speed;
  f.course = course;
  f.accuracy = 1.0;
  return f;
}

uint32_t moved_m(const PositionEngine& e, const GPSPos& from) {
  uint32_t x = 0, y = 0;
  if (!e.get_matched_point(x, y)) return 0xFFFFFFFF;
  return zcore::distance_m(from.position(), {x, y});
}

TEST(PositionEngineTest, NewEngine) {
  PositionEngine e(nullptr, nullptr);
  EXPECT_EQ(e.flags(), 0x3Du);
  EXPECT_EQ(e.get_mode(), 1u);
  EXPECT_EQ(e.search_radius, 60u);
  EXPECT_EQ(e.speed_factor, 1.0);
  EXPECT_EQ(e.dead_reckoning_lead, 2000u);
  EXPECT_EQ(e.fix_queue().queue_limit, 3u);
  uint32_t changed = 9;
  EXPECT_EQ(e.update(changed), zpos::kPosNoMatch);
  EXPECT_EQ(changed, 0u);
  uint32_t x = 1, y = 2;
  int32_t heading = 3;
  double speed = 4.0;
  EXPECT_FALSE(e.get_position(x, y, heading, speed));
  EXPECT_EQ(x, 1u);
  EXPECT_EQ(speed, 4.0);
  EXPECT_FALSE(e.get_matched_point(x, y));
  const zcore::GRoadElement* element = nullptr;
  uint16_t segment = 0;
  EXPECT_FALSE(e.get_matched_element(element, segment));
  EXPECT_TRUE(e.get_speed(speed));
  EXPECT_EQ(speed, 0.0);
  EXPECT_EQ(e.simulator().speed(), 13.89);
}

TEST(PositionEngineTest, SetFlagsKeepsTheMode) {
  struct Row {
    uint32_t value, flags;
  };
  for (const Row& row : {Row{12, 13}, Row{0x3F, 0x3D}, Row{0, 1}, Row{0xFFFFFFFE, 0xFFFFFFFD}}) {
    PositionEngine e(nullptr, nullptr);
    e.set_flags(row.value);
    EXPECT_EQ(e.flags(), row.flags) << row.value;
    EXPECT_EQ(e.get_mode(), 1u);
  }
}

TEST(PositionEngineTest, NewestFixModeMatchesOnlyTheNewest) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  PositionEngine e(nullptr, nullptr);
  e.set_flags(12);
  for (uint32_t i = 0; i < 3; ++i) e.fix_queue().push(open_fix(e, 0x85000000u + i * 0x10000));
  uint32_t changed = 0;
  ASSERT_EQ(e.update(changed), zcore::kOk);
  EXPECT_EQ(changed, 1u);
  EXPECT_TRUE(e.fix_queue().empty());
  uint32_t x = 0, y = 0;
  int32_t heading = 0;
  double speed = 0;
  ASSERT_TRUE(e.get_position(x, y, heading, speed));
  EXPECT_EQ(x, 0x85020000u);
  EXPECT_EQ(speed, 13.9);
  // An update without a new fix (and no dead reckoning) takes none.
  ASSERT_EQ(e.update(changed), zcore::kOk);
  EXPECT_EQ(changed, 0u);
  ASSERT_TRUE(e.get_position(x, y, heading, speed));
  EXPECT_EQ(x, 0x85020000u);
  EXPECT_EQ(speed, 0.0);  // not moved by this update
  EXPECT_TRUE(e.get_speed(speed));
  EXPECT_EQ(speed, 13.9);
}

TEST(PositionEngineTest, AllFixesModeMatchesEachInOrder) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  PositionEngine e(nullptr, nullptr);
  e.set_flags(4);
  GPSPos bad = open_fix(e);
  bad.status = 1;
  e.fix_queue().push(open_fix(e, 0x85000000u));
  e.fix_queue().push(open_fix(e, 0x85010000u));
  e.fix_queue().push(bad);  // ignored: not valid
  uint32_t changed = 0;
  ASSERT_EQ(e.update(changed), zcore::kOk);
  EXPECT_EQ(changed, 1u);
  uint32_t x = 0, y = 0;
  ASSERT_TRUE(e.get_matched_point(x, y));
  EXPECT_EQ(x, 0x85010000u);
}

TEST(PositionEngineTest, DeadReckoningAtTheFixAge) {
  struct Row {
    const char* what;
    uint64_t start;  // clock at the push
    double speed, course;
    uint32_t metres;  // moved at age 0: truncated speed (at most 25) x 2 s
  };
  const Row rows[] = {
      {"13.9 m/s", 1000, 13.9, 0.0, 26},
      {"above 25 m/s", 1000, 40.0, 0.0, 50},
      {"course above 2 pi", 1000, 13.9, 6.3, 0},
      {"NaN course", 1000, 13.9, kNaN, 0},
      {"NaN speed", 1000, kNaN, 0.0, 0},
      {"negative speed", 1000, -13.9, 0.0, 0},
      {"infinite speed", 1000, std::numeric_limits<double>::infinity(), 0.0, 50},
  };
  for (const Row& row : rows) {
    zcore::ManualClock clock(row.start);
    zcore::ScopedClock scoped(clock);
    PositionEngine e(nullptr, nullptr);
    const GPSPos f = open_fix(e, 0x85000000u, row.speed, row.course);
    e.fix_queue().push(f);
    uint32_t changed = 0;
    ASSERT_EQ(e.update(changed), zcore::kOk) << row.what;
    EXPECT_NEAR(moved_m(e, f), row.metres, 1.0) << row.what;
  }
}

TEST(PositionEngineTest, DeadReckoningStepsAgainWithTheWholeAgeAcrossTheTickWrap) {
  for (uint64_t start : {uint64_t{1000}, (uint64_t{1} << 32) - 300}) {
    zcore::ManualClock clock(start);
    zcore::ScopedClock scoped(clock);
    PositionEngine e(nullptr, nullptr);
    const GPSPos f = open_fix(e);
    e.fix_queue().push(f);
    uint32_t changed = 0;
    ASSERT_EQ(e.update(changed), zcore::kOk);
    EXPECT_EQ(e.dead_reckoning_steps(), 1u);
    struct Step {
      uint32_t at_ms;
      uint32_t changed;
      uint32_t metres;  // 13 m/s x (age + 2000 ms)
    };
    const Step steps[] = {{100, 0, 26}, {250, 1, 29}, {400, 0, 29}, {500, 1, 32}, {750, 1, 35}, {999, 0, 35}};
    for (const Step& s : steps) {
      clock.set_ticks_ms(start + s.at_ms);
      ASSERT_EQ(e.update(changed), zcore::kOk) << s.at_ms;
      EXPECT_EQ(changed, s.changed) << s.at_ms;
      EXPECT_NEAR(moved_m(e, f), s.metres, 1.0) << start << " " << s.at_ms;
    }
    EXPECT_EQ(e.dead_reckoning_steps(), 4u);
  }
}

TEST(PositionEngineTest, DeadReckoningLongAfterTheFixStaysDefined) {
  // Ten minutes (and most of the tick range) after the fix: the products are
  // formed in 64 bits.
  for (uint32_t age : {600000u, 0xFFFFFF00u}) {
    zcore::ManualClock clock(5000);
    zcore::ScopedClock scoped(clock);
    PositionEngine e(nullptr, nullptr);
    const GPSPos f = open_fix(e, 0x85000000u, 25.0, 1.0);
    e.fix_queue().push(f);
    clock.advance_ms(age);
    uint32_t changed = 0;
    ASSERT_EQ(e.update(changed), zcore::kOk);
    EXPECT_EQ(changed, 1u);
    if (age == 600000u) {
      EXPECT_NEAR(moved_m(e, f), 25.0 * 602, 160.0);
    }
  }
}

using EngineOnNetworkTest = MatchNetworkTest;

TEST_F(EngineOnNetworkTest, SimulatorSpeedFollowsTheMatchedRoad) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  engine->set_flags(12);
  struct Row {
    double east, north, factor, speed;
  };
  // A1 has 14 m/s, B no average speed, off road none.
  const Row rows[] = {{100, 3, 1.0, 14.0}, {100, 3, 2.0, 28.0}, {100, 29, 1.0, 13.89}, {-300, -300, 1.0, 13.89},
                      {-300, -300, 0.5, 13.89 * 0.5}};
  for (const Row& row : rows) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    engine->set_flags(12);
    engine->speed_factor = row.factor;
    engine->fix_queue().push(fix(row.east, row.north));
    uint32_t changed = 0;
    ASSERT_EQ(engine->update(changed), zcore::kOk);
    EXPECT_DOUBLE_EQ(engine->simulator().speed(), row.speed) << row.east << " " << row.north;
  }
}

TEST_F(EngineOnNetworkTest, DeadReckoningPastATurnMatchesTheRoadStraightOnUntilTheRivalTakesOver) {
  // A drive east along A1 turning south into C at M, one fix a second at
  // 13.9 m/s. Dead reckoning matches each fix 26 m ahead along its course:
  // the fix 10 m before M lands on A2, the road straight on. On the first
  // fix in C the current hypothesis keeps A2, since C does not start where
  // A2 ends (the connected rule), but the rival, still on A1, leads by more
  // than 40 there and takes over. Without dead reckoning the turn is
  // matched where it is driven.
  struct Step {
    double east, north, course;
    zcore::ElementId with, without;  // matched with and without dead reckoning
  };
  const Step steps[] = {{150, 0, kEast, a1(), a1()},
                        {190, 0, kEast, a2(), a1()},
                        {200, -10, kSouth, c(), c()},
                        {200, -24, kSouth, c(), c()},
                        {200, -38, kSouth, c(), c()}};
  for (const uint32_t flags : {0x3Du, 0x2Du}) {
    zcore::ManualClock clock(1000);
    zcore::ScopedClock scoped(clock);
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    engine->set_flags(flags);
    for (const Step& step : steps) {
      clock.advance_ms(1000);
      engine->fix_queue().push(fix(step.east, step.north, 13.9, step.course));
      uint32_t changed = 0;
      ASSERT_EQ(engine->update(changed), zcore::kOk);
      EXPECT_TRUE(matched_on(flags == 0x3D ? step.with : step.without, 1)) << flags << " " << step.north;
    }
    EXPECT_EQ(engine->rival_takeovers(), flags == 0x3D ? 1u : 0u) << flags;
  }
}

TEST_F(EngineOnNetworkTest, ExtrapolationMovesWholeSecondsAlongTheElement) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  engine->set_flags(0x2C);  // newest fix, extrapolation, no dead reckoning
  ASSERT_EQ(engine->flags(), 0x2Du);
  engine->fix_queue().push(fix(170, 32));  // on B, eastbound, 10 m/s
  uint32_t changed = 0;
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  ASSERT_TRUE(matched_on(b(), 1));
  const uint32_t tick = engine->current_match()->fix.tick;
  // The receiver goes quiet: its current fix is no longer valid.
  zpos::GPSPos lost = fix(170, 32);
  lost.status = 1;
  engine->fix_queue().push(lost);

  // 0.9 s: no whole second, nothing moves.
  clock.advance_ms(900);
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  EXPECT_EQ(changed, 0u);
  EXPECT_EQ(engine->current_match()->fix.tick, tick);
  EXPECT_LE(metres_from(at(170, 30)), 1u);
  // 2.7 s: two whole seconds, 20 m on, past B's middle shape point.
  clock.advance_ms(1800);
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  EXPECT_EQ(changed, 1u);
  EXPECT_EQ(engine->current_match()->fix.tick, tick + 2000);
  EXPECT_NEAR(metres_from(at(190, 30)), 0.0, 1.0);
  EXPECT_EQ(engine->current_match()->segment, 0u);
  EXPECT_EQ(engine->rival(), nullptr);
  clock.advance_ms(2000);
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  EXPECT_NEAR(metres_from(at(210, 30)), 0.0, 1.0);
  EXPECT_EQ(engine->current_match()->segment, 1u);
  EXPECT_EQ(engine->heading(), 128);
  uint32_t x = 0, y = 0;
  ASSERT_TRUE(engine->get_matched_point(x, y));
  EXPECT_EQ(engine->current_match()->fix.x, x);
}

TEST_F(EngineOnNetworkTest, ExtrapolationPastTheElementWithoutRouteAnswers6AndKeepsTheMatch) {
  zcore::ManualClock clock(1000);
  zcore::ScopedClock scoped(clock);
  engine->set_flags(0x2C);
  engine->fix_queue().push(fix(190, 2));  // on A1, 10 m before its end
  uint32_t changed = 0;
  ASSERT_EQ(engine->update(changed), zcore::kOk);
  ASSERT_TRUE(matched_on(a1(), 1));
  zpos::GPSPos lost = fix(190, 2);
  lost.accuracy = 80.0;
  engine->fix_queue().push(lost);
  clock.advance_ms(2700);
  EXPECT_EQ(engine->update(changed), zpos::kPosNoMatch);
  EXPECT_TRUE(matched_on(a1(), 1));
  EXPECT_LE(metres_from(at(190, 0)), 1u);
  // Odd speeds: an infinite one does not move in 0 ms and runs off the
  // element in any time; NaN and negative ones do not move.
  struct Row {
    double speed;
    uint32_t ms;
    zcore::Status status;
    uint32_t changed;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const Row& row : {Row{inf, 0, 0, 0}, Row{inf, 1000, zpos::kPosNoMatch, 1}, Row{kNaN, 5000, 0, 0},
                         Row{-10.0, 5000, 0, 0}}) {
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
    ASSERT_EQ(match(fix(100, 2, row.speed)), zcore::kOk);
    zpos::MMCandidate moved;
    changed = 9;
    EXPECT_EQ(engine->extrapolate_along_route(moved, row.ms, changed), row.status) << row.speed;
    EXPECT_EQ(changed, row.changed) << row.speed;
  }
  // Off road there is nothing to extrapolate along.
  zpos::MMCandidate out;
  engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
  EXPECT_EQ(engine->extrapolate_along_route(out, 1000, changed), zpos::kPosNoMatch);
}

}  // namespace
}  // namespace zgeo_test
