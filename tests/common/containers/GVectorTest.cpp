/*
 * Checks GVector: its growth rule, the moves made by insert and erase, copying and assignment, and
 * the assertions on wrong indexes. Operations that may allocate return 0 or kGrowthFailed, and
 * after a failure the vector must be unchanged. Counted tracks live objects to expose missed or
 * repeated destruction, ScopedAllocFailure refuses memory, and AssertionCapture collects the
 * reports.
 */
#include "common/containers/GVector.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::AssertionThrown;

namespace {

// Counts live instances so leaks and double destruction show.
struct Counted {
  static int live;
  int v;
  Counted(int v = 0) : v(v) { ++live; }
  Counted(const Counted& o) : v(o.v) { ++live; }
  // Assignment creates no object, so the default version, which leaves the count alone, is right.
  Counted& operator=(const Counted& o) = default;
  ~Counted() { --live; }
};
int Counted::live = 0;

}  // namespace

TEST(GVector, GrowthRuleGivesCapacitySequence) {
  GVector<int> v;
  std::vector<uint32_t> caps;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(v.push_back(i), 0u);
    caps.push_back(v.capacity());
  }
  // A full vector grows to the larger of the needed size and its capacity plus half, rounded down.
  // From 1 that gives 1 + 0, so the need of 2 wins; from 4 it gives 6, then 9, then 9 + 4 = 13.
  EXPECT_EQ(caps, (std::vector<uint32_t>{1, 2, 3, 4, 6, 6, 9, 9, 9, 13}));
  EXPECT_EQ(v.capacity(), 13u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(v[i], i);
}

TEST(GVector, InsertMovesTailAndTakesLargerOfNeedAndHalf) {
  GVector<int> v;
  const int items[] = {1, 2, 3};
  ASSERT_EQ(v.insert(0, 3, items), 0u);
  EXPECT_EQ(v.capacity(), 3u);
  // Growth by half would give only 4, so the capacity becomes exactly the 8 that are needed.
  ASSERT_EQ(v.insert(1, 5, 9), 0u);  // need 8 > 3 + 1
  EXPECT_EQ(v.capacity(), 8u);
  std::vector<int> got(v.begin(), v.end());
  EXPECT_EQ(got, (std::vector<int>{1, 9, 9, 9, 9, 9, 2, 3}));
}

TEST(GVector, InsertOfOwnElementSurvivesReallocation) {
  // A heap-owning element that is bytewise relocatable, as the vector needs.
  GVector<std::vector<int>> v;
  v.push_back(std::vector<int>{1, 2, 3});
  // v[0] is a reference into the vector's own storage. When a push reallocates, the new element
  // must be copied from it before the old storage is gone.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(v.push_back(v[0]), 0u);
  EXPECT_EQ(v.size(), 21u);
  EXPECT_EQ(v.back(), (std::vector<int>{1, 2, 3}));
}

TEST(GVector, GrowthFailureLeavesVectorUnchanged) {
  GVector<int> v;
  v.push_back(1);
  AssertionCapture capture;
  ScopedAllocFailure fail(0);
  // Size and capacity are both 1, so each of the three calls has to allocate and meets the
  // refusal.
  EXPECT_EQ(v.push_back(2), kGrowthFailed);
  EXPECT_EQ(v.reserve(100), kGrowthFailed);
  EXPECT_EQ(v.resize(50), kGrowthFailed);
  EXPECT_EQ(v.size(), 1u);
  EXPECT_EQ(v.capacity(), 1u);
  EXPECT_EQ(v[0], 1);
}

TEST(GVector, EraseKeepsStorageClearFreesIt) {
  GVector<Counted> v;
  for (int i = 0; i < 5; ++i) v.push_back(Counted(i));
  EXPECT_EQ(Counted::live, 5);
  // The range is half open: elements 1 and 2 go, and 3 moves down to index 1.
  v.erase(1, 3);
  EXPECT_EQ(v.size(), 3u);
  EXPECT_EQ(v[1].v, 3);
  EXPECT_EQ(Counted::live, 3);
  v.erase(0, v.size());
  EXPECT_TRUE(v.empty());
  // The capacity is still the 6 reached by five pushes (1, 2, 3, 4, 6), although no element is
  // left.
  EXPECT_EQ(v.capacity(), 6u);
  EXPECT_NE(v.data(), nullptr);
  v.clear();
  EXPECT_EQ(v.capacity(), 0u);
  EXPECT_EQ(v.data(), nullptr);
  EXPECT_EQ(Counted::live, 0);
}

TEST(GVector, EraseAtRemovesOneElement) {
  GVector<int> v;
  for (int i = 0; i < 4; ++i) v.push_back(i);
  v.erase_at(v.at_ptr(2));
  std::vector<int> got(v.begin(), v.end());
  EXPECT_EQ(got, (std::vector<int>{0, 1, 3}));
}

TEST(GVector, CopyTakesCapacityNotSize) {
  GVector<int> v;
  // Capacity 9 with two elements tells a copy of the capacity from one that allocates just what
  // the size needs.
  v.reserve(9);
  v.push_back(1);
  v.push_back(2);
  GVector<int> copy(v);
  EXPECT_EQ(copy.capacity(), 9u);
  EXPECT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1], 2);
}

TEST(GVector, AssignmentRules) {
  GVector<Counted> big;
  for (int i = 0; i < 6; ++i) big.push_back(Counted(i));
  GVector<Counted> small;
  small.push_back(Counted(42));
  GVector<Counted> target;
  target = big;  // grows to the source's capacity
  EXPECT_EQ(target.capacity(), big.capacity());
  EXPECT_EQ(target.size(), 6u);
  target = small;  // fits: assigned in place, surplus destroyed
  EXPECT_EQ(target.size(), 1u);
  EXPECT_EQ(target[0].v, 42);
  EXPECT_EQ(target.capacity(), big.capacity());
  const GVector<Counted>& alias = target;
  // Source and target share one storage here, so destroying or freeing the target's elements first
  // would lose the source.
  target = alias;  // self-assignment
  EXPECT_EQ(target.size(), 1u);
  GVector<Counted> empty;
  target = empty;  // empty source frees the storage
  EXPECT_EQ(target.capacity(), 0u);
  // These vectors are still in scope at the count below, so they have to be emptied by hand;
  // target already is.
  big.clear();
  small.clear();
  EXPECT_EQ(Counted::live, 0);
}

TEST(GVector, ResizeWithAndWithoutFill) {
  GVector<int> v;
  ASSERT_EQ(v.resize(3, 7), 0u);
  EXPECT_EQ(v.capacity(), 3u);
  EXPECT_EQ(v[2], 7);
  ASSERT_EQ(v.resize(1), 0u);
  EXPECT_EQ(v.size(), 1u);
  // The fill value lies inside the vector, and growing from capacity 3 to 5 elements reallocates.
  // The new elements must still read 7 and not freed memory.
  ASSERT_EQ(v.resize(5, v[0]), 0u);
  EXPECT_EQ(v[4], 7);
}

TEST(GVector, SwapExchangesEverything) {
  GVector<int> a, b;
  a.push_back(1);
  b.reserve(4);
  a.swap(b);
  EXPECT_EQ(a.size(), 0u);
  EXPECT_EQ(a.capacity(), 4u);
  EXPECT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0], 1);
}

TEST(GVector, ElementPointerAtZeroOfEmptyVector) {
  GVector<int> v;
  // Index 0 is allowed on an empty vector, unlike with operator[]. The answer is the start of the
  // storage, which is null until something is reserved.
  EXPECT_EQ(v.at_ptr(0), nullptr);
  v.reserve(2);
  EXPECT_EQ(v.at_ptr(0), v.data());
}

struct VectorAssertionCase {
  const char* name;
  void (*call)(GVector<int>&);
  const char* condition;
  int line;
};

TEST(GVector, AssertionsNameConditionAndLine) {
  // Each case breaks one condition on a vector of two elements. For erase, (1, 1) satisfies end <=
  // m_size and fails only begin < end, while (0, 3) does the reverse, so the order of the two
  // checks does not matter.
  const VectorAssertionCase cases[] = {
      {"index", [](GVector<int>& v) { (void)v[2]; }, "i < m_size", 338},
      {"const index", [](GVector<int>& v) { (void)static_cast<const GVector<int>&>(v)[5]; }, "i < m_size", 349},
      {"element pointer", [](GVector<int>& v) { (void)v.at_ptr(3); }, "i == 0 || i < m_size", 506},
      {"erase empty range", [](GVector<int>& v) { v.erase(1, 1); }, "begin < end", 439},
      {"erase past end", [](GVector<int>& v) { v.erase(0, 3); }, "end <= m_size", 438},
      {"back of empty", [](GVector<int>& v) {
         v.clear();
         (void)v.back();
       }, "!empty( )", 371},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GVector<int> v;
    v.push_back(1);
    v.push_back(2);
    // The capture starts after the vector is filled, so the single expected report can only come
    // from the call under test.
    AssertionCapture capture(true);
    EXPECT_THROW(c.call(v), AssertionThrown);
    ASSERT_EQ(capture.reports.size(), 1u);
    EXPECT_EQ(capture.reports[0].condition, c.condition);
    EXPECT_EQ(capture.reports[0].file, "src/common/GVector");
    EXPECT_EQ(capture.reports[0].line, c.line);
  }
}
