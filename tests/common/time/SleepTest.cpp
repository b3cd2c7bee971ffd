/*
 * Checks that sleep_ms advances the installed clock: 1000 + 250 + 0 = 1250.
 */
#include "common/time/Sleep.h"

#include <gtest/gtest.h>

#include "common/time/Clock.h"

using namespace zcore;

TEST(Sleep, GoesThroughTheCurrentClock) {
  ManualClock clock(1000);
  ScopedClock installed(clock);
  sleep_ms(250);
  sleep_ms(0);
  EXPECT_EQ(clock.ticks_ms(), 1250u);
}
