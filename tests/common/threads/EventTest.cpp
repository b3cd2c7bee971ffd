/*
 * Checks events through which threads signal each other. One set releases one wait and is used up
 * by it, and events of the same name share their state. Most cases run as tables of steps with
 * zero timeouts on a single thread, so their results do not depend on timing; the last test hands
 * signals between two threads.
 */
#include "common/threads/Event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace zcore;

namespace {

// One step on one of two events: 's' set, or a wait(0) with its expected result.
struct Step {
  int event;  // 0 or 1
  char op;    // 's' set, 'w' wait(0)
  // Compared for 'w' steps only; a set step leaves it at 0.
  uint32_t expect = 0;
};

// Setup for the two events. A null name makes an unnamed event, and an open flag of true attaches
// to an existing name without creating one.
struct EventCase {
  const char* name;
  const char16_t* name0;
  bool open0;
  const char16_t* name1;
  bool open1;
  std::vector<Step> steps;
};

}  // namespace

TEST(Event, WaitResults) {
  const EventCase cases[] = {
      {"unsignalled wait times out", nullptr, false, nullptr, false, {{0, 'w', kWaitTimedOut}}},
      {"one set wakes one wait",
       nullptr, false, nullptr, false,
       {{0, 's'}, {0, 'w', kWaitSignalled}, {0, 'w', kWaitTimedOut}}},
      {"two sets count once",
       nullptr, false, nullptr, false,
       {{0, 's'}, {0, 's'}, {0, 'w', kWaitSignalled}, {0, 'w', kWaitTimedOut}}},
      {"unnamed events are separate",
       nullptr, false, nullptr, false,
       {{0, 's'}, {1, 'w', kWaitTimedOut}, {0, 'w', kWaitSignalled}}},
      {"opening a missing name gives no event",
       u"zgeo-test-missing", true, nullptr, false,
       {{0, 's'}, {0, 'w', kWaitNoEvent}, {0, 'w', kWaitNoEvent}}},
      {"unnamed open gives no event", nullptr, true, nullptr, false, {{0, 'w', kWaitNoEvent}}},
      {"open shares the named event",
       u"zgeo-test-a", false, u"zgeo-test-a", true,
       {{0, 's'}, {1, 'w', kWaitSignalled}, {0, 'w', kWaitTimedOut}}},
      {"creating an existing name opens it",
       u"zgeo-test-b", false, u"zgeo-test-b", false,
       {{1, 's'}, {0, 'w', kWaitSignalled}, {1, 'w', kWaitTimedOut}}},
      {"different names are separate",
       u"zgeo-test-c", false, u"zgeo-test-d", false,
       {{0, 's'}, {1, 'w', kWaitTimedOut}}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    // e0 must come first, because the rows that open a shared name rely on e0 having created it.
    // Both end with the loop round, so names do not carry over.
    Event e0(c.name0, c.open0);
    Event e1(c.name1, c.open1);
    Event* events[] = {&e0, &e1};
    int index = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(index++);
      if (step.op == 's')
        events[step.event]->set();
      else
        EXPECT_EQ(events[step.event]->wait(0), step.expect);
    }
  }
}

TEST(Event, NameIsForgottenWithItsLastEvent) {
  {
    // Both objects must be gone before the name is tried again, hence the inner scope; while
    // either lived, opening it would succeed.
    Event created(u"zgeo-test-gone");
    Event opened(u"zgeo-test-gone", true);
    EXPECT_TRUE(opened.has_event());
  }
  Event reopened(u"zgeo-test-gone", true);
  EXPECT_FALSE(reopened.has_event());
}

TEST(Event, TimedWaitWithoutSignalTimesOut) {
  Event e;
  EXPECT_EQ(e.wait(20), kWaitTimedOut);
}

TEST(EventMT, SetFromAnotherThreadWakesTheWaiter) {
  Event ready;
  Event go;
  std::atomic<uint32_t> result{0};
  std::thread waiter([&] {
    ready.set();
    result = go.wait(kWaitForever);
  });
  ASSERT_EQ(ready.wait(kWaitForever), kWaitSignalled);
  // The waiter may not have reached go.wait() yet. That does no harm, because a set stays pending
  // until a wait consumes it, so both orders give kWaitSignalled.
  go.set();
  waiter.join();
  EXPECT_EQ(result.load(), kWaitSignalled);
  EXPECT_EQ(go.wait(0), kWaitTimedOut);  // consumed by the waiter
}
