/*
 * Pins down the contract of mem_alloc, mem_realloc and mem_free, which work on a caller's pointer
 * slot. The status tells the outcome, while the slot ends up null or holding a block that is still
 * valid. ScopedAllocFailure injects failures for as long as it lives, and AssertionCapture
 * collects the reports these raise, among them the source line that was hit.
 */
#include "common/memory/Mem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::AssertionCapture;

TEST(Mem, AllocZeroLeavesSlotNull) {
  // The slot starts non-null, so the null found below must have been written by mem_alloc.
  char* p = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(mem_alloc(0, &p), kOk);
  EXPECT_EQ(p, nullptr);
}

TEST(Mem, AllocFreeRoundTrip) {
  char* p = nullptr;
  ASSERT_EQ(mem_alloc(16, &p), kOk);
  ASSERT_NE(p, nullptr);
  std::memset(p, 7, 16);
  mem_free(&p);
  EXPECT_EQ(p, nullptr);
  mem_free(&p);  // null is allowed
  EXPECT_EQ(p, nullptr);
}

TEST(Mem, FailedAllocReportsAndLeavesSlotNull) {
  AssertionCapture capture;
  ScopedAllocFailure fail(0, 1);
  char* p = reinterpret_cast<char*>(0x1);
  EXPECT_EQ(mem_alloc(8, &p), kOutOfMemory);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].condition, "0");
  EXPECT_EQ(capture.reports[0].file, "src/common/Mem");
  EXPECT_EQ(capture.reports[0].line, 47);
}

TEST(Mem, ReallocOnEmptySlotActsAsAlloc) {
  char* p = nullptr;
  EXPECT_EQ(mem_realloc(0, &p), kOk);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(mem_realloc(4, &p), kOk);
  EXPECT_NE(p, nullptr);
  mem_free(&p);

  AssertionCapture capture;
  ScopedAllocFailure fail(0, 1);
  EXPECT_EQ(mem_realloc(4, &p), kOutOfMemory);
  EXPECT_EQ(p, nullptr);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_EQ(capture.reports[0].line, 47);
}

TEST(Mem, ReallocToZeroFreesTheBlock) {
  char* p = nullptr;
  ASSERT_EQ(mem_alloc(32, &p), kOk);
  EXPECT_EQ(mem_realloc(0, &p), kOk);
  EXPECT_EQ(p, nullptr);
}

TEST(Mem, FailedReallocKeepsOldBlockAndContents) {
  char* p = nullptr;
  ASSERT_EQ(mem_alloc(4, &p), kOk);
  // Four bytes take in the terminating NUL, which EXPECT_STREQ needs.
  std::memcpy(p, "abc", 4);
  char* before = p;
  {
    AssertionCapture capture;
    ScopedAllocFailure fail(0, 1);
    EXPECT_EQ(mem_realloc(1 << 20, &p), kOutOfMemory);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].line, 75);
  }
  EXPECT_EQ(p, before);
  EXPECT_STREQ(p, "abc");
  ASSERT_EQ(mem_realloc(1 << 20, &p), kOk);
  EXPECT_STREQ(p, "abc");
  mem_free(&p);
}

TEST(Mem, ScopedFailureCountsAndRestores) {
  char* a = nullptr;
  char* b = nullptr;
  {
    AssertionCapture capture;
    ScopedAllocFailure fail(1, 1);  // only the second allocation fails
    EXPECT_EQ(mem_alloc(1, &a), kOk);
    EXPECT_EQ(mem_alloc(1, &b), kOutOfMemory);
    // The failed attempt is counted too.
    EXPECT_EQ(fail.allocations_seen(), 2u);
  }
  EXPECT_EQ(mem_alloc(1, &b), kOk);
  mem_free(&a);
  mem_free(&b);
}
