/*
 * Tests when a GPS fix counts as valid and how the queue of fixes stores it. A fix points to its
 * owning queue, whose minimum count takes part in the validity check, so the two are tested
 * together. A push replaces the owner, stamps the tick from the clock and updates the current fix;
 * pop hands fixes back oldest first. Tests that check ticks install a ManualClock before pushing,
 * so that the stamps are predictable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/time/Clock.h"
#include "positioning/fixes/GPS.h"

namespace {

using zpos::GPS;
using zpos::GPSPos;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct ValidityRow {
  const char* what;
  void (*change)(GPSPos&);
  bool valid;
};

// A fix that passes every test: position, speed, accuracy 1.0, owner.
GPSPos good_fix(GPS& owner) {
  // The course is not set and stays 0.0, so rows that zero the speed and accuracy leave nothing
  // else to keep the fix valid.
  GPSPos f(&owner);
  f.x = 0x80000000u;
  f.y = 0x9E000000u;
  f.speed = 5.0;
  f.accuracy = 1.0;
  return f;
}

TEST(GPSPosTest, ValidityInTheOrderOfItsTests) {
  // The position fails only when both coordinates are 0, and an accuracy of exactly 50.0 still
  // passes. Speed, course and accuracy fail together only when all three are 0.0; a NaN speed does
  // not equal 0.0, so that row is valid.
  const ValidityRow rows[] = {
      {"all good", [](GPSPos&) {}, true},
      {"no owner", [](GPSPos& f) { f.owner = nullptr; }, false},
      {"position (0, 0)", [](GPSPos& f) { f.x = f.y = 0; }, false},
      {"only x 0", [](GPSPos& f) { f.x = 0; }, true},
      {"count below the minimum", [](GPSPos& f) { f.count = -1; }, false},
      {"accuracy 50.0", [](GPSPos& f) { f.accuracy = 50.0; }, true},
      {"accuracy 50.0001", [](GPSPos& f) { f.accuracy = 50.0001; }, false},
      {"accuracy NaN", [](GPSPos& f) { f.accuracy = kNaN; }, false},
      {"status 1", [](GPSPos& f) { f.status = 1; }, false},
      {"status 2", [](GPSPos& f) { f.status = 2; }, true},
      {"speed, course, accuracy 0.0", [](GPSPos& f) { f.speed = f.course = f.accuracy = 0.0; }, false},
      {"only speed 0.1", [](GPSPos& f) { f.speed = 0.1, f.course = f.accuracy = 0.0; }, true},
      {"only course set", [](GPSPos& f) { f.speed = f.accuracy = 0.0, f.course = 1.0; }, true},
      {"unknown course", [](GPSPos& f) { f.course = 7.0; }, true},
      {"NaN speed", [](GPSPos& f) { f.speed = kNaN, f.accuracy = 0.0; }, true},
  };
  GPS queue(3);
  for (const ValidityRow& row : rows) {
    GPSPos f = good_fix(queue);
    row.change(f);
    EXPECT_EQ(f.is_valid(), row.valid) << row.what;
  }
  // Count against a raised minimum of the owner.
  queue.minimum_count = 2;
  GPSPos f = good_fix(queue);
  f.count = 1;
  EXPECT_FALSE(f.is_valid());
  f.count = 2;
  EXPECT_TRUE(f.is_valid());
}

TEST(GPSPosTest, NewFixIsZeroAndCopiesEverything) {
  GPS queue(0);
  GPSPos a(&queue);
  EXPECT_EQ(a.x, 0u);
  EXPECT_EQ(a.speed, 0.0);
  EXPECT_EQ(a.owner, &queue);
  a = good_fix(queue);
  a.tick = 77;
  GPSPos b;
  b = a;
  EXPECT_EQ(b.tick, 77u);
  EXPECT_EQ(b.owner, &queue);
  // Self-assignment must leave the fix intact.
  b = b;
  EXPECT_EQ(b.x, a.x);
}

TEST(GPSPosTest, AltitudeSaturatesAndNaNIsZero) {
  // The fraction is cut towards zero, so -3.7 gives -3 and not -4.
  EXPECT_EQ(GPSPos::altitude_from(1695.9), 1695);
  EXPECT_EQ(GPSPos::altitude_from(-3.7), -3);
  EXPECT_EQ(GPSPos::altitude_from(1e12), INT32_MAX);
  EXPECT_EQ(GPSPos::altitude_from(-std::numeric_limits<double>::infinity()), INT32_MIN);
  EXPECT_EQ(GPSPos::altitude_from(kNaN), 0);
}

TEST(GPSTest, NewQueueHasInvalidCurrentFixAndDefaults) {
  GPS queue(3);
  EXPECT_FALSE(queue.current_fix().is_valid());
  EXPECT_EQ(queue.current_fix().owner, &queue);
  EXPECT_EQ(queue.minimum_count, 0);
  EXPECT_EQ(queue.accuracy_limit, 50.0);
  GPSPos out;
  // A marker value, to show that a failed pop leaves the caller's fix untouched.
  out.x = 9;
  EXPECT_EQ(queue.pop(out), zpos::kPosQueueEmpty);
  EXPECT_EQ(out.x, 9u);
}

TEST(GPSTest, LimitThreeKeepsTheLastThreeWithOwnerAndTick) {
  zcore::ManualClock clock(5000);
  zcore::ScopedClock scoped(clock);
  GPS queue(3);
  GPS other(0);
  // Four pushes into a limit of three drop the oldest, x = 1 with tick 5010. The fixes popped
  // below are x = 2 to 4 with ticks 5020 to 5040.
  for (uint32_t i = 1; i <= 4; ++i) {
    GPSPos f = good_fix(other);  // a foreign owner and tick are replaced
    f.x = i;
    f.tick = 999;
    clock.advance_ms(10);
    queue.push(f);
    EXPECT_EQ(queue.current_fix().x, i);
    EXPECT_EQ(queue.current_fix().owner, &queue);
    EXPECT_EQ(queue.current_fix().tick, 5000u + 10 * i);
    EXPECT_TRUE(queue.current_fix().is_valid());
  }
  EXPECT_EQ(queue.size(), 3u);
  for (uint32_t i = 2; i <= 4; ++i) {
    GPSPos out;
    ASSERT_EQ(queue.pop(out), 0u);
    EXPECT_EQ(out.x, i);
    EXPECT_EQ(out.owner, &queue);
    EXPECT_EQ(out.tick, 5000u + 10 * i);
    EXPECT_EQ(out.speed, 5.0);
  }
  GPSPos out;
  EXPECT_EQ(queue.pop(out), zpos::kPosQueueEmpty);
}

TEST(GPSTest, TickIsTheClockTruncatedTo32Bits) {
  // 25 ms past the 32-bit wrap: the upper half is lost and the tick is 25.
  zcore::ManualClock clock((uint64_t{1} << 32) + 25);
  zcore::ScopedClock scoped(clock);
  GPS queue(0);
  GPSPos f = good_fix(queue);
  queue.push(f);
  EXPECT_EQ(queue.current_fix().tick, 25u);
}

}  // namespace
