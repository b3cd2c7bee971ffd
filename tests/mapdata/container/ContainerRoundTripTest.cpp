// Containers written by the fixture writer and read back through the header
// and node-record readers: random trees in both file forms, and every
// byte of a small container flipped or cut off.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/HeaderWriter.h"
#include "mapdata/container/GMapDataHeader.h"
#include "mapdata/store/GMemoryCounter.h"
#include "support/MapDataFiles.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::HeaderWriter;
using zgeo_fixtures::QNodeSpec;
using zgeo_fixtures::QNodeTree;
using zgeo_fixtures::RecordOffsets;
using zgeo_fixtures::SizeForm;

namespace {

using Expected = std::map<uint32_t, std::map<uint32_t, Bytes>>;  // qnr -> id -> body

// A random qnr at most `depth` levels below root.
uint32_t random_descendant(std::mt19937& rng, uint32_t root, uint32_t depth) {
  // A break here can end the walk early, so the result lies anywhere from root itself to depth
  // levels below it.
  uint32_t q = root;
  const uint32_t steps = rng() % (depth + 1);
  for (uint32_t i = 0; i < steps; ++i) {
    uint32_t x = 0, y = 0;
    const uint32_t level = qnr_split(q, x, y);
    // Level 15 is the deepest level used here; without the stop the next step would ask qnr_make
    // for level 16.
    if (level == 15) break;
    const uint32_t c = rng() % 4;
    // The low bit of the child number goes to x and the high bit to y. Child 3 of (1, 0) on level
    // 1 is (3, 1) on level 2. expect_walk_matches numbers children the same way.
    q = qnr_make(2 * x + (c & 1), 2 * y + (c >> 1), level + 1);
  }
  return q;
}

// Mostly 1 to 40 bytes. One pick in 20 gives 256 to 70255 bytes, which reaches past 65535, and one
// gives 255 to 257, around the limit of the one-byte size form. Size 0 never comes up, because the
// writer refuses an empty body.
Bytes random_body(std::mt19937& rng) {
  const uint32_t pick = rng() % 20;
  const uint32_t size = pick == 0 ? 256 + rng() % 70000 : pick == 1 ? 255 + rng() % 3 : 1 + rng() % 40;
  Bytes b(size);
  for (auto& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

// A form too narrow for the size falls through to kShortest, since the writer throws on it: pick 1
// with 300 bytes ends there. Wider forms than needed are allowed, so a small body can get a
// six-byte code.
SizeForm random_form(std::mt19937& rng, size_t size) {
  const uint32_t pick = rng() % 4;
  if (pick == 1 && size <= 255) return SizeForm::kOneByte;
  if (pick == 2 && size <= 65535) return SizeForm::kThreeByte;
  if (pick == 3) return SizeForm::kSixByte;
  return SizeForm::kShortest;
}

// Fills the tree and the expected map side by side. The caller must have put the root into
// expected already, because the ancestor loop below stops at the root without adding it.
void fill_random(std::mt19937& rng, QNodeTree& tree, Expected& expected, uint32_t depth) {
  const uint32_t nodes = 1 + rng() % 30;
  for (uint32_t n = 0; n < nodes; ++n) {
    const uint32_t qnr = random_descendant(rng, tree.root_qnr(), depth);
    QNodeSpec& node = tree.node(qnr);
    expected[qnr];  // the node exists, even without packages
    const uint32_t packages = rng() % 8;
    // The same qnr can be drawn more than once, so the cap counts what the node already holds.
    // With 14 six-byte codes, 4 child offsets and 4 mask words a head takes 118 bytes, which the
    // writer still accepts.
    for (uint32_t p = 0; p < packages && node.packages.size() < 14; ++p) {
      const uint32_t id = rng() % 120;
      // The writer refuses a package id given twice in one node.
      if (expected[qnr].count(id)) continue;
      Bytes body = random_body(rng);
      // The copy and the choice of form must come before the body is moved into the node.
      expected[qnr][id] = body;
      const SizeForm form = random_form(rng, body.size());
      node.add(id, std::move(body), form);
    }
  }
  // Ancestors made on the way are nodes too.
  std::vector<uint32_t> qnrs;
  // The keys are copied out first, so that the loop below can add ancestors without walking the
  // map it changes.
  for (const auto& [qnr, _] : expected) qnrs.push_back(qnr);
  for (uint32_t q : qnrs) {
    while (q != tree.root_qnr()) {
      uint32_t x = 0, y = 0;
      const uint32_t level = qnr_split(q, x, y);
      // Undoes the child step: (3, 1) on level 2 gives (1, 0) on level 1. The loop ends because
      // each drawn qnr lies at or below the tree's root.
      q = qnr_make(x >> 1, y >> 1, level - 1);
      // Adds an empty package map for a new ancestor and leaves an existing entry as it is.
      expected[q];
    }
  }
}

// A failed ASSERT leaves only this helper, so the calling test runs on with its own checks.
void expect_walk_matches(const zgeo_test::Walk& walk, const Expected& expected, const RecordOffsets& offsets) {
  ASSERT_EQ(walk.status, kOk);
  // Equal counts, together with the lookup of each expected qnr below, mean that the walk met no
  // node that was not written.
  ASSERT_EQ(walk.nodes.size(), expected.size());
  for (const auto& [qnr, packages] : expected) {
    ASSERT_TRUE(walk.nodes.count(qnr)) << std::hex << qnr;
    EXPECT_EQ(walk.nodes.at(qnr).packages, packages) << std::hex << qnr;
    uint32_t x = 0, y = 0;
    const uint32_t level = qnr_split(qnr, x, y);
    // A node on level 15 has no child qnr to form, so its offsets are not looked at.
    for (uint32_t i = 0; i < 4 && level < 15; ++i) {
      const uint32_t child = qnr_make(2 * x + (i & 1), 2 * y + (i >> 1), level + 1);
      const uint32_t offset = walk.nodes.at(qnr).children[i];
      if (expected.count(child)) {
        EXPECT_EQ(offset, offsets.at(child));
      } else {
        // Both marks for a child without a record in this file pass here. RandomTileFiles checks
        // the external slot itself for exactly 0.
        EXPECT_TRUE(offset == 0 || offset == GQNodeRecord::kAbsentChild) << offset;
      }
    }
  }
}

}  // namespace

// The fixed seed makes a failing round repeatable, and the trace names the round.
TEST(ContainerRoundTrip, RandomDatasets) {
  zgeo_test::TempDir dir;
  std::mt19937 rng(1125);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    QNodeTree tree;
    Expected expected{{1, {}}};
    fill_random(rng, tree, expected, 1 + round % 8);
    HeaderWriter header;
    header.counted_text(1, "round").format_version(50000 + round).package_table({{53, 14, 3, 70}, {21, 12, 0, 0xFF}});
    RecordOffsets offsets;
    const Bytes bytes = ContainerWriter::dataset(header.body(), tree, &offsets);
    zgeo_test::SharedFile file(dir, "map.cdt", bytes);
    ASSERT_EQ(file.open_status(), kOk);

    GMapDataHeader h;
    ASSERT_EQ(h.read_header(*file.get()), kOk);
    EXPECT_EQ(h.format_version, 50000u + round);
    // The root record starts right behind the header, length bytes included, so total_size is
    // where the walk begins.
    EXPECT_EQ(offsets.at(1), h.total_size);
    GMemoryCounter counter;
    zgeo_test::Walk walk;
    zgeo_test::walk_tree(counter, file.get(), h.total_size, 0, 1, walk);
    expect_walk_matches(walk, expected, offsets);
    // The walk must have given back all the memory it charged.
    EXPECT_EQ(counter.bytes(), 0u);
  }
}

TEST(ContainerRoundTrip, RandomTileFiles) {
  zgeo_test::TempDir dir;
  std::mt19937 rng(1127);
  // The roots lie on levels 0, 1, 2, 8 and 14. Below the last one only one level is left, so
  // random_descendant's stop at level 15 takes effect although the depth is 3.
  const uint32_t roots[] = {1, 5, 0x19, qnr_make(100, 200, 8), qnr_make(5000, 9000, 14)};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    const uint32_t root = roots[round % 5];
    QNodeTree tree(root);
    Expected expected{{root, {}}};
    fill_random(rng, tree, expected, 3);
    // One absent child slot of the root lies in a tile file of its own.
    const uint32_t slot = rng() % 4;
    if (!tree.root().has_child(slot)) tree.root().external[slot] = true;
    RecordOffsets offsets;
    const Bytes bytes = ContainerWriter::tile(tree, &offsets);
    zgeo_test::SharedFile file(dir, "tile.cdt", bytes);
    ASSERT_EQ(file.open_status(), kOk);
    // A tile file has no header, so its root record is at offset 0.
    EXPECT_EQ(offsets.at(root), 0u);
    GMemoryCounter counter;
    zgeo_test::Walk walk;
    zgeo_test::walk_tree(counter, file.get(), 0, root, root, walk);
    expect_walk_matches(walk, expected, offsets);
    if (tree.root().external[slot]) {
      // Offset 0 can't be a child's record in this file, since the root is there; it marks a child
      // stored elsewhere.
      EXPECT_EQ(walk.nodes.at(root).children[slot], 0u);
    }
    // One reference is left, so the walk kept none of its own.
    EXPECT_EQ(file.get()->reference_count(), 1);
  }
}

namespace {

// A small container with every kind of field and size code.
Bytes small_container(bool tile) {
  QNodeTree tree(tile ? 0x19 : 1);
  // Four bytes would fit the one-byte form; the three-byte form is forced so that the sweep meets
  // that code too. The ids used in this container fall into mask words 0, 1 and 3.
  tree.root().add(3, {1, 2, 3}).add(53, Bytes(4, 0x53), SizeForm::kThreeByte);
  QNodeSpec& child = tree.root().child(2);
  child.add(100, Bytes(5, 0x64), SizeForm::kSixByte).add(119, {9});
  child.child(1).add(0, {7, 7});
  if (tile) {
    // Only the tile form can hold an external child; the dataset writer throws on one.
    tree.root().external[1] = true;
    return ContainerWriter::tile(tree);
  }
  HeaderWriter header;
  header.counted_text(1, "B").format_version(50001).encoding_name("UTF-8").values4(0x03, {1, 2}).package_table(
      {{53, 14, 3, 70}, {14, 1, 1, 1}});
  return ContainerWriter::dataset(header.body(), tree);
}

// Reads everything it can; answers the first failure.
Status read_everything(const zgeo_test::TempDir& dir, const Bytes& bytes, bool tile) {
  zgeo_test::SharedFile file(dir, "sweep.cdt", bytes);
  if (file.open_status() != kOk) return file.open_status();
  uint32_t root_offset = 0;
  if (!tile) {
    GMapDataHeader h;
    const Status s = h.read_header(*file.get());
    if (s != kOk) return s;
    root_offset = h.total_size;
  }
  GMemoryCounter counter;
  zgeo_test::Walk walk;
  // A tile is walked from offset 0 with its own root qnr, a dataset from the header's end with qnr
  // 1.
  zgeo_test::walk_tree(counter, file.get(), root_offset, tile ? 0x19 : 0, tile ? 0x19 : 1, walk, 64);
  // This holds for failed walks as well: a record broken halfway must not leave a charge behind.
  EXPECT_EQ(counter.bytes(), 0u);
  return walk.status;
}

}  // namespace

TEST(ContainerRoundTrip, FlippedAndCutBytesGiveStatusCodes) {
  zgeo_test::TempDir dir;
  const std::set<Status> allowed = {kOk, kBrokenRecord, kEndOfFile};
  for (bool tile : {false, true}) {
    SCOPED_TRACE(tile ? "tile" : "dataset");
    const Bytes original = small_container(tile);
    // The unchanged bytes must read without error, or the failures below would say nothing about
    // the changed byte.
    ASSERT_EQ(read_everything(dir, original, tile), kOk);
    std::map<Status, int> outcomes;
    for (size_t pos = 0; pos < original.size(); ++pos) {
      // A byte 0x50 becomes 0x00, 0xFF, 0x51, 0xD0 and 0x60. The sum wraps at 8 bits, and a byte
      // that is already 0x00 or 0xFF stays unchanged in one of the five runs.
      for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t(original[pos] ^ 0x01), uint8_t(original[pos] ^ 0x80),
                            uint8_t(original[pos] + 0x10)}) {
        Bytes bytes = original;
        bytes[pos] = value;
        const Status s = read_everything(dir, bytes, tile);
        EXPECT_TRUE(allowed.count(s)) << "byte " << pos << " = " << int(value) << ": " << std::hex << s;
        ++outcomes[s];
      }
    }
    // The length stops one short of the full size, so each cut loses at least the last byte and
    // none may read as kOk.
    for (size_t n = 0; n < original.size(); ++n) {
      // Cuts are not counted in outcomes, so the two checks at the end rest on the flipped bytes
      // alone.
      const Status s = read_everything(dir, Bytes(original.begin(), original.begin() + n), tile);
      EXPECT_NE(s, kOk) << "cut at " << n;
      EXPECT_TRUE(allowed.count(s)) << "cut at " << n << ": " << std::hex << s;
    }
    // The sweep reached both kinds of failure, not only harmless bytes.
    EXPECT_GT(outcomes[kBrokenRecord], 0);
    EXPECT_GT(outcomes[kEndOfFile], 0);
  }
}
