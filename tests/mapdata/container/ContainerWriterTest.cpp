// The container writer's layout and what it refuses to write.
#include "fixtures/ContainerWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "common/geometry/Qnr.h"
#include "fixtures/HeaderWriter.h"

using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::HeaderWriter;
using zgeo_fixtures::QNodeSpec;
using zgeo_fixtures::QNodeTree;
using zgeo_fixtures::RecordOffsets;
using zgeo_fixtures::SizeForm;

// Compares with bytes written out by hand, so a mistake that writer and reader share would show
// here, while a round trip would pass it.
TEST(ContainerWriter, DatasetLayoutByteByByte) {
  QNodeTree tree;
  tree.root().add(2, {0xAA, 0xBB});
  tree.node(zcore::qnr_make(1, 0, 1)).add(40, {0xCC});  // child 1 of the root
  HeaderWriter header;
  header.format_version(50000);
  RecordOffsets offsets;
  const Bytes bytes = ContainerWriter::dataset(header.body(), tree, &offsets);
  const Bytes expected = {
      7, 0, 0,                    // header length
      6, 4, 0, 0x50, 0xC3, 0, 0,  // tag 6: 50000
      // root at 10: child 1 at 23; mask word 0 = bit 2; size code 1; body
      0x02, 23, 0, 0, 0, 0x01, 4, 0, 0, 0, 1, 0xAA, 0xBB,
      // child at 23: no children; mask word 1 = bit 8 (package 40); size code 0; body
      0x00, 0x02, 0x00, 0x01, 0, 0, 0, 0xCC,
  };
  EXPECT_EQ(bytes, expected);
  // The 3 length bytes and the 7-byte header field put the root at 10. Its record takes 1 + 4 + 1
  // + 4 + 1 + 2 = 13 bytes, so the child starts at 23.
  EXPECT_EQ(offsets.at(1), 10u);
  EXPECT_EQ(offsets.at(zcore::qnr_make(1, 0, 1)), 23u);
}

// Flag byte 0x09 has bits 0 and 3 set, so two offsets follow: 0 for the external child and 10 for
// the stored one. The root head is 1 + 4 + 4 + 1 = 10 bytes long.
TEST(ContainerWriter, TileChildrenInFilesOfTheirOwnHaveOffsetZero) {
  QNodeTree tree(5);
  tree.root().external[0] = true;
  tree.root().child(3).add(1, {1});
  RecordOffsets offsets;
  const Bytes bytes = ContainerWriter::tile(tree, &offsets);
  const Bytes expected = {
      0x09, 0, 0, 0, 0, 10, 0, 0, 0, 0x00,  // children 0 (own file) and 3 (at 10), no packages
      0x00, 0x01, 2, 0, 0, 0, 0, 1,         // child 3: package 1, one byte
  };
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(offsets.at(5), 0u);
  // Qnr 5 is (1, 0) on level 1, so its child 3 is (3, 1) on level 2.
  EXPECT_EQ(offsets.at(zcore::qnr_make(3, 1, 2)), 10u);
}

TEST(ContainerWriter, RefusesWhatTheReaderCannotRead) {
  const struct {
    const char* name;
    std::function<void()> write;
  } cases[] = {
      {"head over 128 bytes",
       [] {
         QNodeTree t;
         // A 300-byte body needs at least a three-byte code. Forty of them take 120 bytes, and
         // with two flag bytes and two mask words the head comes to 130.
         for (uint32_t id = 0; id < 40; ++id) t.root().add(id, Bytes(300, 1));
         ContainerWriter::tile(t);
       }},
      {"package id 120", [] {
         QNodeTree t;
         // Ids run from 0 to 119, although four 32-bit mask words would have room for 128.
         t.root().add(120, {1});
         ContainerWriter::tile(t);
       }},
      {"package id twice", [] {
         QNodeTree t;
         t.root().add(7, {1}).add(7, {2});
         ContainerWriter::tile(t);
       }},
      {"empty body", [] {
         QNodeTree t;
         t.root().add(7, {});
         ContainerWriter::tile(t);
       }},
      {"one-byte form for 256 bytes", [] { ContainerWriter::size_code(256, SizeForm::kOneByte); }},
      {"three-byte form for 65536 bytes", [] { ContainerWriter::size_code(65536, SizeForm::kThreeByte); }},
      {"size over 2^24", [] { ContainerWriter::size_code((1u << 24) + 1); }},
      {"size 0", [] { ContainerWriter::size_code(0); }},
      {"present package in an unflagged word", [] {
         QNodeTree t;
         t.root().add(40, {1});
         // Package 40 belongs to mask word 1, but the flags announce only word 0, so a reader
         // could not find it.
         t.root().mask_flags = 0x01;
         ContainerWriter::tile(t);
       }},
      {"external child in a dataset", [] {
         QNodeTree t;
         t.root().external[2] = true;
         ContainerWriter::dataset({}, t);
       }},
      {"header body of 2^24 bytes", [] { ContainerWriter::dataset(Bytes(1u << 24, 0), QNodeTree()); }},
      {"header field over 65535 bytes", [] { HeaderWriter().field(38, Bytes(65536, 'x')); }},
      {"Rice parameter 0", [] { HeaderWriter::package_table_value({}, 0); }},
      {"tag 4 values not matching the mask", [] { HeaderWriter().values4(0x03, {1}); }},
      {"qnr outside the tree", [] { QNodeTree(5).node(6); }},
  };
  for (const auto& c : cases) {
    // Each case is a callable, so that the throw happens inside the check and one case does not
    // end the loop.
    EXPECT_THROW(c.write(), std::invalid_argument) << c.name;
  }
}

TEST(ContainerWriter, WritesTheLongestHeadThatFits) {
  // 4 children, 4 mask words and 15 six-byte size codes: 124 bytes.
  QNodeSpec node;
  // The ids 0, 8 up to 112 spread over all four mask words, which makes the head carry each of
  // them.
  for (uint32_t id = 0; id < 15; ++id) node.add(id * 8, {1}, SizeForm::kSixByte);
  node.mask_flags = 0x0F;
  const std::array<std::optional<uint32_t>, 4> children = {1, 2, 3, 4};
  // Two flag bytes, 16 bytes of child offsets, 16 of mask words and 15 * 6 of size codes add up to
  // 124.
  EXPECT_EQ(ContainerWriter::record_head(node, children).size(), 124u);
  // Id 119 is not a multiple of 8, so the throw comes from the length and not from a repeated id.
  node.add(119, {1}, SizeForm::kSixByte);  // 130 bytes
  EXPECT_THROW(ContainerWriter::record_head(node, children), std::invalid_argument);
}
