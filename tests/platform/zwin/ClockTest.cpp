/*
 * Checks that tick counts, Sleep, timers and the message pump follow one replaceable time source,
 * so tests can run without real waiting.
 */
#include <gtest/gtest.h>

#include "common/time/Clock.h"
#include "support/ZwinClock.h"
#include "zwin/Clock.h"
#include "zwin/Window.h"

namespace {

// In manual mode Sleep moves the clock by its argument. Advancing by hand is refused once the mode
// is switched off again.
TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
  zwin_clock_manual(true);
  DWORD start = GetTickCount();
  Sleep(25);
  EXPECT_EQ(GetTickCount() - start, 25u);
  EXPECT_TRUE(zwin_clock_advance(5));
  EXPECT_EQ(GetTickCount() - start, 30u);
  zwin_clock_manual(false);
  EXPECT_FALSE(zwin_clock_advance(5));
}

TEST(ClockTest, TickCountIsTheLowWordOfTheSource) {
  zgeo_test::ZwinOnClock clock(0xFFFFFFF0ull);
  EXPECT_EQ(GetTickCount(), 0xFFFFFFF0u);
  // 0xFFFFFFF0 + 0x20 = 0x100000010, so the 32-bit count wraps to 0x10 while the 64-bit source
  // keeps the carry.
  clock.clock().advance_ms(0x20);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(zwin_clock_ticks(), 0x100000010ull);
}

int g_ticks = 0;
void count_tick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// One manual clock drives the engine's seam and this library's timers.
TEST(ClockTest, OneManualClockDrivesEngineAndTimers) {
  zgeo_test::ZwinOnClock clock(1000);
  zcore::ScopedClock engine(clock.clock());
  g_ticks = 0;
  UINT_PTR id = SetTimer(nullptr, 0, 10, count_tick);
  clock.clock().advance_ms(10);
  zwin_pump(0);
  EXPECT_EQ(g_ticks, 1);
  EXPECT_EQ(zcore::Clock::current().ticks_ms(), 1010u);
  zwin_pump(20);  // sleeping in the pump moves the same clock
  // The 10 ms timer fired at 1010 and fires again at 1020 and 1030.
  EXPECT_EQ(g_ticks, 3);
  EXPECT_EQ(zcore::Clock::current().ticks_ms(), 1030u);
  KillTimer(nullptr, id);
}

}  // namespace
