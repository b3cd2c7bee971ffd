/*
 * Checks the reader for lists of segment ids, in which an id is coded by what changed since the
 * one before. A list is a flag bit, a body length of 7 or 24 bits and the body itself, built here
 * by hand or by the writer. open parses the header and returns the list's size in bits; after it,
 * next walks the ids while get, at and find reach them by index. These calls share one cursor, so
 * several tests mix them on purpose. The rest covers the index mask, tile moves and broken lists.
 */
#include "mapdata/decoders/GSegmentIdReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/SampleIds.h"
#include "fixtures/SegmentIdWriter.h"

using namespace zcore;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::sample_segment_ids;
using zgeo_fixtures::write_segment_ids;

namespace {

// The tile a list starts from, together with package 32 and index 0. It is on level 15 with x = y
// = 16384, the numbers from which the level tests count.
constexpr uint32_t kStartQnr = 0x60004000;

// A list whose body is written by hand with the writer's primitives.
Bytes list_of(const std::function<void(BitWriter&)>& body) {
  // The body is written first because its bit count goes into the header. The short header has 7
  // bits for it, so a body made here may have at most 127 bits.
  BitWriter b;
  body(b);
  BitWriter w;
  w.write_bit(false);
  w.write_bits(static_cast<uint32_t>(b.bit_count()), 7);
  w.append(b);
  return w.bytes();
}

Bytes list_bytes(const std::vector<ElementId>& ids) {
  BitWriter w;
  write_segment_ids(w, ids);
  return w.bytes();
}

// Ids are copied out as the cursor moves on. A broken list also ends at the first next, so it
// gives the same empty result as an empty one.
std::vector<ElementId> read_all(const Bytes& bytes, uint32_t cache = 0) {
  GBitReader r(bytes.data(), bytes.size());
  GSegmentIdReader list;
  list.open(r, cache);
  std::vector<ElementId> ids;
  while (const ElementId* id = list.next()) ids.push_back(*id);
  return ids;
}

}  // namespace

// A single 0 bit means the same package and tile with the index one higher, so the start index 0
// becomes 1.
TEST(GSegmentIdReader, OneIdWithoutChangeIsTheNextIndex) {
  const Bytes bytes = list_of([](BitWriter& b) { b.write_bit(false); });
  EXPECT_EQ(read_all(bytes), (std::vector<ElementId>{{32u << 24 | 1, kStartQnr}}));
}

// A relative step of 0 would be no change, so codes from 0 up mean one more than they say: 0 gives
// 32 + 1 = 33 and 15 gives 32 + 16 = 48. Negative codes count as they stand, so -16 gives 16.
TEST(GSegmentIdReader, PackageDeltas) {
  // c = 1, p = 1, package change, relative, d; no level, x, y or index change.
  auto package_delta = [](int32_t d) {
    return list_of([d](BitWriter& b) {
      b.write_bits(0b111, 3);
      b.write_bit(false);
      b.write_signed(d, 5);
      b.write_bits(0, 3);
      b.write_bit(false);
      b.write_bits(0, 3);
    });
  };
  const struct {
    int32_t coded;
    uint32_t package;
  } cases[] = {{0, 33}, {-1, 31}, {5, 38}, {15, 48}, {-16, 16}};
  for (const auto& c : cases)
    EXPECT_EQ(read_all(package_delta(c.coded)), (std::vector<ElementId>{{c.package << 24, kStartQnr}})) << c.coded;

  const Bytes absolute = list_of([](BitWriter& b) {
    b.write_bits(0b111, 3);
    b.write_bit(true);
    b.write_bits(119, 8);
    b.write_bits(0, 3);
    // Bits go out lowest first, so 0b01 is the change flag 1 followed by 0 for relative. Index
    // steps have no added one: 0 - 1 wraps within 21 bits to 0x1FFFFF.
    b.write_bits(0b01, 2);  // index change, relative
    b.write_signed(-1, 11);
  });
  EXPECT_EQ(read_all(absolute), (std::vector<ElementId>{{119u << 24 | 0x1FFFFF, kStartQnr}}));
}

TEST(GSegmentIdReader, IndexesKeepTwentyOneBits) {
  // An absolute index with bits 21 to 23 set would pose as direction and
  // graph level; the step after it counts from the masked index.
  const Bytes bytes = list_of([](BitWriter& b) {
    b.write_bits(0b1, 1);   // c
    b.write_bit(false);     // p
    b.write_bits(0, 2);     // no x, no y change
    b.write_bits(0b11, 2);  // index change, absolute
    // The mask leaves 0x1FFFFD of this. The next id is 0x1FFFFE, and adding 0x3FF gives 0x2003FD,
    // which is masked to 0x3FD.
    b.write_bits(0xFFFFFD, 24);
    b.write_bit(false);     // c = 0: index + 1
    b.write_bits(0b1, 1);
    b.write_bit(false);
    b.write_bits(0, 2);
    b.write_bits(0b01, 2);  // relative step past 2^21 - 1
    b.write_signed(0x3FF, 11);
  });
  const auto ids = read_all(bytes);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], (ElementId{32u << 24 | 0x1FFFFD, kStartQnr}));
  EXPECT_EQ(ids[1], (ElementId{32u << 24 | 0x1FFFFE, kStartQnr}));
  EXPECT_EQ(ids[2], (ElementId{32u << 24 | 0x3FD, kStartQnr}));
  // segment() would change an id that had direction or graph level bits set, so equality shows
  // that none got in.
  for (const ElementId& id : ids) EXPECT_EQ(id.segment(), id);

  BitWriter w;
  // The list format has no place for the direction bit, so the writer refuses such an id instead
  // of dropping the bit.
  EXPECT_THROW(write_segment_ids(w, {{53u << 24 | kDirectionBit | 1, kStartQnr}}), std::invalid_argument);
}

// A 2-bit step of 0 would move nothing, so it marks an absolute coordinate. Its width follows the
// level just read: taking 15 bits here would swallow the y change flag. y moves from 8192 by -2 to
// 8190.
TEST(GSegmentIdReader, AbsoluteXAfterALevelChangeHasTheNewLevelsWidth) {
  const Bytes bytes = list_of([](BitWriter& b) {
    b.write_bits(0b11, 2);   // c, p
    b.write_bit(false);      // no package change
    b.write_bit(true);       // level change
    b.write_bits(14, 4);     // 15 -> 14: x = y = 16384 >> 1
    b.write_bit(true);       // x change
    b.write_signed(0, 2);    // absolute
    b.write_bits(100, 14);   // L = 14 bits
    b.write_bit(true);       // y change
    b.write_signed(-2, 2);
    b.write_bit(false);
    b.write_bits(3, 3);      // index + 3
  });
  EXPECT_EQ(read_all(bytes), (std::vector<ElementId>{{32u << 24 | 3, qnr_make(100, 8190, 14)}}));
}

// Going up shifts the coordinates right; going down takes the child at 2 * x + 1 once and then
// doubles, which lands next to the middle of the old tile. Level 0 leaves just the root, whose qnr
// is 1. The index step is 0 throughout, so equal ids may follow one another.
TEST(GSegmentIdReader, LevelChangesGoToTheMiddleDescendantOrTheAncestor) {
  auto level_change = [](BitWriter& b, uint32_t level) {
    b.write_bits(0b11, 2);
    b.write_bit(false);
    b.write_bit(true);
    b.write_bits(level, 4);
    b.write_bits(0, 2);  // no x, no y change
    b.write_bit(false);
    b.write_bits(0, 3);
  };
  const Bytes bytes = list_of([&](BitWriter& b) {
    level_change(b, 10);  // 16384 >> 5 = 512
    level_change(b, 12);  // (2 * 512 + 1) << 1 = 2050
    level_change(b, 12);  // the same level: no move
    level_change(b, 0);
  });
  const std::vector<ElementId> expected = {
      {32u << 24, qnr_make(512, 512, 10)},
      {32u << 24, qnr_make(2050, 2050, 12)},
      {32u << 24, qnr_make(2050, 2050, 12)},
      {32u << 24, 1},
  };
  EXPECT_EQ(read_all(bytes), expected);
}

// The 3 bits before the list and the 9 after it show that the list needs no byte alignment and
// that the returned size includes the header. open leaves r at the list's start: the caller skips
// the size itself, and the list can still be read afterwards.
TEST(GSegmentIdReader, RoundTripsWritersLists) {
  std::mt19937 rng(1401);
  for (size_t n : {0u, 1u, 2u, 17u, 300u}) {
    for (bool long_header : {false, true}) {
      const auto ids = sample_segment_ids(rng, n);
      BitWriter w;
      w.write_bits(5, 3);  // lists start at any bit
      write_segment_ids(w, ids, {long_header});
      const uint64_t list_end = w.bit_count();
      w.write_bits(0x155, 9);
      const GuardedBytes bytes(w.bytes());

      GBitReader r(bytes.data(), bytes.size());
      r.skip(3);
      GSegmentIdReader list;
      const uint32_t size = list.open(r, 0);
      EXPECT_EQ(size, list_end - 3) << n;
      r.skip(size);
      EXPECT_EQ(r.read_bits(9), 0x155u) << n;

      std::vector<ElementId> got;
      while (const ElementId* id = list.next()) got.push_back(*id);
      EXPECT_EQ(got, ids) << n << " " << long_header;
      EXPECT_EQ(list.next(), nullptr);
      EXPECT_TRUE(list.is_intact());
    }
  }
}

TEST(GSegmentIdReader, RandomAccessWithAndWithoutCache) {
  std::mt19937 rng(77);
  const auto ids = sample_segment_ids(rng, 200);
  const Bytes bytes = list_bytes(ids);
  // No cache, one smaller than the list, one that just fits its 200 ids and one far larger must
  // give the same answers.
  for (uint32_t cache : {0u, 5u, 200u, 100000u}) {
    GBitReader r(bytes.data(), bytes.size());
    GSegmentIdReader list;
    list.open(r, cache);
    for (int step = 0; step < 400; ++step) {
      // Indexes run up to 229, so some lie past the 200 ids and have to give kNoIdAtIndex.
      const int32_t i = static_cast<int32_t>(rng() % 230);
      ElementId id;
      if (i < static_cast<int32_t>(ids.size())) {
        ASSERT_EQ(list.get(i, id), kOk) << cache << " " << i;
        EXPECT_EQ(id, ids[i]) << cache << " " << i;
      } else {
        EXPECT_EQ(list.get(i, id), kNoIdAtIndex) << cache << " " << i;
      }
      if (step % 7 == 0) {  // the cursor goes on from wherever `at` left it
        const ElementId* next = list.next();
        // The index is read after next, so it belongs to the id just returned.
        const int32_t index = list.current_index();
        if (next) {
          EXPECT_EQ(*next, ids[index]);
        }
      }
    }
    EXPECT_EQ(list.at(-1), nullptr);
    list.release();
  }
}

// The index given is itself left out: looking for a after 0 finds 2, not 0. -1 as a start means
// the whole list, and as a result it means not found. The tile counts in the comparison, so
// a_other_tile is found at 5 alone.
TEST(GSegmentIdReader, FindSearchesAfterTheGivenIndex) {
  const ElementId a{53u << 24 | 7, qnr_make(1, 2, 14)};
  const ElementId b{53u << 24 | 8, qnr_make(1, 2, 14)};
  const ElementId c{54u << 24 | 7, qnr_make(1, 2, 14)};
  const ElementId a_other_tile{53u << 24 | 7, qnr_make(1, 3, 14)};
  const Bytes bytes = list_bytes({a, b, a, c, a, a_other_tile});
  GBitReader r(bytes.data(), bytes.size());
  GSegmentIdReader list;
  list.open(r, 0);
  const struct {
    ElementId id;
    int32_t after;
    int32_t found;
  } cases[] = {
      {a, -1, 0}, {a, 0, 2}, {a, 1, 2}, {a, 2, 4}, {a, 4, -1}, {c, -1, 3}, {b, -1, 1},
      {b, 3, -1}, {a_other_tile, -1, 5}, {ElementId{53u << 24 | 9, qnr_make(1, 2, 14)}, -1, -1},
  };
  for (const auto& k : cases) EXPECT_EQ(list.find(k.id, k.after), k.found) << k.after;
  // Never at or before `after`, wherever the cursor stands.
  for (int32_t after = -1; after < 6; ++after) {
    // This puts the cursor on the last id, so find has to go back for the earlier ones.
    list.at(5);
    const int32_t found = list.find(a, after);
    EXPECT_TRUE(found == -1 || found > after) << after;
  }
}

// Bits past the end read as 0, so a missing header gives a size of 1 + 7 = 8 and the cut one gives
// a length of 3. A list is intact when its header and body lie within the bytes, even if an id
// inside the body is cut short.
TEST(GSegmentIdReader, EmptyAndBrokenLists) {
  BitWriter straddling;  // an id whose code needs 8 bits in a body of 3
  straddling.write_bit(false);
  straddling.write_bits(3, 7);
  straddling.write_bits(0b001, 3);
  straddling.write_bits(0xFFFF, 16);
  BitWriter long_claim;  // a body longer than the bytes
  long_claim.write_bit(true);
  long_claim.write_bits(1000, 24);
  long_claim.write_bits(0, 20);
  BitWriter empty_list;
  write_segment_ids(empty_list, {});
  BitWriter cut_header;
  cut_header.write_bit(true);
  cut_header.write_bits(3, 7);

  const struct {
    const char* name;
    Bytes bytes;
    uint32_t size;
    bool intact;
  } cases[] = {
      {"no bytes", {}, 8, false},
      {"empty list", empty_list.bytes(), 8, true},
      {"an id past the body's end", straddling.bytes(), 11, true},
      {"a body past the bytes", long_claim.bytes(), 1025, false},
      {"a header past the bytes", cut_header.bytes(), 1 + 24 + 3, false},
  };
  for (const auto& c : cases) {
    const GuardedBytes bytes(c.bytes);
    GBitReader r(bytes.data(), bytes.size());
    GSegmentIdReader list;
    EXPECT_EQ(list.open(r, 50), c.size) << c.name;
    EXPECT_EQ(list.is_intact(), c.intact) << c.name;
    EXPECT_EQ(list.next(), nullptr) << c.name;
    ElementId id;
    EXPECT_EQ(list.get(0, id), kNoIdAtIndex) << c.name;
    EXPECT_EQ(list.find(id, -1), -1) << c.name;
    // Skipping the returned size runs over exactly when the list is not intact, so a caller that
    // just skips a list still notices the damage.
    r.skip(c.size);
    EXPECT_EQ(r.overrun(), !c.intact) << c.name;
  }
}

// A list cut by even one byte gives no ids at all, rather than the ones that would still fit.
TEST(GSegmentIdReader, ACutListHoldsNoIds) {
  std::mt19937 rng(9);
  const Bytes full = list_bytes(sample_segment_ids(rng, 60));
  for (size_t keep = 0; keep < full.size(); ++keep) {
    const GuardedBytes bytes(full.data(), keep);
    GBitReader r(bytes.data(), bytes.size());
    GSegmentIdReader list;
    r.skip(list.open(r, 10));
    EXPECT_TRUE(r.overrun()) << keep;
    EXPECT_FALSE(list.is_intact()) << keep;
    EXPECT_EQ(list.next(), nullptr) << keep;
  }
}

// The run begins right after the start state, so even the first id takes one bit: 1 flag + 7
// length + 20 ids = 28 bits.
TEST(GSegmentIdReader, WriterCodesARunOfIndexesInOneBitEach) {
  std::vector<ElementId> ids;
  for (uint32_t i = 1; i <= 20; ++i) ids.push_back({32u << 24 | i, kStartQnr});
  BitWriter w;
  write_segment_ids(w, ids);
  EXPECT_EQ(w.bit_count(), 1u + 7 + 20);
  EXPECT_EQ(read_all(w.bytes()), ids);
}
