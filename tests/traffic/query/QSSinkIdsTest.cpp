/*
 * Pins the sequence of sink ids, which counts down through 2049 values and then begins again, and
 * its restart by a process reset.
 */
#include "traffic/query/QSSinkIds.h"

#include <gtest/gtest.h>

#include "common/core/ProcessState.h"

namespace {

TEST(QSSinkIdsTest, IdsRunFromMinus17ToMinus2065AndRoundAgain) {
  // The counter outlives a single test, so ids drawn earlier would shift the sequence.
  zcore::reset_process_state();
  for (int32_t expected = -17; expected >= -2065; --expected) ASSERT_EQ(zcore::internal::next_qs_sink_id(), expected);
  EXPECT_EQ(zcore::internal::next_qs_sink_id(), -17);
  EXPECT_EQ(zcore::internal::next_qs_sink_id(), -18);
}

TEST(QSSinkIdsTest, TheProcessResetStartsThemAgain) {
  zcore::internal::next_qs_sink_id();
  zcore::internal::next_qs_sink_id();
  zcore::reset_process_state();
  EXPECT_EQ(zcore::internal::next_qs_sink_id(), -17);
}

}  // namespace
