/*
 * Checks the process-wide current clock and its two kinds: the system clock, which really waits,
 * and ManualClock, where sleeping just moves the time forward. Code under test reaches either
 * through Clock::current(), so a test swaps the clock with ScopedClock or set_current, and
 * reset_process_state puts the system clock back.
 */
#include "common/time/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "common/core/ProcessState.h"

using namespace zcore;

TEST(Clock, SystemClockByDefault) {
  reset_process_state();
  Clock& clock = Clock::current();
  EXPECT_NE(dynamic_cast<SystemClock*>(&clock), nullptr);
  const uint64_t t0 = clock.ticks_ms();
  clock.sleep_ms(2);
  EXPECT_GE(clock.ticks_ms(), t0 + 2);
  const int64_t now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_LT(std::llabs(clock.utc_ms() - now), 60'000);
  // Offsets from UTC reach 14 hours at most.
  EXPECT_LE(std::abs(clock.local_offset_s()), 14 * 3600);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
  ManualClock clock(1000, 5000);
  EXPECT_EQ(clock.ticks_ms(), 1000u);
  EXPECT_EQ(clock.utc_ms(), 5000);
  // Sleeping moves both readings: 1000 + 3,600,000 ticks, and the same step on the UTC side.
  clock.sleep_ms(3'600'000);  // returns at once
  EXPECT_EQ(clock.ticks_ms(), 3'601'000u);
  EXPECT_EQ(clock.utc_ms(), 3'605'000);
  clock.advance_ms(5);
  EXPECT_EQ(clock.ticks_ms(), 3'601'005u);
  clock.set_utc_ms(-20);  // wall-clock time may jump; ticks do not follow
  EXPECT_EQ(clock.utc_ms(), -20);
  EXPECT_EQ(clock.ticks_ms(), 3'601'005u);
  clock.set_ticks_ms(0xFFFFFFF0u);
  clock.advance_ms(0x20);
  EXPECT_EQ(clock.ticks_ms(), 0x100000010u);  // 64-bit: no wrap at 32 bits
}

TEST(Clock, ScopesAndResetRestoreTheSystemClock) {
  reset_process_state();
  Clock& system = Clock::current();
  ManualClock outer, inner(7, 7);
  {
    ScopedClock a(outer);
    EXPECT_EQ(&Clock::current(), &outer);
    {
      ScopedClock b(inner);
      EXPECT_EQ(&Clock::current(), &inner);
      EXPECT_EQ(Clock::current().ticks_ms(), 7u);
    }
    EXPECT_EQ(&Clock::current(), &outer);
  }
  EXPECT_EQ(&Clock::current(), &system);

  // set_current returns the clock it replaces and nothing undoes it at scope end, hence the reset.
  EXPECT_EQ(Clock::set_current(&outer), &system);
  reset_process_state();
  EXPECT_EQ(&Clock::current(), &system);
}

TEST(Clock, ManualClockAdvancesFromSeveralThreads) {
  ManualClock clock;
  ScopedClock scope(clock);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 1000; ++i) Clock::current().sleep_ms(3);
    });
  // All joined before reading: 4 threads * 1000 sleeps * 3 ms = 12,000, and a lost update would
  // leave less.
  for (auto& t : threads) t.join();
  EXPECT_EQ(clock.ticks_ms(), 12'000u);
  EXPECT_EQ(clock.utc_ms(), 12'000);
}
