/*
 * Checks the country quadtree reader against bit streams, some spelled out by hand and others
 * produced by the fixture writer. A CountryTreeSpec describes the wanted tree,
 * CountryQuadtreeWriter turns it into bytes for a root tile, and CountryQuadtree::read takes those
 * bytes with the same tile number, which the stream does not hold. Results are then compared
 * through lookups at tile centres and corners, through the leaf walk and through node counts.
 * Streams that are cut short, too large or hit by a failed allocation must leave a single unknown
 * root, never part of a tree.
 */
#include "mapdata/countries/CountryQuadtree.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "fixtures/CountryQuadtreeWriter.h"
#include "support/AssertionCapture.h"
#include "support/BitString.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::CountryQuadtreeWriter;
using zgeo_fixtures::CountryTreeSpec;
using zgeo_test::bytes_from_bits;

namespace {

CountryTreeSpec leaf(uint32_t country) { return CountryTreeSpec::leaf(country); }

// A tile's centre and its south-west corner.
PackedGeoCoordinate centre_of(uint32_t qnr) {
  PackedGeoCoordinate c;
  qnr_center(qnr, c);
  return c;
}
// The corner lies on the tile's left and bottom edges, where a lookup has to choose between
// neighbouring tiles. It catches edge mistakes that a centre cannot show.
PackedGeoCoordinate corner_of(uint32_t qnr) {
  QnrTile tile;
  tile.set_qnr(qnr);
  return {tile.left, tile.bottom};
}

// Gives the low n bits of value, lowest bit first, the order in which the stream stores them. For
// 73, with bits 0, 3 and 6 set, the text is "10010010".
std::string bit_text(uint32_t value, uint32_t n) {
  std::string s;
  for (uint32_t i = 0; i < n; ++i) s += ((value >> i) & 1) ? '1' : '0';
  return s;
}

// A tree and the tile its root covers. The tile's level fixes how deep the tree may go, so the
// same spec can be valid for one qnr and refused for another.
struct TreeCase {
  const char* what;
  uint32_t qnr;
  CountryTreeSpec spec;
};

// Trees that cover the edges of the format: a lone leaf, stored values from 245 up, deep painting,
// the world as root, and quarters at level 16.
std::vector<TreeCase> tree_cases() {
  const uint32_t q6 = qnr_make(33, 40, 6);
  const uint32_t q14 = qnr_make(8000, 12000, 14);
  const uint32_t q15 = qnr_make(20000, 30000, 15);
  std::vector<TreeCase> cases;
  cases.push_back({"one country", q6, leaf(57)});
  cases.push_back({"unknown leaf", q6, leaf(245)});
  cases.push_back({"byte 255", q6, leaf(255)});
  cases.push_back({"four quarters", q6, CountryTreeSpec::split(leaf(0), leaf(73), leaf(104), leaf(244))});
  CountryTreeSpec painted = leaf(73);
  // Each level down doubles x and y, so a level-6 tile scales by 4 to level 8, by 64 to level 12
  // and by 512 to level 15. The added offsets stay below those factors, which keeps each painted
  // tile inside q6.
  painted.paint(q6, qnr_make(33 * 4 + 1, 40 * 4 + 3, 8), 104)
      .paint(q6, qnr_make(33 * 64 + 17, 40 * 64 + 5, 12), 19)
      .paint(q6, qnr_make(33 * 512 + 100, 40 * 512 + 300, 15), 131);
  cases.push_back({"painted down to level 15", q6, painted});
  cases.push_back({"whole world", 1, CountryTreeSpec::split(leaf(1), leaf(2), leaf(3), leaf(4))});
  // A split at level 15: its quarters lie at depth 16 and hold no bits.
  cases.push_back({"split at level 15", q15, CountryTreeSpec::split(leaf(245), leaf(245), leaf(245), leaf(245))});
  // Painting one quarter splits the root into four level-15 children, and only then does
  // children[1] exist to be replaced. The order of these two steps matters.
  CountryTreeSpec deep = leaf(245);
  deep.paint(q14, CountryQuadtree::child_qnr(q14, 2), 9);
  deep.children[1] = CountryTreeSpec::split(leaf(245), leaf(245), leaf(245), leaf(245));
  cases.push_back({"level 14 with level-16 quarters", q14, deep});
  return cases;
}

// Callback for for_each_leaf; context must point to a map from qnr to stored value. A tile
// reported twice would overwrite its first entry, so the map alone does not reveal duplicates.
void collect_leaf(void* context, uint32_t qnr, uint32_t value) {
  (*static_cast<std::map<uint32_t, uint32_t>*>(context))[qnr] = value;
}

}  // namespace

TEST(CountryQuadtree, LayoutBitByBit) {
  // Root of level 14: inner; child 0 a leaf of 73, child 1 inner with four
  // leaves 1 to 4 (depth 16: no bits), child 2 a leaf of 104, child 3 of 255.
  const uint32_t qnr = qnr_make(100, 200, 14);
  // A 0 bit marks a split and a 1 bit a leaf followed by its 8-bit value, with children written
  // depth first in the order 0 to 3. That makes 1 + 9 + 1 + 9 + 9 = 29 bits here.
  const std::string bits = "0" + ("1" + bit_text(73, 8)) + "0" + ("1" + bit_text(104, 8)) + ("1" + bit_text(255, 8));
  // The split at depth 15 has four quarters at depth 16, read as nothing.
  const Bytes data = bytes_from_bits(bits);
  CountryQuadtree tree;
  ASSERT_EQ(tree.read(data.data(), data.size(), qnr), kOk);
  EXPECT_EQ(tree.qnr(), qnr);
  // The root, its four children and the four level-16 quarters under child 1. The quarters count
  // as nodes although the stream has no bits for them.
  EXPECT_EQ(tree.node_count(), 1u + 4 + 4);
  EXPECT_EQ(tree.root().value, CountryQuadtree::kInner);
  EXPECT_EQ(tree.root().depth, 14);
  const CountryQuadtree::Node* split = tree.child(tree.root(), 1);
  ASSERT_NE(split, nullptr);
  EXPECT_TRUE(split->inner());
  EXPECT_EQ(split->depth, 15);
  EXPECT_EQ(tree.child(*split, 3)->depth, 16);
  EXPECT_EQ(tree.child(*split, 3)->value, kUnknownCountry);
  EXPECT_EQ(tree.lookup(centre_of(CountryQuadtree::child_qnr(qnr, 0))), 73u);
  // The centre of child 1 falls into one of its level-16 quarters, which are unknown because no
  // value can be stored for them.
  EXPECT_EQ(tree.lookup(centre_of(CountryQuadtree::child_qnr(qnr, 1))), kUnknownCountry);
  EXPECT_EQ(tree.lookup(centre_of(CountryQuadtree::child_qnr(qnr, 2))), 104u);
  EXPECT_EQ(tree.lookup(centre_of(CountryQuadtree::child_qnr(qnr, 3))), kUnknownCountry);  // byte 255
  // Leaves come with their tiles; those at level 16 have no qnr.
  std::map<uint32_t, uint32_t> leaves;
  tree.for_each_leaf(collect_leaf, &leaves);
  // The leaf walk hands out the stored byte, so child 3 appears as 255 here while the lookup above
  // answers unknown.
  EXPECT_EQ(leaves, (std::map<uint32_t, uint32_t>{{CountryQuadtree::child_qnr(qnr, 0), 73},
                                                  {CountryQuadtree::child_qnr(qnr, 2), 104},
                                                  {CountryQuadtree::child_qnr(qnr, 3), 255}}));
  // The writer spells the same stream.
  const CountryTreeSpec spec = CountryTreeSpec::split(
      leaf(73), CountryTreeSpec::split(leaf(245), leaf(245), leaf(245), leaf(245)), leaf(104), leaf(255));
  EXPECT_EQ(CountryQuadtreeWriter::write(spec, qnr), data);
}

// Compares the whole structure first and then the answers, so an error in lookup shows up even
// when the tree itself was read correctly.
TEST(CountryQuadtree, WrittenTreesReadBack) {
  for (const TreeCase& c : tree_cases()) {
    SCOPED_TRACE(c.what);
    const Bytes data = CountryQuadtreeWriter::write(c.spec, c.qnr);
    CountryQuadtree tree;
    ASSERT_EQ(tree.read(data.data(), data.size(), c.qnr), kOk);
    EXPECT_EQ(CountryTreeSpec::of(tree), c.spec);
    // Leaves: every tile the tree names answers the written country there.
    std::map<uint32_t, uint32_t> leaves;
    tree.for_each_leaf(collect_leaf, &leaves);
    for (const auto& [qnr, value] : leaves) {
      SCOPED_TRACE(qnr);
      // Values from 245 up all answer 245, while the map still holds the byte as stored.
      EXPECT_EQ(value < 245 ? value : 245, tree.lookup(centre_of(qnr)));
      // The spec's own country_at gives the expected answer, so reader and fixture must agree on
      // which tile owns an edge.
      EXPECT_EQ(tree.lookup(corner_of(qnr)), c.spec.country_at(c.qnr, corner_of(qnr)));
      EXPECT_EQ(tree.lookup(centre_of(qnr)), c.spec.country_at(c.qnr, centre_of(qnr)));
    }
  }
}

TEST(CountryQuadtree, BytesPastTheTreeAreIgnored) {
  const uint32_t qnr = qnr_make(3, 5, 4);
  // One split bit and four 9-bit leaves make 37 bits, so the tree ends inside its fifth byte and
  // the added bytes come after the padding.
  Bytes data = CountryQuadtreeWriter::write(CountryTreeSpec::split(leaf(5), leaf(6), leaf(7), leaf(8)), qnr);
  data.insert(data.end(), {0xFF, 0x00, 0xAB});
  CountryQuadtree tree;
  ASSERT_EQ(tree.read(data.data(), data.size(), qnr), kOk);
  // The last quarter is read last, right before the extra bytes, so it would be the first to
  // suffer from them.
  EXPECT_EQ(tree.lookup(centre_of(CountryQuadtree::child_qnr(qnr, 3))), 8u);
}

TEST(CountryQuadtree, BrokenStreamsLeaveAnUnknownTree) {
  const uint32_t q6 = qnr_make(33, 40, 6);
  CountryTreeSpec painted = leaf(73);
  // Painting a level-10 tile into a level-6 leaf takes four splits and leaves 13 leaves: 4 + 13 *
  // 9 = 121 bits, or 16 bytes.
  painted.paint(q6, qnr_make(33 * 16 + 5, 40 * 16 + 9, 10), 104);
  zgeo_fixtures::BitWriter bits;
  CountryQuadtreeWriter::write(painted, q6, bits);
  const Bytes whole = bits.bytes();
  // The exact bit count is kept beside the bytes because the last byte may be mostly padding. With
  // 121 bits, the cuts below run from 0 to 15 bytes, and the longest one lacks a single bit.
  const uint64_t needed = bits.bit_count();

  struct Case {
    std::string what;
    Bytes data;
    uint32_t qnr;
  };
  std::vector<Case> cases = {
      {"empty", {}, q6},
      {"leaf without its byte", bytes_from_bits("1"), q6},
      {"split without children", bytes_from_bits("0"), q6},
      // Bits past the end read as zero: a split world would grow splits down
      // to level 16 from a single byte if the end were not checked.
      {"zeros at the root of the world", Bytes(1, 0), 1},
  };
  // Every cut of a tree inside its last byte, or before it.
  for (uint64_t cut = 0; cut * 8 < needed; ++cut)
    cases.push_back({"cut to " + std::to_string(cut) + " bytes", Bytes(whole.begin(), whole.begin() + cut), q6});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CountryQuadtree tree;
    // The status alone is not enough: the root must also be the only node and unknown, so that a
    // caller who ignores the status gets no country from a half-read tree.
    EXPECT_EQ(tree.read(c.data.data(), c.data.size(), c.qnr), kCorruptRecord);
    EXPECT_EQ(tree.node_count(), 1u);
    EXPECT_EQ(tree.root().value, kUnknownCountry);
    EXPECT_EQ(tree.lookup(centre_of(c.qnr)), kUnknownCountry);
  }
}

TEST(CountryQuadtree, NodeCapRefusesHugeTrees) {
  // All zeros from level 4: every node splits down to level 16, which would
  // be 22 million nodes; the stream holds every bit, so only the cap stops it.
  const uint32_t qnr = qnr_make(2, 3, 4);
  // Level-16 nodes take no bits, so the stream needs one bit for each inner node: (4^12 - 1) / 3 =
  // 5592405 bits for the twelve depths 4 to 15.
  const Bytes zeros((((1u << 24) - 1) / 3 + 7) / 8, 0);  // the inner nodes of depths 4 to 15
  CountryQuadtree tree;
  EXPECT_EQ(tree.read(zeros.data(), zeros.size(), qnr), kCorruptRecord);
  EXPECT_EQ(tree.node_count(), 1u);

  // From level 6 the same full tree needs 1.4 million nodes: within the cap.
  const uint32_t q6 = qnr_make(2, 3, 6);
  // Ten depths, 6 to 15, need 349525 bits, which is 43690 full bytes and one more for the rest.
  // The tree object that has just refused a stream is used again on purpose.
  const Bytes fewer(((1u << 20) - 1) / 3 / 8 + 1, 0);
  ASSERT_EQ(tree.read(fewer.data(), fewer.size(), q6), kOk);
  // Depths 6 to 16 are eleven levels, so the count is (4^11 - 1) / 3 = 1398101 nodes. If kMaxNodes
  // were lowered below that, this read would fail.
  EXPECT_EQ(tree.node_count(), ((1u << 22) - 1) / 3);
  EXPECT_LE(tree.node_count(), CountryQuadtree::kMaxNodes);
  EXPECT_EQ(tree.lookup(centre_of(q6)), kUnknownCountry);
}

TEST(CountryQuadtree, AllocationFailureLeavesAnUnknownTree) {
  const uint32_t qnr = qnr_make(33, 40, 6);
  CountryTreeSpec spec = leaf(73);
  spec.paint(qnr, qnr_make(33 * 64 + 1, 40 * 64 + 2, 12), 104);
  // The stream is written before the failure is armed, so the failing allocation belongs to the
  // read. The spec must stay deep enough for a read to make at least three allocations, or the
  // later rounds would succeed.
  const Bytes data = CountryQuadtreeWriter::write(spec, qnr);
  for (uint64_t fail_at : {0u, 1u, 2u}) {
    SCOPED_TRACE(fail_at);
    CountryQuadtree tree;
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(fail_at);
    EXPECT_EQ(tree.read(data.data(), data.size(), qnr), kOutOfMemory);
    EXPECT_EQ(tree.node_count(), 1u);
    // This is the painted tile, so a tree left half built could answer 104 or 73 here.
    EXPECT_EQ(tree.lookup(centre_of(qnr_make(33 * 64 + 1, 40 * 64 + 2, 12))), kUnknownCountry);
  }
}

// Goes from five nodes to one on the same object, so nodes left over from the first read would
// show in the count or in the lookup.
TEST(CountryQuadtree, ReadReplacesAndClearEmpties) {
  const uint32_t qnr = qnr_make(1, 1, 2);
  const Bytes four = CountryQuadtreeWriter::write(CountryTreeSpec::split(leaf(1), leaf(2), leaf(3), leaf(4)), qnr);
  const Bytes one = CountryQuadtreeWriter::write(leaf(9), qnr);
  CountryQuadtree tree;
  EXPECT_EQ(tree.lookup(centre_of(qnr)), kUnknownCountry);  // a new tree knows nothing
  ASSERT_EQ(tree.read(four.data(), four.size(), qnr), kOk);
  EXPECT_EQ(tree.node_count(), 5u);
  ASSERT_EQ(tree.read(one.data(), one.size(), qnr), kOk);
  EXPECT_EQ(tree.node_count(), 1u);
  EXPECT_EQ(tree.lookup(centre_of(qnr)), 9u);
  tree.clear();
  EXPECT_EQ(tree.lookup(centre_of(qnr)), kUnknownCountry);
  // Clearing drops the countries but keeps the root tile.
  EXPECT_EQ(tree.qnr(), qnr);
}

TEST(CountryQuadtree, StoredBytesFrom245UpAreUnknown) {
  const uint32_t qnr = qnr_make(0, 0, 3);
  // Both sides of the limit are tried: 244 is the last value that counts as a country and 245 the
  // first that does not.
  for (uint32_t value : {0u, 244u, 245u, 246u, 254u, 255u}) {
    SCOPED_TRACE(value);
    const Bytes data = CountryQuadtreeWriter::write(leaf(value), qnr);
    CountryQuadtree tree;
    ASSERT_EQ(tree.read(data.data(), data.size(), qnr), kOk);
    EXPECT_EQ(tree.root().value, value);  // kept as stored
    EXPECT_EQ(tree.lookup(centre_of(qnr)), value < 245 ? value : kUnknownCountry);
  }
}

// A child's number is four times its parent's plus i. Bit 0 of i picks the right half and bit 1
// the upper half, so child 3 of (5, 9) is (11, 19). From level 15 the result is 0, which callers
// must not take for a tile.
TEST(CountryQuadtree, ChildQnr) {
  const struct {
    uint32_t qnr, i, child;
  } cases[] = {
      {1, 0, 4},  {1, 1, 5},  {1, 2, 6},  {1, 3, 7},  // level 1 from the root
      {qnr_make(5, 9, 4), 0, qnr_make(10, 18, 5)},
      {qnr_make(5, 9, 4), 1, qnr_make(11, 18, 5)},
      {qnr_make(5, 9, 4), 2, qnr_make(10, 19, 5)},
      {qnr_make(5, 9, 4), 3, qnr_make(11, 19, 5)},
      {qnr_make(16383, 16383, 14), 3, qnr_make(32767, 32767, 15)},
      {qnr_make(7, 7, 15), 0, 0},  // level 16 has no 32-bit qnr
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qnr);
    EXPECT_EQ(CountryQuadtree::child_qnr(c.qnr, c.i), c.child);
  }
}

// The fixture has to throw on trees the format cannot hold; otherwise it would write a stream that
// reads back as a different tree and the round-trip tests would blame the reader.
TEST(CountryQuadtree, WriterRefusesWhatTheReaderCannotGiveBack) {
  const uint32_t q15 = qnr_make(1, 1, 15);
  const uint32_t q6 = qnr_make(1, 1, 6);
  CountryTreeSpec three = leaf(1);
  // A node has either no children or exactly four, since a split bit carries no count.
  three.children = {leaf(1), leaf(2), leaf(3)};
  const struct {
    const char* what;
    CountryTreeSpec spec;
    uint32_t qnr;
  } cases[] = {
      {"country above 255", leaf(256), q6},
      {"three children", three, q6},
      {"a country at level 16", CountryTreeSpec::split(leaf(1), leaf(245), leaf(245), leaf(245)), q15},
      {"a split at level 16",
       CountryTreeSpec::split(CountryTreeSpec::split(leaf(245), leaf(245), leaf(245), leaf(245)), leaf(245),
                              leaf(245), leaf(245)),
       q15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(CountryQuadtreeWriter::write(c.spec, c.qnr), std::invalid_argument);
  }
  CountryTreeSpec spec;
  EXPECT_THROW(spec.paint(q6, qnr_make(7, 7, 6), 1), std::invalid_argument);      // another tile
  EXPECT_THROW(spec.paint(q6, qnr_make(1, 1, 5), 1), std::invalid_argument);      // above the root
  // child_qnr returns 0 here, so what paint has to refuse is the number 0.
  EXPECT_THROW(spec.paint(q15, CountryQuadtree::child_qnr(q15, 0), 1), std::invalid_argument);  // level 16
}
