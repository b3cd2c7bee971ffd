/*
 * Checks the reader of street-attribute packages, which gives length, direction, flags and speeds
 * for a QNode's segments. A StreetAttrNode collects ids and records, writes the packages and loads
 * a reader, whose answers are compared with the spec it was written from. Records are reached by
 * position with get, by id with find, or in order with next, and next skips some of the
 * adjustments the other two make. The remaining tests cover how segments are named per level and
 * version, speed rules, damaged input, failing allocations and records kept decoded.
 */
#include "mapdata/roads/GStreetAttrReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mapdata/StreetAttrFixture.h"
#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"

using namespace zcore;
using zgeo_fixtures::AttrRecordSpec;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_test::StreetAttrNode;

namespace {

const uint32_t kQ14 = qnr_make(1000, 2000, 14);

ElementId seg(uint32_t package, uint32_t index, uint32_t qnr = kQ14) { return {make_index_word(package, index), qnr}; }

// The heading is taken from the length so that records of different length tend to differ in it
// too; the modulus keeps it within 0 to 7, and length 350 gives 6.
AttrRecordSpec record(uint8_t direction, uint32_t length, uint16_t flags = 0) {
  AttrRecordSpec r;
  r.direction = direction;
  r.length = length;
  r.flags = flags;
  r.heading = static_cast<uint8_t>(length % 8);
  return r;
}

StreetAttrNode node(uint32_t qnr, int8_t version, uint32_t format_version = 40001) {
  StreetAttrNode n;
  n.spec.qnr = qnr;
  n.spec.version = version;
  n.spec.format_version = format_version;
  return n;
}

// Gives an empty list when the reader refuses, which cannot be confused with a loaded package
// whose ten counts are all zero.
std::vector<uint16_t> class_counts(const GStreetAttrReader& r) {
  uint16_t c[GStreetAttrReader::kClassCount];
  if (r.get_class_counts(c) != kOk) return {};
  return std::vector<uint16_t>(c, c + GStreetAttrReader::kClassCount);
}

}  // namespace

// Level-14 packages at versions 1 and 2 name their segments by class counts.
TEST(GStreetAttrReader, ImplicitSegmentsByClass) {
  for (int8_t version : {1, 2}) {
    StreetAttrNode n = node(kQ14, version);
    // With class counts in place of ids, a record's position decides its segment, so the segments
    // are added by ascending package and with indexes from 0 without gaps.
    n.add(seg(53, 0), record(3, 100)).add(seg(53, 1), record(1, 12)).add(seg(57, 0), record(2, 350));
    n.add(seg(57, 1), record(0, 0)).add(seg(57, 2), record(3, 300)).add(seg(62, 0), record(3, 12750));
    GStreetAttrReader r;
    ASSERT_EQ(n.load(r), kOk);
    EXPECT_EQ(r.segment_count(), 6u);
    // Packages 53 to 62 are classes 0 to 9: two segments in 53, three in 57 (class 4) and one in
    // 62 (class 9).
    EXPECT_EQ(class_counts(r), (std::vector<uint16_t>{2, 0, 0, 0, 3, 0, 0, 0, 0, 1}));
    for (uint32_t i = 0; i < 6; ++i) {
      GSegmentAttr a;
      ASSERT_EQ(r.get(i, a), kOk);
      EXPECT_EQ(a.id, n.spec.ids[i]);
      EXPECT_EQ(a.direction, n.spec.records[i].direction);
      EXPECT_EQ(a.length, n.spec.records[i].length);
      EXPECT_EQ(a.heading, n.spec.records[i].heading);
      // The record helper sets no end QNode, and such a record reads back with the QNode of the
      // package itself.
      EXPECT_EQ(a.end_qnr, kQ14);
      GSegmentAttr f;
      ASSERT_EQ(r.find(n.spec.ids[i], f), kOk);
      EXPECT_EQ(f.length, a.length);
    }
  }
}

// Every other package lists its segments: an 8-bit-escaped count before
// map format 50000, Elias gamma from there; the classes are counted over
// the segments of the QNode itself, except in level-14 packages from
// version 1 on.
TEST(GStreetAttrReader, ListedSegments) {
  const uint32_t q13 = qnr_make(500, 1000, 13);
  const uint32_t q12 = qnr_make(250, 500, 12);
  // Halving both coordinates gives the parent tile: 1000 / 2 = 500 and 2001 / 2 = 1000, which is
  // q13.
  const uint32_t child13 = qnr_make(1000, 2001, 14);  // inside q13
  // Segments inside the QNode are counted even when their own id is at a finer level, so child13
  // counts in q13, while the tile 2, 2 at level 14 does not. In the fourth case 53/7 belongs to
  // another QNode and package 32 lies outside 53 to 62, which leaves 54/2 as the one counted.
  const struct {
    uint32_t qnr;
    int8_t version;
    uint32_t format_version;
    std::vector<ElementId> ids;
    std::vector<uint16_t> counts;
  } cases[] = {
      {kQ14, -1, 40001, {seg(53, 0), seg(55, 4), seg(55, 9)}, {1, 0, 2, 0, 0, 0, 0, 0, 0, 0}},
      {kQ14, 0, 65535, {seg(53, 0), seg(55, 4)}, {1, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      {kQ14, 3, 50000, {seg(53, 0), seg(55, 4)}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {kQ14, -1, 49999, {seg(53, 7, kQ14 - 1), seg(32, 1), seg(54, 2)}, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {q13, 2, 40001, {seg(53, 0, q13), seg(53, 1, qnr_make(2, 2, 14)), seg(54, 3, child13)},
       {1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {q12, 1, 65535, {seg(56, 0, q12), seg(56, 1, q12)}, {0, 0, 0, 2, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    StreetAttrNode n = node(c.qnr, c.version, c.format_version);
    uint32_t length = 0;
    // Lengths grow by 50 per record, so the check of 50 * (i + 1) below shows that find reached
    // the right record and not just some record.
    for (const ElementId& id : c.ids) n.add(id, record(3, length += 50));
    GStreetAttrReader r;
    ASSERT_EQ(n.load(r), kOk) << c.qnr << " " << int(c.version);
    ASSERT_EQ(r.segment_count(), c.ids.size());
    EXPECT_EQ(class_counts(r), c.counts);
    for (uint32_t i = 0; i < c.ids.size(); ++i) {
      GSegmentAttr a;
      ASSERT_EQ(r.find(c.ids[i], a), kOk);
      EXPECT_EQ(a.length, 50 * (i + 1));
      EXPECT_EQ(a.end_qnr, c.qnr);
    }
  }
}

TEST(GStreetAttrReader, Version1MovesFlag40To100) {
  // Below version 2, bit 0x40 is cleared and 0x100 set, with the other bits kept: 0xC0 becomes
  // 0x80 | 0x100 = 0x180. From version 2 on the flags stay as stored.
  const struct {
    int8_t version;
    uint16_t stored;
    uint16_t reported;
  } cases[] = {
      {1, 0x40, 0x100}, {1, 0x41, 0x101}, {-1, 0xC0, 0x180}, {0, 0x40, 0x100},
      {2, 0x40, 0x40},  {3, 0x40, 0x40},  {1, 0x10, 0x10},
  };
  for (const auto& c : cases) {
    StreetAttrNode n = node(kQ14, c.version);
    n.add(seg(54, 0), record(3, 25, c.stored));
    GStreetAttrReader r;
    ASSERT_EQ(n.load(r), kOk);
    GSegmentAttr a;
    ASSERT_EQ(r.get(0, a), kOk);
    EXPECT_EQ(a.flags, c.reported) << int(c.version) << " " << c.stored;
    // The walk reports what is stored.
    ASSERT_EQ(r.next(a), kOk);
    // Calling get first did not move the walk, which still begins at record 0.
    EXPECT_EQ(a.flags, c.stored);
  }
}

TEST(GStreetAttrReader, AverageSpeedRules) {
  // With flag 2, speeds above 60 become 60, those from 41 to 60 become 40, and those below 30
  // become 30. Packages 57 and 58 also lower 31 to 39 to 30. Flag 8 gives 90 in packages 54 and 60
  // but changes nothing in 53. With both flags (10) in 54, a stored 50 gives 60, as if raised to
  // 90 first and limited afterwards. Package 62 gives 20 whatever is stored.
  const struct {
    uint32_t package;
    uint16_t flags;
    uint8_t stored;
    uint8_t reported;
  } cases[] = {
      {57, 0, 35, 30},  {57, 0, 31, 30},   {57, 0, 39, 30},  {57, 0, 40, 40},  {56, 0, 35, 35},
      {53, 2, 100, 60}, {53, 2, 50, 40},   {53, 2, 35, 35},  {53, 2, 20, 30},  {53, 2, 61, 60},
      {53, 2, 60, 40},  {53, 2, 41, 40},   {53, 2, 40, 40},  {53, 2, 30, 30},  {53, 2, 0, 30},
      {54, 8, 50, 90},  {53, 8, 50, 50},   {54, 10, 50, 60}, {60, 8, 120, 90}, {62, 0, 50, 20},
      {62, 2, 100, 20}, {62, 8, 0, 20},    {58, 2, 35, 30},  {53, 0, 100, 100}, {55, 0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GStreetAttrReader::average_speed_kmh(c.package, c.flags, c.stored), c.reported)
        << c.package << " " << c.flags << " " << int(c.stored);

  // The same through a loaded QNode, with its speed limits.
  StreetAttrNode n = node(kQ14, 2);
  n.speed_limits.emplace();
  n.average_speeds.emplace();
  // The last two arguments are the speed limit and then the average speed. Limits come back as
  // stored; the averages pass through the rules above, so 100 with flag 2 reads as 60.
  n.add(seg(53, 0), record(3, 50, 2), 120, 100).add(seg(53, 1), record(3, 50, 2), 50, 50);
  n.add(seg(53, 2), record(3, 50, 2), 50, 35).add(seg(53, 3), record(3, 50, 2), 30, 20);
  n.add(seg(57, 0), record(3, 50), 50, 35).add(seg(62, 0), record(3, 50), 0, 50);
  GStreetAttrReader r;
  ASSERT_EQ(n.load(r), kOk);
  const uint8_t averages[] = {60, 40, 35, 30, 30, GStreetAttrReader::kFerrySpeed};
  const uint8_t limits[] = {120, 50, 50, 30, 50, 0};
  for (uint32_t i = 0; i < 6; ++i) {
    GSegmentAttr a;
    ASSERT_EQ(r.get(i, a), kOk);
    EXPECT_EQ(a.average_speed, averages[i]) << i;
    EXPECT_EQ(a.speed_limit, limits[i]) << i;
  }
}

TEST(GStreetAttrReader, FerriesAt20WithFlag8000) {
  // The ferry speed does not depend on an average-speed package: without one, package 62 still
  // gives 20 while package 61 gives 0.
  for (bool with_speeds : {false, true}) {
    StreetAttrNode n = node(kQ14, 1);
    if (with_speeds) n.average_speeds.emplace();
    n.add(seg(61, 0), record(3, 50), 0, 40).add(seg(62, 0), record(3, 50, 0x10), 0, 70);
    n.add(seg(62, 1), record(3, 50), 0, 0);
    GStreetAttrReader r;
    ASSERT_EQ(n.load(r), kOk);
    for (uint32_t i = 1; i < 3; ++i) {
      GSegmentAttr a;
      ASSERT_EQ(r.get(i, a), kOk);
      EXPECT_EQ(a.average_speed, 20);
      EXPECT_TRUE(a.flags & kAttrFlagFerry);
    }
    GSegmentAttr a;
    ASSERT_EQ(r.get(0, a), kOk);
    EXPECT_FALSE(a.flags & kAttrFlagFerry);
    EXPECT_EQ(a.average_speed, with_speeds ? 40 : 0);
    // The walk flags ferries too.
    ASSERT_EQ(r.next(a), kOk);
    // The second step reaches 62/0, whose stored 0x10 must survive beside the ferry flag.
    ASSERT_EQ(r.next(a), kOk);
    EXPECT_EQ(a.flags, 0x10 | kAttrFlagFerry);
  }
}

TEST(GStreetAttrReader, NoSpeedLimitPackageGivesZero) {
  StreetAttrNode n = node(kQ14, 2);
  // Only the averages are written, so they have to arrive unchanged while the limit falls back to
  // 0.
  n.average_speeds.emplace();
  n.add(seg(53, 0), record(3, 50), 0, 80).add(seg(54, 0), record(3, 50), 0, 70);
  GStreetAttrReader r;
  ASSERT_EQ(n.load(r), kOk);
  for (uint32_t i = 0; i < 2; ++i) {
    GSegmentAttr a;
    ASSERT_EQ(r.get(i, a), kOk);
    EXPECT_EQ(a.speed_limit, 0);
    EXPECT_EQ(a.average_speed, i == 0 ? 80 : 70);
  }
}

TEST(GStreetAttrReader, WalkFindAndMisses) {
  StreetAttrNode n = node(kQ14, -1);
  n.speed_limits.emplace();
  n.add(seg(53, 4), record(1, 100), 50).add(seg(53, 9), record(2, 200), 60).add(seg(55, 0), record(3, 300), 70);
  GStreetAttrReader r;
  GSegmentAttr a;
  // Before a load every way of asking gives 1, and the class counts are refused.
  EXPECT_EQ(r.get(0, a), 1u);
  EXPECT_EQ(r.find(seg(53, 4), a), 1u);
  EXPECT_EQ(r.next(a), 1u);
  EXPECT_EQ(class_counts(r), std::vector<uint16_t>{});
  ASSERT_EQ(n.load(r), kOk);

  for (int pass = 0; pass < 2; ++pass) {
    for (uint32_t i = 0; i < 3; ++i) {
      ASSERT_EQ(r.next(a), kOk);
      EXPECT_EQ(a.id, n.spec.ids[i]);
      EXPECT_EQ(a.length, 100 * (i + 1));
      EXPECT_EQ(a.speed_limit, 0);  // the walk reads no speeds
    }
    // Past the last record the walk reports 1 and does not start over by itself.
    EXPECT_EQ(r.next(a), 1u);
    ASSERT_EQ(n.load(r), kOk);  // a new load walks again
  }

  EXPECT_EQ(r.get(3, a), 1u);
  // The listed indexes have gaps, so 53/5 lies between two present segments without being one.
  EXPECT_EQ(r.find(seg(53, 5), a), 1u);
  EXPECT_EQ(r.find(seg(53, 4, kQ14 + 1), a), 1u);
  // Direction and graph-level bits are not part of the segment.
  ASSERT_EQ(r.find({seg(53, 9).index_word | 0xE00000, kQ14}, a), kOk);
  EXPECT_EQ(a.id, seg(53, 9));
  EXPECT_EQ(a.speed_limit, 60);
  // Unloading brings back the state before the load, where even position 0 gives 1.
  r.unload();
  EXPECT_EQ(r.get(0, a), 1u);
}

// Packages of 8 KiB and more note record offsets in 32 bits.
TEST(GStreetAttrReader, LargePackage) {
  StreetAttrNode n = node(kQ14, 2);
  n.average_speeds.emplace();
  for (uint32_t i = 0; i < 4000; ++i) {
    // Indexes stay below 4000, so the mask of 13 bits leaves them whole and the flags differ from
    // record to record.
    AttrRecordSpec rec = record(static_cast<uint8_t>(i % 4), 50 * (i % 200), static_cast<uint16_t>(i & 0x1FFF));
    rec.end_qnr = qnr_make(i, 7, 10);
    n.add(seg(54, i), rec, 0, i % 120);
  }
  // Set before bytes() writes the package, and repeated in the load call below: the two have to
  // agree for the records to be read in the layout they were written in.
  n.spec.version = 3;
  GStreetAttrReader r;
  const StreetAttrBytes& b = n.bytes();
  // Guards the purpose of the test: if the package ever fell below the threshold, the wide offsets
  // would no longer be exercised.
  ASSERT_GE(b.attributes.size, GStreetAttrReader::kWideOffsetBytes);
  ASSERT_EQ(r.load(kQ14, b, 3, 40001), kOk);
  // The first two, a middle and the last record: a wrong offset width would show in the later
  // ones.
  for (uint32_t i : {0u, 1u, 2000u, 3999u}) {
    GSegmentAttr a;
    ASSERT_EQ(r.get(i, a), kOk);
    EXPECT_EQ(a.id, n.spec.ids[i]);
    EXPECT_EQ(a.length, n.spec.records[i].length);
    EXPECT_EQ(a.end_qnr, n.spec.records[i].end_qnr);
    EXPECT_EQ(a.flags, n.spec.records[i].flags);
  }
}

TEST(GStreetAttrReader, CutPackagesFail) {
  // One package of each layout, since level 14 at version 2 stores class counts and level 13
  // stores a list. Each is cut at every length short of the whole.
  StreetAttrNode implicit = node(kQ14, 2);
  implicit.add(seg(53, 0), record(1, 100, 3)).add(seg(56, 0), record(2, 350));
  StreetAttrNode listed = node(qnr_make(9, 9, 13), 0);
  listed.add(seg(53, 0, qnr_make(9, 9, 13)), record(1, 100, 3)).add(seg(56, 0, qnr_make(18, 18, 14)), record(2, 350));
  for (StreetAttrNode* n : {&implicit, &listed}) {
    const Bytes whole = zgeo_fixtures::write_attr_package(n->spec);
    for (size_t size = 0; size < whole.size(); ++size) {
      GuardedBytes cut(whole.data(), size);
      GStreetAttrReader r;
      StreetAttrBytes b;
      b.attributes = {cut.data(), static_cast<uint32_t>(size)};
      EXPECT_EQ(r.load(n->spec.qnr, b, n->spec.version, n->spec.format_version), kCorruptRecord) << size;
      EXPECT_FALSE(r.is_loaded());
    }
  }
}

TEST(GStreetAttrReader, CountsBeyondWhatFitsFail) {
  // A class count above 65535 does not fit the 16-bit class counts, even
  // when the package holds its records (13 zero bits each at version 1).
  BitWriter big;
  // The 5-bit field is the Rice parameter, 16, used for the ten class counts that follow. 65536
  // then has quotient 1 and remainder 0, while 65535 further down still has quotient 0.
  big.write_bits(16, 5);
  big.write_rice(65536, 16);
  for (int c = 1; c < 10; ++c) big.write_rice(0, 16);
  big.write_run(false, 65536ull * 13);
  // A listed count larger than the bits that follow.
  BitWriter many;
  many.write_count8(5000);
  many.write_bits(0, 8);  // an empty segment-id list
  // 100 bits cannot hold 5000 records, so the count has to be refused against what is left.
  many.write_run(false, 100);
  const struct {
    const char* what;
    Bytes bytes;
    int8_t version;
  } cases[] = {{"class count", big.bytes(), 1}, {"listed count", many.bytes(), -1}};
  for (const auto& c : cases) {
    GuardedBytes b(c.bytes);
    GStreetAttrReader r;
    StreetAttrBytes in;
    in.attributes = {b.data(), static_cast<uint32_t>(b.size())};
    EXPECT_EQ(r.load(kQ14, in, c.version, 40001), kCorruptRecord) << c.what;
  }
  // 65535 fits.
  BitWriter ok;
  ok.write_bits(16, 5);
  ok.write_rice(65535, 16);
  for (int c = 1; c < 10; ++c) ok.write_rice(0, 16);
  // The largest count that fits, with all its records present, so that the refusal above is shown
  // to come from the count alone.
  ok.write_run(false, 65535ull * 13);
  GuardedBytes b(ok.bytes());
  GStreetAttrReader r;
  StreetAttrBytes in;
  in.attributes = {b.data(), static_cast<uint32_t>(b.size())};
  ASSERT_EQ(r.load(kQ14, in, 1, 40001), kOk);
  EXPECT_EQ(class_counts(r)[0], 65535);
}

TEST(GStreetAttrReader, BadSpeedPackageFailsTheLoad) {
  StreetAttrNode n = node(kQ14, 2);
  n.add(seg(53, 0), record(3, 50)).add(seg(53, 1), record(3, 50));
  const StreetAttrBytes good = n.bytes();
  // The speed list holds just 50, while the two segments refer to entries 0 and 1; the second one
  // names no speed.
  const Bytes bad = zgeo_fixtures::write_speed_package_raw({50}, 6, {0, 1}, 1);
  GuardedBytes guarded(bad);
  // One speed package is spoiled per pass and the other left absent, so each is shown to fail the
  // load on its own.
  for (bool limits : {true, false}) {
    StreetAttrBytes b = good;
    (limits ? b.speed_limits : b.average_speeds) = StreetAttrNode::view(guarded);
    GStreetAttrReader r;
    EXPECT_EQ(r.load(kQ14, b, 2, 40001), kCorruptRecord);
  }
  GStreetAttrReader r;
  EXPECT_EQ(r.load(kQ14, StreetAttrBytes{}, 2, 40001), kInvalidArgument);
}

TEST(GStreetAttrReader, AllocationFailureGives1) {
  StreetAttrNode n = node(kQ14, 2);
  n.average_speeds.emplace();
  n.add(seg(53, 0), record(3, 50), 0, 30).add(seg(53, 1), record(3, 50), 0, 40);
  // The packages are written before any failure is armed, so the failing allocation falls into the
  // load.
  const StreetAttrBytes b = n.bytes();
  // Each of the first three allocations is needed: losing any one fails the load with 1 and leaves
  // the reader unloaded.
  for (uint64_t nth = 0; nth < 3; ++nth) {
    GStreetAttrReader r;
    ScopedAllocFailure fail(nth, 1);
    EXPECT_EQ(r.load(kQ14, b, 2, 40001), 1u) << nth;
    EXPECT_FALSE(r.is_loaded());
  }
  GStreetAttrReader r;
  EXPECT_EQ(r.load(kQ14, b, 2, 40001), kOk);
}

// Records decoded once and kept read exactly as records decoded on each
// call: speeds adjusted, the version-1 flag move, ferries; a reload starts
// without them, and a kept copy that cannot be allocated changes nothing.
TEST(GStreetAttrReader, KeptRecordsReadAsDecoded) {
  // Compares field by field, with eight lane pairs and four lane flags. A field added to the part
  // has to be added here, or a difference in it would go unnoticed.
  const auto same = [](const GSegmentAttrPart& a, const GSegmentAttrPart& b) {
    return a.id == b.id && a.direction == b.direction && a.coarser == b.coarser && a.end_qnr == b.end_qnr &&
           a.heading == b.heading && a.length == b.length && a.access == b.access && a.flags == b.flags &&
           a.speed_limit == b.speed_limit && a.average_speed == b.average_speed && a.lane_count == b.lane_count &&
           std::equal(a.lane_pairs, a.lane_pairs + 8, b.lane_pairs) &&
           std::equal(a.lane_flags, a.lane_flags + 4, b.lane_flags);
  };
  for (int8_t version : {1, 3}) {
    SCOPED_TRACE(testing::Message() << "version " << int{version});
    StreetAttrNode n = node(kQ14, version);
    n.speed_limits.emplace();
    n.average_speeds.emplace();
    for (uint32_t i = 0; i < 300; ++i) {
      // The narrower mask below version 2 still includes 0x40, so the flag move takes place: i = 2
      // gives 74 = 0x4A, read back as 0x10A.
      const uint16_t flags = static_cast<uint16_t>((i * 37) & (version < 2 ? 0xFF : 0x1FFF));
      const AttrRecordSpec rec = record(static_cast<uint8_t>(i % 4), 50 * (i % 200), flags);
      const uint32_t limits[] = {0, 30, 50, 70};
      // The first 200 segments are 55/0 to 55/199 and the other 100 are 62/0 to 62/99, so ferries
      // are among the kept records.
      n.add(seg(i < 200 ? 55 : 62, i < 200 ? i : i - 200), rec, limits[i % 4], i % 120);
    }
    GStreetAttrReader r;
    ASSERT_EQ(n.load(r), kOk);
    std::vector<GSegmentAttrPart> decoded(r.segment_count());
    // This baseline must be taken before keep_decoded, while get still decodes on each call.
    for (uint32_t i = 0; i < r.segment_count(); ++i) ASSERT_EQ(r.get(i, decoded[i]), kOk);
    {
      ScopedAllocFailure fail(0, 1);
      // A failed attempt leaves the reader loaded, and the next attempt may succeed.
      EXPECT_FALSE(r.keep_decoded());
    }
    ASSERT_TRUE(r.keep_decoded());
    for (uint32_t i = 0; i < r.segment_count(); ++i) {
      GSegmentAttr a, f;
      ASSERT_EQ(r.get(i, a), kOk);
      ASSERT_EQ(r.find({n.spec.ids[i].index_word | kDirectionBit, n.spec.ids[i].qnr}, f), kOk);
      EXPECT_TRUE(same(a, decoded[i])) << i;
      EXPECT_TRUE(same(f, decoded[i])) << i;
    }
    GSegmentAttr a;
    EXPECT_EQ(r.get(r.segment_count(), a), 1u);
    // 55 ends at index 199 and position 200 belongs to 62/0, so a search that ran on past its
    // class would wrongly find a record here.
    EXPECT_EQ(r.find(seg(55, 200), a), 1u);
    r.unload();
    EXPECT_EQ(r.get(0, a), 1u);
    // With nothing loaded there is nothing to keep.
    EXPECT_FALSE(r.keep_decoded());
  }
}
