/*
 * Checks binary_search over sorted arrays of 32-bit keys, through a comparator that receives the
 * key first and the element second. The helper search turns the returned pointer into an index, or
 * -1 for null.
 */
#include "common/containers/BinarySearch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace zcore;

namespace {

// The values are compared and not subtracted, since a difference such as 0x80000000 - 0 would turn
// negative as an int.
int compare_u32(const void* key, const void* element) {
  const uint32_t k = *static_cast<const uint32_t*>(key);
  const uint32_t e = *static_cast<const uint32_t*>(element);
  return e > k ? -1 : (e < k ? 1 : 0);
}

// The index binary_search answers, -1 when it answers null.
int search(const std::vector<uint32_t>& keys, uint32_t key) {
  const void* hit = binary_search(&key, keys.data(), static_cast<uint32_t>(keys.size()), 4, compare_u32);
  return hit ? static_cast<int>(static_cast<const uint32_t*>(hit) - keys.data()) : -1;
}

}  // namespace

TEST(BinarySearch, FindsEveryStoredKeyAndNothingBetween) {
  const std::vector<uint32_t> keys = {0, 1, 5, 0x10000, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(search(keys, keys[i]), static_cast<int>(i));
  // Most of these lie right beside a stored key, where a search that stops one step early or late
  // would show.
  for (uint32_t absent : {2u, 4u, 6u, 0xFFFFu, 0x10001u, 0x80000001u, 0xFFFFFFFEu})
    EXPECT_EQ(search(keys, absent), -1) << absent;
}

TEST(BinarySearch, SmallRanges) {
  EXPECT_EQ(search({}, 0), -1);
  EXPECT_EQ(search({7}, 7), 0);
  EXPECT_EQ(search({7}, 6), -1);
  EXPECT_EQ(search({7}, 8), -1);
  EXPECT_EQ(search({3, 9}, 9), 1);
}

TEST(BinarySearch, ElementsWiderThanTheKey) {
  struct Record {
    uint32_t key;
    uint32_t value;
  };
  const Record records[] = {{10, 100}, {20, 200}, {30, 300}};
  const uint32_t key = 20;
  // The step between elements is sizeof(Record), while the comparator reads just the first four
  // bytes. This works because key is the first member of Record.
  const auto* hit = static_cast<const Record*>(binary_search(&key, records, 3, sizeof(Record), compare_u32));
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->value, 200u);
}
