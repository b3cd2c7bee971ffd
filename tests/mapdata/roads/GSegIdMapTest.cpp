/*
 * Checks the table that joins a QNode's segments at their junctions, loaded from a link package
 * and, for the QNode's own segments, a street-attribute package. A LinkNode describes both
 * packages, writes them and holds the bytes while a test asks the map for links, through paths and
 * local indexes. Local indexes number the own segments first and go on with the foreign ones, and
 * junction entries name a segment by that index. Further tests feed truncated packages, bit
 * streams on both sides of the count limits, and failing allocations.
 */
#include "mapdata/roads/GSegIdMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "mapdata/StreetAttrFixture.h"
#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/SegmentIdWriter.h"

using namespace zcore;
using zgeo_fixtures::AttrRecordSpec;
using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::JunctionSpec;
using zgeo_fixtures::LinkPackageSpec;
using zgeo_fixtures::PathSpec;
using zgeo_test::StreetAttrNode;

namespace {

const uint32_t kQ = qnr_make(3000, 4000, 14);

ElementId seg(uint32_t package, uint32_t index, uint32_t qnr = kQ) { return {make_index_word(package, index), qnr}; }

// Own segments A, B, C (local 0 to 2), foreign F (local 3):
//
//        F            J0 joins A's end with the starts of B and C;
//   J1 ──── A ──── J0 ──── B ──── J2      J1 joins A's start and F's end;
//                  │                      J2 holds B's end alone.
//                  C
const ElementId kA = seg(53, 0), kB = seg(53, 1), kC = seg(54, 0), kF = seg(55, 3, kQ + 1);

// The map is loaded from views of link_bytes and of the bytes in attrs, so a LinkNode has to
// outlive the use of a map loaded from it.
struct LinkNode {
  StreetAttrNode attrs;
  LinkPackageSpec links;
  std::unique_ptr<GuardedBytes> link_bytes;

  LinkNode() {
    attrs.spec.qnr = kQ;
    attrs.spec.version = 2;
    AttrRecordSpec a;
    a.length = 300;
    a.direction = 1;
    attrs.add(kA, a).add(kB).add(kC);
    // F gets local index 3 because the three own segments in attrs take 0 to 2; adding an own
    // segment would shift it and every entry below that names it.
    links.foreign = {kF};
    // An entry is a local index and whether the segment's end, rather than its start, lies at the
    // junction: {0, true} is the end of A, {1, false} the start of B.
    JunctionSpec j0{{{0, true}, {1, false}, {2, false}}, {}};
    j0.paths.push_back(PathSpec{{{0, true}, {2, false}}, 125});
    PathSpec longest;
    // Fills a path to the limit, cycling through the four local indexes and alternating start and
    // end. The last entry, i = 31, gives 31 % 4 = 3 and an odd i, so it is the end of F.
    for (uint32_t i = 0; i < ThroughPath::kMaxEntries; ++i) longest.entries.push_back({i % 4, i % 2 == 1});
    longest.length = 12750;
    j0.paths.push_back(longest);
    links.junctions = {j0, JunctionSpec{{{0, false}, {3, true}}, {}}, JunctionSpec{{{1, true}}, {}}};
  }

  Status load(GSegIdMap& map) {
    link_bytes = std::make_unique<GuardedBytes>(zgeo_fixtures::write_link_package(links));
    return map.load(kQ, StreetAttrNode::view(*link_bytes), attrs.bytes(), attrs.spec.version,
                    attrs.spec.format_version);
  }
};

std::vector<std::pair<ElementId, int>> links_of(const GSegmentAttr& a) {
  // Reads link_count entries and no more, so a result without links gives an empty list even where
  // links is null.
  std::vector<std::pair<ElementId, int>> out;
  for (uint32_t i = 0; i < a.link_count; ++i) out.push_back({a.links[i].segment, a.links[i].end});
  return out;
}

// A link package without attribute package; the bytes live while b does.
Status load_raw(GSegIdMap& map, const GuardedBytes& b) {
  return map.load(kQ, StreetAttrNode::view(b), StreetAttrBytes{}, 2, 40001);
}

}  // namespace

TEST(GSegIdMap, ThreeEntryJunctionGivesTwoLinks) {
  LinkNode n;
  GSegIdMap map;
  ASSERT_EQ(n.load(map), kOk);
  EXPECT_EQ(map.junction_count(), 3u);
  EXPECT_EQ(map.foreign_count(), 1u);
  GSegmentAttr a;
  // J0 holds three entries; the one asked for, A's end, is left out and the other two come back in
  // junction order.
  ASSERT_EQ(map.get_links(kA, 1, a, false), kOk);
  EXPECT_EQ(links_of(a), (std::vector<std::pair<ElementId, int>>{{kB, 0}, {kC, 0}}));
  // An own segment's attributes come with its links.
  EXPECT_EQ(a.id, kA);
  EXPECT_EQ(a.length, 300u);
  EXPECT_EQ(a.direction, 1);
  EXPECT_EQ(a.path_count, 0u);
}

TEST(GSegIdMap, LinksAtEitherEnd) {
  LinkNode n;
  GSegIdMap map;
  ASSERT_EQ(n.load(map), kOk);
  // Status kOk with no links means the segment is alone at a junction, while 1 means that no
  // junction holds that end or the segment is unknown.
  const struct {
    ElementId id;
    uint32_t end;
    Status status;
    std::vector<std::pair<ElementId, int>> links;
  } cases[] = {
      {kA, 0, kOk, {{kF, 1}}},
      {kF, 1, kOk, {{kA, 0}}},
      {kB, 0, kOk, {{kA, 1}, {kC, 0}}},
      {kB, 1, kOk, {}},   // alone at its junction
      {kC, 1, 1, {}},     // no junction at C's end
      {kF, 0, 1, {}},
      {seg(53, 7), 0, 1, {}},
      {{kA.index_word | kDirectionBit | 0x200000, kQ}, 1, kOk, {{kB, 0}, {kC, 0}}},
  };
  for (const auto& c : cases) {
    // A fresh result for each case, so links of an earlier case cannot hide a call that fills in
    // nothing.
    GSegmentAttr a;
    EXPECT_EQ(map.get_links(c.id, c.end, a, true), c.status) << c.id.index_word << " " << c.end;
    EXPECT_EQ(links_of(a), c.links) << c.id.index_word << " " << c.end;
  }
  // A foreign segment has no attributes here.
  GSegmentAttr a;
  ASSERT_EQ(map.get_links(kF, 1, a, false), kOk);
  EXPECT_EQ(a.id, ElementId{});
}

TEST(GSegIdMap, ThroughPaths) {
  LinkNode n;
  GSegIdMap map;
  ASSERT_EQ(n.load(map), kOk);
  GSegmentAttr a;
  ASSERT_EQ(map.get_links(kA, 1, a, true), kOk);
  ASSERT_EQ(a.path_count, 2u);
  EXPECT_EQ(a.paths[0].count, 2);
  // A path lists its own starting entry first, unlike the links, which leave out the segment asked
  // for.
  EXPECT_EQ(a.paths[0].entries[0].segment, kA);
  EXPECT_EQ(a.paths[0].entries[0].end, 1);
  EXPECT_EQ(a.paths[0].entries[1].segment, kC);
  EXPECT_EQ(a.paths[0].length, 125u);
  EXPECT_EQ(a.paths[1].count, ThroughPath::kMaxEntries);
  EXPECT_EQ(a.paths[1].entries[31].segment, kF);
  EXPECT_EQ(a.paths[1].entries[31].end, 1);
  EXPECT_EQ(a.paths[1].length, 12750u);
  // Asking again replaces links and paths; without paths there are none.
  ASSERT_EQ(map.get_links(kA, 1, a, false), kOk);
  EXPECT_EQ(a.path_count, 0u);
  EXPECT_EQ(a.link_count, 2u);
  a.free_links();
  EXPECT_EQ(a.links, nullptr);
  EXPECT_EQ(a.link_count, 0u);
}

TEST(GSegIdMap, SegmentAtLocalIndex) {
  LinkNode n;
  GSegIdMap map;
  EXPECT_EQ(map.segment_at(0), ElementId{});
  ASSERT_EQ(n.load(map), kOk);
  // Four local segments exist, so 4 and 5 are past the end and give the empty id, as does index 0
  // before a load.
  const ElementId expected[] = {kA, kB, kC, kF, {}, {}};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(map.segment_at(i), expected[i]) << i;
  EXPECT_EQ(map.segment_at(0xFFFFFFFFu), ElementId{});
  uint16_t counts[10];
  ASSERT_EQ(map.attributes().get_class_counts(counts), kOk);
  // The class is the package number less 53: A and B count in class 0, C in class 1. F is foreign
  // and is not counted, although it has a local index.
  EXPECT_EQ(counts[0], 2);
  EXPECT_EQ(counts[1], 1);
  map.clear();
  EXPECT_FALSE(map.is_loaded());
  GSegmentAttr a;
  EXPECT_EQ(map.get_links(kA, 1, a, false), 1u);
}

// Entries whose index names no segment are neither table entries nor links;
// without an attribute package every local index is foreign.
TEST(GSegIdMap, IndexesNamingNoSegment) {
  LinkPackageSpec spec;
  spec.foreign = {kA, kB};
  // Two foreign segments take local indexes 0 and 1, but the junction also stores 9, which needs
  // four bits. The entry is readable and still names nothing, so B's start remains as the one link
  // of A's end.
  spec.index_width = 4;
  spec.junctions = {JunctionSpec{{{0, true}, {9, false}, {1, false}}, {}}};
  GSegIdMap map;
  const GuardedBytes b(zgeo_fixtures::write_link_package(spec));
  ASSERT_EQ(load_raw(map, b), kOk);
  EXPECT_EQ(map.attributes().segment_count(), 0u);
  GSegmentAttr a;
  ASSERT_EQ(map.get_links(kA, 1, a, false), kOk);
  EXPECT_EQ(links_of(a), (std::vector<std::pair<ElementId, int>>{{kB, 0}}));
}

TEST(GSegIdMap, CutPackagesFail) {
  LinkNode n;
  const Bytes whole = zgeo_fixtures::write_link_package(n.links);
  // Tries each proper prefix, from no bytes up to one byte short of the whole, so a cut falls in
  // every part of the package.
  for (size_t size = 0; size < whole.size(); ++size) {
    GuardedBytes cut(whole.data(), size);
    GSegIdMap map;
    EXPECT_EQ(map.load(kQ, {cut.data(), static_cast<uint32_t>(size)}, n.attrs.bytes(), 2, 40001), kCorruptRecord)
        << size;
    EXPECT_FALSE(map.is_loaded());
  }
  GSegIdMap map;
  // A missing link package is an argument error, whereas the zero-length buffer in the loop above
  // counts as a corrupt record.
  EXPECT_EQ(map.load(kQ, PackageBytes{}, n.attrs.bytes(), 2, 40001), kInvalidArgument);
}

// Counts beyond what the table holds are refused, not wrapped.
TEST(GSegIdMap, CountsBeyondWhatFitsFail) {
  // Writes a package with one foreign segment, then count junctions of one all-zero entry each: a
  // start bit and a local index of width bits, both 0. With path_entries set, each junction also
  // has one path of that many zero entries and a 5-bit length.
  auto junctions = [](uint32_t count, uint32_t width, uint32_t path_entries) {
    BitWriter w;
    w.write_count8(1);
    zgeo_fixtures::write_segment_ids(w, {kA});
    w.write_gamma(width);
    w.write_count8(count);
    for (uint32_t j = 0; j < count; ++j) {
      w.write_gamma(1);
      w.write_run(false, 1 + width);
      // Elias gamma has no code for 0, so the path count is stored plus one: 1 stands for no path,
      // 2 for one.
      w.write_gamma(path_entries ? 2 : 1);
      if (path_entries) {
        w.write_gamma(path_entries);
        w.write_run(false, path_entries * (1 + width));
        w.write_bits(0, 5);
      }
    }
    return w.bytes();
  };
  // Writes a package of foreign segments without junctions. Loaded without attributes, its count
  // is also the number of local segments, which may reach 32767.
  auto foreign = [](uint32_t count) {
    BitWriter w;
    w.write_count8(count);
    std::vector<ElementId> ids;
    for (uint32_t i = 0; i < count; ++i) ids.push_back(seg(60, i, kQ + 1));
    zgeo_fixtures::write_segment_ids(w, ids);
    w.write_gamma(15);
    w.write_count8(0);
    return w.bytes();
  };
  const struct {
    const char* what;
    Bytes bytes;
    Status status;
  } cases[] = {
      {"65535 junctions", junctions(65535, 1, 0), kOk},
      {"65536 junctions", junctions(65536, 1, 0), kCorruptRecord},
      {"32 path entries", junctions(1, 1, 32), kOk},
      {"33 path entries", junctions(1, 1, 33), kCorruptRecord},
      {"index width 32", junctions(1, 32, 0), kOk},
      {"index width 33", junctions(1, 33, 0), kCorruptRecord},
      {"32767 local segments", foreign(32767), kOk},
      {"32768 local segments", foreign(32768), kCorruptRecord},
  };
  for (const auto& c : cases) {
    GSegIdMap map;
    const GuardedBytes b(c.bytes);
    EXPECT_EQ(load_raw(map, b), c.status) << c.what;
  }
}

TEST(GSegIdMap, AllocationFailures) {
  LinkNode n;
  uint32_t failed = 0;
  // Fails one allocation per pass, counted from 0. A pass with kOk is skipped: either the
  // attribute reader took the failure, which the load tolerates, or fewer allocations were made
  // than nth.
  for (uint64_t nth = 0; nth < 8; ++nth) {
    GSegIdMap map;
    Status s;
    {
      ScopedAllocFailure fail(nth, 1);
      s = n.load(map);
    }
    // The attribute reader's own failure is not the table's.
    if (s == kOk) continue;
    ++failed;
    EXPECT_EQ(s, 1u) << nth;
    EXPECT_FALSE(map.is_loaded());
  }
  // Without this check the loop could skip every pass and prove nothing.
  EXPECT_GT(failed, 0u);
  GSegIdMap map;
  ASSERT_EQ(n.load(map), kOk);
  GSegmentAttr a;
  {
    ScopedAllocFailure fail(0, 1);
    EXPECT_EQ(map.get_links(kA, 1, a, true), kOutOfMemory);
  }
  {
    // The first allocation succeeds here and the second fails, so the links obtained by then must
    // be given up rather than returned half complete.
    ScopedAllocFailure fail(1, 1);
    EXPECT_EQ(map.get_links(kA, 1, a, true), kOutOfMemory);
    EXPECT_EQ(a.link_count, 0u);
    EXPECT_EQ(a.links, nullptr);
  }
}
