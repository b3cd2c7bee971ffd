/*
 * Checks that TSB deletes the object it holds, both when reset replaces it and when the holder
 * goes out of scope, and that access through an empty holder raises an assertion.
 */
#include "common/memory/TSB.h"

#include <gtest/gtest.h>

#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::AssertionThrown;

namespace {
struct Probe {
  explicit Probe(int* d) : deaths(d) {}
  ~Probe() { ++*deaths; }
  int* deaths;
  int value = 3;
};
}  // namespace

TEST(TSB, DeletesWhatItHolds) {
  int deaths = 0;
  {
    TSB<Probe> holder(new Probe(&deaths));
    EXPECT_EQ(holder->value, 3);
    holder.reset(new Probe(&deaths));
    EXPECT_EQ(deaths, 1);
  }
  EXPECT_EQ(deaths, 2);
}

TEST(TSB, ArrayHolderIndexes) {
  TSB<int[]> holder(new int[3]{4, 5, 6});
  EXPECT_EQ(holder[2], 6);
}

TEST(TSB, EmptyHolderAssertions) {
  {
    TSB<Probe> empty;
    // With true the capture throws from the assertion, so evaluation stops before the null pointer
    // is used.
    AssertionCapture capture(true);
    EXPECT_THROW((void)empty->value, AssertionThrown);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, "TSB::m_stored != 0");
    EXPECT_EQ(capture.reports[0].line, 271);
  }
  {
    TSB<int[]> empty;
    AssertionCapture capture(true);
    // The array form has its own assertion, with other text and another line.
    EXPECT_THROW((void)empty[0], AssertionThrown);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, "TSB::m_stored");
    EXPECT_EQ(capture.reports[0].line, 310);
  }
}
