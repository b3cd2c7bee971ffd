/*
 * Checks GSimpleMap, which maps keys to values on top of a SimpleHashTable. Each key is turned
 * into two 32-bit words, by simple_map_key or by a function given to the constructor, and the
 * table knows nothing else about it. Indexing returns a pointer and inserts a default value when
 * the key is absent, while find answers null.
 */
#include "common/containers/GSimpleMap.h"

#include <gtest/gtest.h>

#include "common/containers/HashString.h"

using namespace zcore;

namespace {

int g_destroyed = 0;

struct Tracked {
  int value = 42;
  ~Tracked() { ++g_destroyed; }
};

// Puts the key into the high word, the opposite of the default, so the test can see which function
// was used.
SimpleHashTable::Key reversed_key(const uint32_t& k) { return {0, k}; }

}  // namespace

TEST(GSimpleMap, IndexInsertsDefaultOnce) {
  GSimpleMap<uint32_t, int> map;
  EXPECT_EQ(map.find(7), nullptr);
  int* v = map[7];
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(*v, 0);
  *v = 5;
  // The same pointer shows that the second access found the entry and did not insert another.
  EXPECT_EQ(map[7], v);
  EXPECT_EQ(map.find(7), v);
  EXPECT_EQ(*map.find(7), 5);
  EXPECT_EQ(map.table().size(), 1u);
  EXPECT_EQ(map.find(8), nullptr);
}

TEST(GSimpleMap, NewEntryHasPlaceholderKeyAndDefaultValue) {
  GSimpleMap<uint32_t, Tracked>::TEntry e;
  EXPECT_EQ(e.key_lo, 0xFFFFFFFFu);
  EXPECT_EQ(e.key_hi, 0u);
  EXPECT_EQ(e.value.value, 42);
}

TEST(GSimpleMap, TextKeysAreTheirHash) {
  ASSERT_EQ(hashString("AQ"), hashString("BA"));  // 65 x 16 + 81 = 66 x 16 + 65
  GSimpleMap<char const*, int> map(1024);
  EXPECT_EQ(map.table().bucket_count(), 1024u);
  *map["AQ"] = 3;
  // Equal hashes mean equal keys here: the text itself is not compared, so "BA" reaches the value
  // stored under "AQ".
  EXPECT_EQ(map["BA"], map["AQ"]);
  EXPECT_EQ(*map["BA"], 3);
  EXPECT_EQ(map.table().size(), 1u);
  EXPECT_EQ(map.find("AR"), nullptr);
  auto* e = static_cast<GSimpleMap<char const*, int>::TEntry*>(map.table().find({hashString("AQ"), 0}));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->value, 3);
}

TEST(GSimpleMap, IntegerKeysSplitIntoWords) {
  EXPECT_EQ(simple_map_key<char16_t>(u'\x00E9'), (SimpleHashTable::Key{0xE9, 0}));
  // A negative key fills the low word only; it is not sign-extended into the high one.
  EXPECT_EQ(simple_map_key<int32_t>(-1), (SimpleHashTable::Key{0xFFFFFFFF, 0}));
  EXPECT_EQ(simple_map_key<uint64_t>(0x123456789ABCDEF0ull), (SimpleHashTable::Key{0x9ABCDEF0, 0x12345678}));

  GSimpleMap<uint64_t, int> map;
  *map[0x100000001ull] = 1;
  *map[0x1ull] = 2;
  *map[0x100000000ull] = 3;
  // The three keys are {1, 1}, {1, 0} and {0, 1} as low and high words, so mixing up or dropping a
  // half would merge two of them.
  EXPECT_EQ(*map.find(0x100000001ull), 1);
  EXPECT_EQ(*map.find(0x1ull), 2);
  EXPECT_EQ(*map.find(0x100000000ull), 3);
}

TEST(GSimpleMap, CustomKeyFunction) {
  GSimpleMap<uint32_t, int> map(16, &reversed_key);
  *map[9] = 1;
  EXPECT_NE(map.table().find({0, 9}), nullptr);
  EXPECT_EQ(map.table().find({9, 0}), nullptr);
}

TEST(GSimpleMap, DestructorDeletesEntriesOnce) {
  g_destroyed = 0;
  {
    GSimpleMap<uint32_t, Tracked> map(4);
    for (uint32_t i = 0; i < 100; ++i) map[i]->value = int(i);
    EXPECT_EQ(map.find(99)->value, 99);
    // 100 entries outgrow the 4 buckets several times, and no value may be destroyed while entries
    // move to new buckets.
    EXPECT_EQ(g_destroyed, 0);
  }
  EXPECT_EQ(g_destroyed, 100);
}
