/*
 * Checks the four polling timers of the frame, which share one behaviour but keep separate state.
 * The kTimers table wraps each namespace's functions in the same shape, so a test can loop over it
 * and run the same steps on each timer. A Target counts its calls, and its answer decides whether
 * the timer goes on. hasWork starts a timer unless it already runs, tick moves the clock and
 * pumps, and killTimer stops it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "frame/FrameReset.h"
#include "frame/PollingTimers.h"
#include "plug_in/frame/LogScenario.h"
#include "support/ZwinClock.h"

namespace {

using namespace zplugin;

// A target of every timer: one handleTiming serves all four interfaces.
struct Target : NSTimerMap::ITimer,
                NSTimerFinder::ITimer,
                NSTimerRouteCalculating::ITimer,
                NSTimerRouteFlying::ITimer {
  int calls = 0;
  bool answer = false;  // true: no more work
  // This single function overrides handleTiming of all four base interfaces, so calls counts the
  // ticks from whichever timer holds the target.
  bool handleTiming() override {
    ++calls;
    return answer;
  }
};

// The timers are namespaces and cannot be passed around as values, so their functions are stored
// here behind common signatures.
struct TimerApi {
  const char* name;
  std::function<int32_t(Target*, UINT)> hasWork;
  std::function<int32_t(Target*, UINT)> startTimer;
  std::function<int32_t()> killTimer;
  std::function<bool()> isRunning;
};

// The namespace's name becomes both the text in name and the prefix of the calls. Inside each
// lambda the Target pointer converts to that namespace's own ITimer base.
#define TIMER_API(ns)                                                                  \
  TimerApi {                                                                           \
    #ns, [](Target* t, UINT e) { return ns::hasWork(t, e); },                           \
        [](Target* t, UINT e) { return ns::startTimer(t ? t : nullptr, e); },          \
        [] { return ns::killTimer(); }, [] { return ns::isRunning(); }                  \
  }

const TimerApi kTimers[] = {TIMER_API(NSTimerMap), TIMER_API(NSTimerFinder), TIMER_API(NSTimerRouteCalculating),
                            TIMER_API(NSTimerRouteFlying)};

class PollingTimersTest : public ::testing::Test {
 protected:
  void SetUp() override { resetFrameForTests(); }
  // The timers' state outlives a test, so it is reset on both sides. This reset comes before
  // m_clock is destroyed.
  void TearDown() override { resetFrameForTests(); }
  // Moves the clock and lets the loop run what is due.
  void tick(uint64_t ms) {
    m_clock.clock().advance_ms(ms);
    zwin_pump(0);
  }
  zgeo_test::ZwinOnClock m_clock{0};
};

TEST_F(PollingTimersTest, SecondRequestNeverRetargetsTheRunningTimer) {
  for (const TimerApi& timer : kTimers) {
    SCOPED_TRACE(timer.name);
    Target first, second;
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.hasWork(&first, 2), 1);
    // The answer is 1 here too, although the request changes nothing: the later ticks go to first
    // alone.
    EXPECT_EQ(timer.hasWork(&second, 2), 1);
    EXPECT_TRUE(timer.isRunning());
    tick(9);
    EXPECT_EQ(first.calls, 0);  // a 2 ms elapse runs at the 10 ms minimum
    tick(1);
    tick(10);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(second.calls, 0);
    // The targets are locals of this pass, so the timer has to stop before they go out of scope.
    EXPECT_EQ(timer.killTimer(), 1);
  }
}

TEST_F(PollingTimersTest, TargetWithoutWorkStopsItsTimerAndANewRequestStartsAnother) {
  for (const TimerApi& timer : kTimers) {
    SCOPED_TRACE(timer.name);
    Target done, next;
    // Answering true means no more work, and the timer stops itself after that single call.
    done.answer = true;
    timer.hasWork(&done, 10);
    tick(10);
    EXPECT_EQ(done.calls, 1);
    EXPECT_FALSE(timer.isRunning());
    tick(50);
    EXPECT_EQ(done.calls, 1);
    timer.hasWork(&next, 10);
    EXPECT_TRUE(timer.isRunning());
    tick(10);
    EXPECT_EQ(next.calls, 1);
    EXPECT_EQ(done.calls, 1);
    timer.killTimer();
  }
}

TEST_F(PollingTimersTest, KillTimerAnswersOneWhetherOrNotATimerRuns) {
  for (const TimerApi& timer : kTimers) {
    SCOPED_TRACE(timer.name);
    // Nothing has been started yet, and killTimer still answers 1, so its answer does not tell
    // whether a timer ran.
    EXPECT_EQ(timer.killTimer(), 1);
    EXPECT_FALSE(timer.isRunning());
    Target target;
    timer.hasWork(&target, 10);
    EXPECT_EQ(timer.killTimer(), 1);
    EXPECT_FALSE(timer.isRunning());
    tick(30);
    EXPECT_EQ(target.calls, 0);
    EXPECT_EQ(timer.killTimer(), 1);
  }
}

TEST_F(PollingTimersTest, TheFourTimersRunApart) {
  Target map, finder;
  NSTimerMap::hasWork(&map, 10);
  NSTimerFinder::hasWork(&finder, 2);
  tick(10);
  NSTimerMap::killTimer();
  tick(10);
  EXPECT_EQ(map.calls, 1);
  // The finder's 2 ms are raised to 10, so it ticks at 10 and 20, while the map timer is stopped
  // after its tick at 10.
  EXPECT_EQ(finder.calls, 2);
  EXPECT_TRUE(NSTimerFinder::isRunning());
}

// A running timer without a target logs its tag once and keeps running.
TEST(PollingTimersLogTest, NullTargetIsLoggedAndTheTimerKeepsRunning) {
  for (const TimerApi& timer : kTimers) {
    SCOPED_TRACE(timer.name);
    // Each timer gets a fresh process, since the latch set by one would hide the next one's error.
    // Both ticks find no target, but only the first writes a line.
    LogRun run = run_log_scenario([&] {
      timer.startTimer(nullptr, 10);
      zwin_clock_advance(10);
      zwin_pump(0);
      zwin_clock_advance(10);
      zwin_pump(0);
      std::printf("running=%d\n", timer.isRunning() ? 1 : 0);
    });
    std::string line = std::string("Error: message=[") + timer.name +
                       "::timerProcedure], comment=[exception], exception=[gpTimer is NULL]\n";
    EXPECT_EQ(run.child.file, line);
    EXPECT_EQ(run.child.output, line + "running=1\n");
  }
}

}  // namespace
