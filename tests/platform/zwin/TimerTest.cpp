/*
 * Runs timers without a window under a test clock that starts at 5000 ms, and checks when their
 * procedures are called. The procedures append identifier and time to g_ticks, which SetUp
 * empties, so a test reads its outcome from that shared list. advance only moves the clock, while
 * zwin_pump(n) runs what is due and carries the clock n ms forward, with the ticks that fall in
 * between.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "support/ZwinClock.h"
#include "zwin/Window.h"

namespace {

std::vector<std::pair<UINT_PTR, uint64_t>> g_ticks;  // identifier, time
UINT_PTR g_second = 0;

void record(HWND, UINT message, UINT_PTR id, DWORD) {
  EXPECT_EQ(message, WM_TIMER);
  g_ticks.emplace_back(id, zwin_clock_ticks());
}
void kill_self(HWND, UINT, UINT_PTR id, DWORD) {
  record(nullptr, WM_TIMER, id, 0);
  EXPECT_TRUE(KillTimer(nullptr, id));
}
void start_second(HWND, UINT, UINT_PTR id, DWORD) {
  record(nullptr, WM_TIMER, id, 0);
  // The check on g_second lets just the first tick start a timer; the ticks at 40 and 60 would
  // otherwise start more and overwrite the identifier.
  if (!g_second) g_second = SetTimer(nullptr, 0, 30, record);
}
void throwing(HWND, UINT, UINT_PTR id, DWORD) {
  record(nullptr, WM_TIMER, id, 0);
  throw std::runtime_error("escapes");
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ticks.clear();
    g_second = 0;
  }
  zgeo_test::ZwinOnClock m_clock{5000};
  void advance(uint64_t ms) { m_clock.clock().advance_ms(ms); }
};

TEST_F(TimerTest, ShortElapseBecomesTheMinimumAndTicksOnlyInsideThePump) {
  UINT_PTR id = SetTimer(nullptr, 0, 2, record);
  ASSERT_NE(id, 0u);
  advance(9);
  zwin_pump(0);
  EXPECT_TRUE(g_ticks.empty());
  advance(1);
  EXPECT_TRUE(g_ticks.empty());  // due, but nothing runs outside the loop
  zwin_pump(0);
  ASSERT_EQ(g_ticks.size(), 1u);
  EXPECT_EQ(g_ticks[0], std::make_pair(id, uint64_t{5010}));
  // The pump goes from 5010 to 5055, which adds ticks at 5020, 5030, 5040 and 5050 to the first
  // one.
  zwin_pump(45);
  ASSERT_EQ(g_ticks.size(), 5u);
  for (size_t i = 0; i < g_ticks.size(); ++i) EXPECT_EQ(g_ticks[i].second, 5010 + 10 * i);
  EXPECT_TRUE(KillTimer(nullptr, id));
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, AtMostOneTickIsPendingPerTimer) {
  UINT_PTR id = SetTimer(nullptr, 0, 10, record);
  // Nine periods of 10 ms fit into 95 ms, yet the missed ones are not made up for: the pump
  // delivers one tick.
  advance(95);
  zwin_pump(0);
  EXPECT_EQ(g_ticks.size(), 1u);
  advance(10);
  zwin_pump(0);
  EXPECT_EQ(g_ticks.size(), 2u);
  KillTimer(nullptr, id);
}

TEST_F(TimerTest, ProcedureKillsItsOwnTimer) {
  UINT_PTR id = SetTimer(nullptr, 0, 10, kill_self);
  zwin_pump(100);
  ASSERT_EQ(g_ticks.size(), 1u);
  EXPECT_EQ(g_ticks[0].first, id);
  EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(TimerTest, ProcedureStartsASecondTimer) {
  UINT_PTR first = SetTimer(nullptr, 0, 20, start_second);
  zwin_pump(60);
  ASSERT_NE(g_second, 0u);
  EXPECT_NE(g_second, first);
  // first at 20, 40, 60; the second (started at 20, every 30) at 50.
  std::vector<std::pair<UINT_PTR, uint64_t>> expected = {
      {first, 5020}, {first, 5040}, {g_second, 5050}, {first, 5060}};
  EXPECT_EQ(g_ticks, expected);
  KillTimer(nullptr, first);
  KillTimer(nullptr, g_second);
}

TEST_F(TimerTest, ExceptionsStayInsideTheDispatch) {
  UINT_PTR id = SetTimer(nullptr, 0, 10, throwing);
  EXPECT_NO_THROW(zwin_pump(20));
  // Ticks at 10 and 20 ms both arrive, so a throwing procedure does not end its timer.
  EXPECT_EQ(g_ticks.size(), 2u);
  KillTimer(nullptr, id);
}

TEST_F(TimerTest, BadArgumentsFail) {
  EXPECT_EQ(SetTimer(nullptr, 0, 10, nullptr), 0u);
  EXPECT_EQ(SetTimer(reinterpret_cast<HWND>(0x12345), 1, 10, record), 0u);
  EXPECT_FALSE(KillTimer(nullptr, 987654));
  EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(GetMessageA(nullptr, nullptr, 0, 0), -1);
  EXPECT_FALSE(zwin_pump_until(nullptr, nullptr, 10));
}

TEST_F(TimerTest, PumpUntilStopsWhenThePredicateHolds) {
  UINT_PTR id = SetTimer(nullptr, 0, 10, record);
  auto three = [](void*) { return g_ticks.size() >= 3; };
  // The third tick falls at 5030 and the pump returns there, without using up its 1000 ms.
  EXPECT_TRUE(zwin_pump_until(three, nullptr, 1000));
  EXPECT_EQ(g_ticks.size(), 3u);
  EXPECT_EQ(zwin_clock_ticks(), 5030u);
  auto never = [](void*) { return false; };
  // Here the predicate stays false, so the whole 50 ms pass and the clock ends at 5030 + 50 =
  // 5080.
  EXPECT_FALSE(zwin_pump_until(never, nullptr, 50));
  EXPECT_EQ(zwin_clock_ticks(), 5080u);
  KillTimer(nullptr, id);
}

}  // namespace
