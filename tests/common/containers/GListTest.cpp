/*
 * Checks GList, a linked list closed by a sentinel node that links to itself while the list is
 * empty. Insertions return a status code, and a failed node allocation must leave the list as it
 * was. Access to an empty list raises an assertion, which AssertionCapture records and, when
 * constructed with true, turns into an exception.
 */
#include "common/containers/GList.h"

#include <gtest/gtest.h>

#include <string>

#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::AssertionThrown;

TEST(GList, InsertEraseKeepOrder) {
  GList<std::string> l;
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(l.sentinel_is_self_linked());
  ASSERT_EQ(l.push_back("b"), kOk);
  ASSERT_EQ(l.insert(l.begin(), "a"), kOk);
  ASSERT_EQ(l.push_back("c"), kOk);
  EXPECT_EQ(l.size(), 3u);
  EXPECT_EQ(l.front(), "a");
  EXPECT_EQ(l.back(), "c");
  // The iterator returned by erase is the one after the removed node, here the node of "c".
  auto it = l.erase(++l.begin());
  EXPECT_EQ(*it, "c");
  std::vector<std::string> got(l.begin(), l.end());
  EXPECT_EQ(got, (std::vector<std::string>{"a", "c"}));
  l.pop_front();
  l.pop_back();
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(l.sentinel_is_self_linked());
}

TEST(GList, EraseOfSentinelDoesNothing) {
  GList<int> l;
  l.push_back(1);
  // end() refers to the sentinel, which belongs to the list and must not be unlinked or freed.
  auto it = l.erase(l.end());
  EXPECT_EQ(it, l.end());
  EXPECT_EQ(l.size(), 1u);
}

TEST(GList, OnlyNodeErasedRelinksSentinel) {
  GList<int> l;
  l.push_back(5);
  EXPECT_FALSE(l.sentinel_is_self_linked());
  l.erase(l.begin());
  EXPECT_TRUE(l.sentinel_is_self_linked());
  EXPECT_EQ(l.size(), 0u);
}

TEST(GList, ClearFreesAllNodes) {
  GList<std::string> l;
  for (int i = 0; i < 10; ++i) l.push_back(std::string(40, 'x'));  // heap strings: ASan sees leaks
  l.clear();
  EXPECT_TRUE(l.empty());
  EXPECT_TRUE(l.sentinel_is_self_linked());
  // Clearing an already empty list must also work.
  l.clear();
}

TEST(GList, NodeAllocationFailureLeavesListUnchanged) {
  GList<int> l;
  l.push_back(1);
  AssertionCapture capture;
  // The first element is added before allocations are refused, so there is a list whose state can
  // be compared.
  ScopedAllocFailure fail(0);
  EXPECT_EQ(l.push_back(2), kOutOfMemory);
  EXPECT_EQ(l.size(), 1u);
  EXPECT_EQ(l.back(), 1);
}

TEST(GList, EmptyAccessAssertions) {
  struct Case {
    void (*call)(GList<int>&);
    // The line the assertion reports is part of the expected result, so these numbers must follow
    // any change to the lines that GList reports.
    int line;
  } cases[] = {
      {[](GList<int>& l) { (void)l.front(); }, 576},
      {[](GList<int>& l) { (void)l.back(); }, 587},
      {[](GList<int>& l) { l.pop_back(); }, 676},
      {[](GList<int>& l) { l.pop_front(); }, 686},
  };
  for (const auto& c : cases) {
    GList<int> l;
    // With true the report becomes an exception, which leaves the call before it can touch an
    // element that does not exist.
    AssertionCapture capture(true);
    EXPECT_THROW(c.call(l), AssertionThrown);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, "!empty( )");
    EXPECT_EQ(capture.reports[0].file, "src/common/GList");
    EXPECT_EQ(capture.reports[0].line, c.line);
  }
}
