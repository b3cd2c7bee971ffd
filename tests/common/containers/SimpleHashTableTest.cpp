/*
 * Checks SimpleHashTable, a chained table whose entries are allocated by the caller and linked in
 * by pointer. A key's two words are folded or mixed, then XORed with a mask drawn for the table,
 * to give a bucket; the bucket count is a power of two and doubles when the load passes three
 * quarters. By default the table deletes its entries, but remove hands an entry back to the
 * caller. The tests follow entries through growth, equal keys, refused memory, walks that delete,
 * and repeated init, and then measure how evenly keys spread.
 */
#include "common/containers/SimpleHashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using Key = SimpleHashTable::Key;

namespace {

// An entry that counts its deletions and carries a serial number.
struct Counted : SimpleHashTable::Entry {
  Counted(uint32_t lo, uint32_t hi, int serial, int* deleted)
      : SimpleHashTable::Entry(lo, hi), serial(serial), deleted(deleted) {}
  // The table deletes through a pointer to Entry, so this override is what lets the tests count. A
  // null counter means that the entry is not counted.
  ~Counted() override {
    if (deleted) ++*deleted;
  }
  int serial;
  int* deleted;
};

// A quad-tree node number of a level with a small package id beside it.
Key qnr_key(uint32_t i) {
  // Levels run from 10 to 15. For i below 6144 the quotient i / 6 stays below 2^10, so level and y
  // together identify i and no two keys are equal. Tests that expect find to return one particular
  // entry rely on this.
  const uint32_t level = 10 + i % 6;
  const uint32_t x = (i * 2654435761u) & ((1u << level) - 1);
  const uint32_t y = (i / 6) & ((1u << level) - 1);
  // A single bit at position 2 x level sits above the y and x fields, so nodes of different levels
  // differ. For i = 1 the level is 11, x is 433 and y is 0, which gives the low word 2^22 + 433
  // and the high word 54.
  return {(1u << 2 * level) | (y << level) | x, 53 + i % 10};
}

}  // namespace

TEST(SimpleHashTable, InitPicksPowerOfTwoAndMode) {
  struct {
    uint32_t requested, buckets, log2, mode;
  } cases[] = {
      {0, 1, 0, 1},        {1, 1, 0, 1},        {2, 2, 1, 1},        {3, 2, 1, 1},
      {511, 256, 8, 1},    {512, 512, 9, 2},    {1000, 512, 9, 2},   {1024, 1024, 10, 2},
      {8191, 4096, 12, 2}, {8192, 8192, 13, 3}, {65536, 65536, 16, 3}, {131072, 131072, 17, 0},
  };
  // A requested count is rounded down to a power of two, with 0 taken as 1, so 1000 gives 512. The
  // mode follows from the logarithm: 1 up to 8, 2 from 9 to 12, 3 from 13 to 16, and 0 at 17.
  for (auto c : cases) {
    SimpleHashTable t(c.requested);
    EXPECT_EQ(t.bucket_count(), c.buckets) << c.requested;
    EXPECT_EQ(t.log2_buckets(), c.log2) << c.requested;
    EXPECT_EQ(t.hash_mode(), c.mode) << c.requested;
    // XORing an index with a mask below the bucket count keeps it in range, as the count is a
    // power of two.
    EXPECT_LT(t.mask(), c.buckets) << c.requested;
    EXPECT_EQ(t.size(), 0u);
    EXPECT_TRUE(t.owns_entries());
  }
  EXPECT_EQ(SimpleHashTable(0).mask(), 0u);
  EXPECT_EQ(SimpleHashTable(1).mask(), 0u);
}

TEST(SimpleHashTable, FoldOfEachMode) {
  // The bucket is the fold of lo ^ hi, masked, XORed with the table's mask.
  struct {
    uint32_t log2, mode, lo, hi, fold;
  } cases[] = {
      {0, 1, 0x12345678, 0, 0x0},         {8, 1, 0x12345678, 0, 0x8},       {4, 1, 0xDEADBEEF, 0x55, 0x7},
      {9, 2, 0x12345678, 7, 0x128},       {12, 2, 0x403D81C8, 53, 0x265},   {13, 3, 0x12345678, 0, 0x44C},
      {16, 3, 0xFFFF0000, 1, 0xFFFE},     {17, 0, 0x12345678, 0, 0x5F62},   {20, 0, 0xFFFFFFFF, 0, 0xFF000},
  };
  for (auto c : cases) {
    SimpleHashTable t(1u << c.log2);
    ASSERT_EQ(t.hash_mode(), c.mode);
    // A second XOR with the mask cancels the first and leaves the bare fold, whatever mask the
    // table drew. For 256 buckets and 0x12345678 it is 0x12 ^ 0x34 ^ 0x56 ^ 0x78 = 0x08.
    EXPECT_EQ(t.bucket_of({c.lo, c.hi}) ^ t.mask(), c.fold) << "k=" << c.log2 << " lo=" << c.lo;
  }
}

TEST(SimpleHashTable, InsertFindRemove) {
  // Declared before the table, because the table's destructor deletes b and so still writes to
  // this counter.
  int deleted = 0;
  SimpleHashTable t(16);
  auto* a = new Counted(1, 2, 1, &deleted);
  // 1 ^ 2 equals 2 ^ 1, so both entries share a chain and find has to compare both words of the
  // key.
  auto* b = new Counted(2, 1, 2, &deleted);  // same fold, other key
  t.insert(a);
  t.insert(b);
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.find({1, 2}), a);
  EXPECT_EQ(t.find({2, 1}), b);
  EXPECT_EQ(t.find({1, 1}), nullptr);
  EXPECT_EQ(t.find({2, 2}), nullptr);

  EXPECT_EQ(t.remove({7, 7}), nullptr);  // absent: nothing changes
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(t.remove({1, 2}), a);
  EXPECT_EQ(t.size(), 1u);
  EXPECT_EQ(t.find({1, 2}), nullptr);
  EXPECT_EQ(t.find({2, 1}), b);
  EXPECT_EQ(deleted, 0);  // removed entries are the caller's
  delete a;
  EXPECT_EQ(deleted, 1);
}

TEST(SimpleHashTable, GrowsPastThreeQuarters) {
  SimpleHashTable t(1000);
  ASSERT_EQ(t.bucket_count(), 512u);
  std::vector<Counted*> entries;
  for (uint32_t i = 0; i < 384; ++i) {
    entries.push_back(new Counted(qnr_key(i).lo, qnr_key(i).hi, int(i), nullptr));
    t.insert(entries.back());
  }
  EXPECT_EQ(t.bucket_count(), 512u);  // 384 x 4 = 512 x 3
  entries.push_back(new Counted(qnr_key(384).lo, qnr_key(384).hi, 384, nullptr));
  // Entry 385 passes the limit, 385 x 4 = 1540 against 1536, and doubles the table.
  t.insert(entries.back());
  EXPECT_EQ(t.bucket_count(), 1024u);
  EXPECT_EQ(t.log2_buckets(), 10u);
  EXPECT_EQ(t.hash_mode(), 2u);
  EXPECT_EQ(t.size(), 385u);
  // Growth links the same objects into new buckets, so pointers held by a caller stay valid.
  for (uint32_t i = 0; i < entries.size(); ++i) EXPECT_EQ(t.find(qnr_key(i)), entries[i]) << i;
}

TEST(SimpleHashTable, LoadStaysAtMostThreeQuartersWithMinimalBuckets) {
  SimpleHashTable t(1);
  for (uint32_t n = 1; n <= 5000; ++n) {
    t.insert(new SimpleHashTable::Entry(qnr_key(n)));
    const uint64_t buckets = t.bucket_count();
    ASSERT_LE(uint64_t{n} * 4, buckets * 3) << n;
    // Half the buckets would have been too few, so the table has not grown early. At n = 385 there
    // are 1024 buckets, and 1540 > 512 x 3 = 1536. A single bucket has no half to compare with.
    ASSERT_TRUE(buckets == 1 || uint64_t{n} * 4 > (buckets / 2) * 3) << n;
    ASSERT_LT(t.mask(), buckets);
  }
  for (uint32_t n = 1; n <= 5000; ++n) ASSERT_NE(t.find(qnr_key(n)), nullptr) << n;
}

TEST(SimpleHashTable, EqualKeysStayNewestFirstThroughGrowth) {
  // Three entries share each of a few keys, inserted far apart so several
  // growths happen in between.
  SimpleHashTable t(1);
  const Key shared[] = {{5, 0}, {0x40000000u, 53}, {77, 77}};
  int serial = 0;
  for (int round = 0; round < 3; ++round) {
    for (Key k : shared) t.insert(new Counted(k.lo, k.hi, serial++, nullptr));
    for (uint32_t i = 0; i < 300; ++i) t.insert(new SimpleHashTable::Entry(qnr_key(1000 * round + i)));
  }
  // 909 entries were inserted, more than 1024 buckets take at three quarters (768), so the chains
  // have been rebuilt many times by now.
  ASSERT_GE(t.bucket_count(), 1024u);
  for (size_t s = 0; s < 3; ++s) {
    for (int round = 2; round >= 0; --round) {
      auto* found = static_cast<Counted*>(t.find(shared[s]));
      ASSERT_NE(found, nullptr);
      // Serials count up by three per round, so key 2 of round 1 has serial 5.
      EXPECT_EQ(found->serial, round * 3 + int(s)) << "key " << s << " round " << round;
      // Taking out the newest entry uncovers the next older one under the same key, which the next
      // pass looks for.
      auto* removed = static_cast<Counted*>(t.remove(shared[s]));
      EXPECT_EQ(removed, found);
      delete removed;
    }
    EXPECT_EQ(t.find(shared[s]), nullptr);
  }
}

TEST(SimpleHashTable, EqualKeysWithoutGrowth) {
  SimpleHashTable t(64);
  Counted first(9, 9, 1, nullptr), second(9, 9, 2, nullptr);
  // The entries live on the stack, so the table must never delete them.
  t.set_owns_entries(false);
  t.insert(&first);
  t.insert(&second);
  EXPECT_EQ(t.find({9, 9}), &second);
  EXPECT_EQ(t.remove({9, 9}), &second);
  EXPECT_EQ(t.find({9, 9}), &first);
  EXPECT_EQ(t.remove({9, 9}), &first);
  EXPECT_EQ(t.size(), 0u);
}

TEST(SimpleHashTable, OwnershipDecidesWhatTheDestructorDeletes) {
  int deleted = 0;
  {
    SimpleHashTable t(8);
    for (uint32_t i = 0; i < 20; ++i) t.insert(new Counted(i, 0, int(i), &deleted));
  }
  EXPECT_EQ(deleted, 20);

  deleted = 0;
  // Declared outside the block, so the entries outlive the table that points to them and are freed
  // only by kept.clear().
  std::vector<std::unique_ptr<Counted>> kept;
  {
    SimpleHashTable t(8);
    t.set_owns_entries(false);
    for (uint32_t i = 0; i < 20; ++i) {
      kept.push_back(std::make_unique<Counted>(i, 0, int(i), &deleted));
      t.insert(kept.back().get());
    }
  }
  EXPECT_EQ(deleted, 0);
  kept.clear();
  EXPECT_EQ(deleted, 20);
}

TEST(SimpleHashTable, DeleteEntriesKeepsBucketsAndRestartsCount) {
  int deleted = 0;
  SimpleHashTable t(16);
  for (uint32_t i = 0; i < 100; ++i) t.insert(new Counted(i, 1, int(i), &deleted));
  const uint32_t buckets = t.bucket_count();
  t.delete_entries();
  EXPECT_EQ(deleted, 100);
  EXPECT_EQ(t.size(), 0u);
  // The 100 entries had raised the count from 16 to 256 buckets, and deleting them does not shrink
  // it.
  EXPECT_EQ(t.bucket_count(), buckets);
  EXPECT_EQ(t.find({5, 1}), nullptr);
  SimpleHashTable::Iterator it;
  EXPECT_EQ(t.next(it), nullptr);

  t.insert(new Counted(5, 1, 500, &deleted));
  EXPECT_EQ(t.size(), 1u);
  // Serial 500 and not 5 shows that the new entry was found and no link to a deleted one is left.
  EXPECT_EQ(static_cast<Counted*>(t.find({5, 1}))->serial, 500);
}

TEST(SimpleHashTable, ForEachAndIteratorVisitEveryEntryInOneOrder) {
  SimpleHashTable t(4);
  for (uint32_t i = 0; i < 200; ++i) t.insert(new Counted(qnr_key(i).lo, qnr_key(i).hi, int(i), nullptr));
  // Its serial of 1000 is mapped to slot 200 below, after the slots of the 200 entries with
  // serials 0 to 199.
  t.insert(new Counted(qnr_key(3).lo, qnr_key(3).hi, 1000, nullptr));  // a duplicate key

  std::vector<SimpleHashTable::Entry*> walked;
  t.for_each([&](SimpleHashTable::Entry* e) { walked.push_back(e); });
  std::vector<SimpleHashTable::Entry*> iterated;
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* e = t.next(it)) iterated.push_back(e);
  EXPECT_EQ(t.next(it), nullptr);  // stays at the end
  // Both ways of walking must agree on the order, not just on the set of entries.
  EXPECT_EQ(walked, iterated);
  ASSERT_EQ(walked.size(), 201u);

  std::vector<bool> seen(201, false);
  uint32_t previous_bucket = 0;
  for (auto* e : walked) {
    auto* c = static_cast<Counted*>(e);
    const int index = c->serial == 1000 ? 200 : c->serial;
    EXPECT_FALSE(seen[index]);
    seen[index] = true;
    const uint32_t bucket = t.bucket_of(e->key());
    // Buckets never go down along the walk, though entries within one bucket may come in any
    // order.
    EXPECT_GE(bucket, previous_bucket);  // bucket by bucket
    previous_bucket = bucket;
  }
}

TEST(SimpleHashTable, VisitorsMayDeleteTheirEntry) {
  int deleted = 0;
  {
    SimpleHashTable t(2);
    for (uint32_t i = 0; i < 50; ++i) t.insert(new Counted(i, 7, int(i), &deleted));
    // The visitor frees the entry it is given, so the walk has to take the link to the next entry
    // before it calls the visitor.
    t.for_each([](SimpleHashTable::Entry* e, void*) { delete e; }, nullptr);
    EXPECT_EQ(deleted, 50);
    // Without this the destructor would delete the 50 entries a second time.
    t.set_owns_entries(false);  // the chains now hold deleted entries
  }
  EXPECT_EQ(deleted, 50);

  deleted = 0;
  SimpleHashTable t(2);
  for (uint32_t i = 0; i < 50; ++i) t.insert(new Counted(i, 7, int(i), &deleted));
  // The iterator must already have moved past the entry it returned, because the loop removes and
  // frees that entry before the next call. The keys are all different, so remove gives back
  // exactly the entry just visited.
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* e = t.next(it)) delete t.remove(e->key());
  EXPECT_EQ(deleted, 50);
  EXPECT_EQ(t.size(), 0u);
}

TEST(SimpleHashTable, FailedGrowthKeepsTheOldSize) {
  zgeo_test::AssertionCapture capture;
  SimpleHashTable t(1000);
  for (uint32_t i = 0; i < 384; ++i) t.insert(new SimpleHashTable::Entry(qnr_key(i)));
  {
    ScopedAllocFailure fail(0);
    // This insert passes the load limit and asks for more buckets. The refusal must not lose the
    // entry; it goes into the old buckets, and the load rises above three quarters.
    t.insert(new SimpleHashTable::Entry(qnr_key(384)));
    t.insert(new SimpleHashTable::Entry(qnr_key(385)));
  }
  EXPECT_EQ(t.bucket_count(), 512u);
  EXPECT_EQ(t.size(), 386u);
  EXPECT_FALSE(capture.reports.empty());  // the heap's refusal is reported
  for (uint32_t i = 0; i < 386; ++i) ASSERT_NE(t.find(qnr_key(i)), nullptr) << i;
  // Each insert over the limit tries to grow again, so nothing has to be reset after the failure.
  t.insert(new SimpleHashTable::Entry(qnr_key(386)));  // the heap is back
  EXPECT_EQ(t.bucket_count(), 1024u);
  for (uint32_t i = 0; i < 387; ++i) ASSERT_NE(t.find(qnr_key(i)), nullptr) << i;
}

TEST(SimpleHashTable, FailedInitWorksWithOneBucketAndGrowsLater) {
  zgeo_test::AssertionCapture capture;
  SimpleHashTable t;
  {
    ScopedAllocFailure fail(0);
    t.init(1024);
    // When the bucket array is refused, init falls back to one bucket, where all entries share a
    // single chain.
    EXPECT_EQ(t.bucket_count(), 1u);
    for (uint32_t i = 0; i < 10; ++i) t.insert(new SimpleHashTable::Entry(qnr_key(i)));
    EXPECT_EQ(t.bucket_count(), 1u);
    for (uint32_t i = 0; i < 10; ++i) ASSERT_NE(t.find(qnr_key(i)), nullptr) << i;
  }
  t.insert(new SimpleHashTable::Entry(qnr_key(10)));
  // One insert doubles the count once, so the table has 2 buckets here although 11 entries would
  // call for 16. Further inserts would catch up.
  EXPECT_EQ(t.bucket_count(), 2u);
  for (uint32_t i = 0; i < 11; ++i) ASSERT_NE(t.find(qnr_key(i)), nullptr) << i;
}

TEST(SimpleHashTable, UninitialisedTableWorks) {
  SimpleHashTable t;
  // The default constructor leaves a usable table of one bucket, so init is not required before
  // the other calls.
  EXPECT_EQ(t.bucket_count(), 1u);
  EXPECT_EQ(t.find({1, 1}), nullptr);
  EXPECT_EQ(t.remove({1, 1}), nullptr);
  SimpleHashTable::Iterator it;
  EXPECT_EQ(t.next(it), nullptr);
  for (uint32_t i = 0; i < 40; ++i) t.insert(new SimpleHashTable::Entry(qnr_key(i)));
  EXPECT_EQ(t.bucket_count(), 64u);
  for (uint32_t i = 0; i < 40; ++i) ASSERT_NE(t.find(qnr_key(i)), nullptr) << i;
}

TEST(SimpleHashTable, InitAgainDropsTheOldEntries) {
  int deleted = 0;
  SimpleHashTable t(4);
  for (uint32_t i = 0; i < 10; ++i) t.insert(new Counted(i, 0, int(i), &deleted));
  t.init(64);
  EXPECT_EQ(deleted, 10);
  EXPECT_EQ(t.size(), 0u);
  // 64 is the size asked for; the 16 buckets that the ten earlier entries had led to are not kept.
  EXPECT_EQ(t.bucket_count(), 64u);
  EXPECT_EQ(t.find({3, 0}), nullptr);
}

TEST(SimpleHashTable, MasksComeFromEachTablesOwnGenerator) {
  // The process-wide C generator is left alone.
  std::srand(7);
  const int expected = std::rand();
  std::srand(7);
  {
    SimpleHashTable t(1);
    // 3000 entries take the table from 1 to 4096 buckets, so growth is covered as well as
    // construction.
    for (uint32_t i = 0; i < 3000; ++i) t.insert(new SimpleHashTable::Entry(qnr_key(i)));
  }
  // The same seed must give the same first number as before, which fails if the table called rand
  // or srand in between.
  EXPECT_EQ(std::rand(), expected);

  // Tables of one size get different masks, reproducibly from a reset.
  auto masks = [] {
    std::vector<uint32_t> m;
    for (int i = 0; i < 16; ++i) m.push_back(SimpleHashTable(1024).mask());
    return m;
  };
  // The reset comes before each series, since the masks depend on how many were drawn earlier in
  // the process.
  reset_process_state();
  const std::vector<uint32_t> first = masks();
  reset_process_state();
  EXPECT_EQ(masks(), first);
  bool differ = false;
  for (uint32_t m : first) differ = differ || m != first[0];
  EXPECT_TRUE(differ);

  // Every mask bit is used across tables.
  uint32_t any = 0;
  for (uint32_t m : first) any |= m;
  // 1023 has all ten index bits of a 1024-bucket table set. A bit that stayed clear in all 16
  // masks would be missing here.
  EXPECT_EQ(any, 1023u);
}

namespace {

// The longest chain the keys would form in a table of 2^log2 buckets.
uint32_t longest_chain(const SimpleHashTable& t, const std::vector<Key>& keys) {
  // Nothing is inserted: bucket_of alone tells where a key would go, so the table keeps its size
  // and there are no entries to free.
  std::vector<uint32_t> chains(t.bucket_count());
  uint32_t longest = 0;
  for (const Key& k : keys) {
    const uint32_t b = t.bucket_of(k);
    EXPECT_LT(b, t.bucket_count());
    longest = std::max(longest, ++chains[b]);
  }
  return longest;
}

// The record cache's keys: (qnr, source) of a block of neighbouring level-14
// nodes, as a map view walks them.
std::vector<Key> node_block(uint32_t side, uint32_t source) {
  // Rows start at 5400 and columns at 8800. Even with a side of 317 both stay below 2^14, so the
  // fields of the node number do not run into each other.
  std::vector<Key> keys;
  for (uint32_t y = 0; y < side; ++y)
    for (uint32_t x = 0; x < side; ++x) keys.push_back({(1u << 28) | (5400 + y) << 14 | (8800 + x), source});
  return keys;
}

}  // namespace

// The fold puts 10,000 neighbouring nodes into 124 of the 16,384 buckets a
// table grows to for them (chains of up to 100), and 100,489 into 3,072 of
// 131,072; mixed keys spread them nearly evenly, and the element ids of one
// node (which differ in their low bits) too.
TEST(SimpleHashTable, MixedKeysSpreadNeighbouringNodes) {
  for (const auto& [side, log2] : {std::pair{100u, 14u}, std::pair{317u, 17u}}) {
    const std::vector<Key> nodes = node_block(side, 0);
    SimpleHashTable folded(1u << log2), mixed(1u << log2, SimpleHashTable::Buckets::kMixed);
    ASSERT_EQ(mixed.buckets_by(), SimpleHashTable::Buckets::kMixed);
    // A lower bound on the folded table keeps the comparison honest: with keys that the fold also
    // spreads well, the limit for mixed keys would prove little.
    EXPECT_GE(longest_chain(folded, nodes), 40u) << side;
    EXPECT_LE(longest_chain(mixed, nodes), 4u) << side;
  }
  // 3600 keys share one high word and differ in the top byte and the low bits of the low word.
  std::vector<Key> elements;
  for (uint32_t c = 0; c < 9; ++c)
    for (uint32_t i = 0; i < 400; ++i) elements.push_back({(53 + c) << 24 | i, (1u << 28) | 5400u << 14 | 8800});
  EXPECT_LE(longest_chain(SimpleHashTable(4096, SimpleHashTable::Buckets::kMixed), elements), 6u);
}

// Mixed keys change where entries lie, nothing else: the same operations
// give the same answers in both kinds of table, through growth.
TEST(SimpleHashTable, MixedKeysBehaveAsFoldedOnes) {
  for (SimpleHashTable::Buckets by : {SimpleHashTable::Buckets::kFolded, SimpleHashTable::Buckets::kMixed}) {
    SCOPED_TRACE(static_cast<int>(by));
    SimpleHashTable t(1, by);
    const std::vector<Key> keys = node_block(60, 65535);
    int serial = 0;
    for (const Key& k : keys) t.insert(new Counted(k.lo, k.hi, serial++, nullptr));
    // Each seventh key gets a second entry, 515 in all for 3600 keys, which is what (size + 6) / 7
    // computes by rounding up.
    for (size_t i = 0; i < keys.size(); i += 7) t.insert(new Counted(keys[i].lo, keys[i].hi, serial++, nullptr));
    EXPECT_EQ(t.size(), keys.size() + (keys.size() + 6) / 7);
    EXPECT_GE(t.bucket_count(), 4096u);
    for (size_t i = 0; i < keys.size(); ++i) {
      auto* found = static_cast<Counted*>(t.find(keys[i]));
      ASSERT_NE(found, nullptr) << i;
      // A key inserted twice answers with its second entry.
      EXPECT_EQ(found->serial, i % 7 == 0 ? int(keys.size() + i / 7) : int(i)) << i;
    }
    // The low word is present but stored with 65535 as its high word, so half a match must not
    // count.
    EXPECT_EQ(t.find({keys[0].lo, 0}), nullptr);
    // Only the newest entry of each even key goes. Index 14 was inserted twice and is still found
    // afterwards, while index 2 is gone; that is the condition checked at the end.
    for (size_t i = 0; i < keys.size(); i += 2) delete t.remove(keys[i]);
    uint32_t visited = 0;
    t.for_each([&](SimpleHashTable::Entry*) { ++visited; });
    EXPECT_EQ(visited, t.size());
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(t.find(keys[i]) != nullptr, i % 2 == 1 || i % 7 == 0) << i;
  }
}
