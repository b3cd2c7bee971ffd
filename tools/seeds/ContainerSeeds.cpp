/*
 * Produces container headers and quadtree node records through the fixture writers. Header seeds
 * are the bodies of chained HeaderWriter calls, while record seeds first describe a QNodeTree in
 * memory and then serialise it with ContainerWriter::tile.
 */
#include "fixtures/ContainerWriter.h"
#include "fixtures/HeaderWriter.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::HeaderWriter;
using zgeo_fixtures::QNodeSpec;
using zgeo_fixtures::QNodeTree;
using zgeo_fixtures::SizeForm;

HeaderWriter every_tag() {
  HeaderWriter w;
  w.counted_text(1, "Berlin").text2("Mitte").bounding_box(0x10000000, 0x20000000, 0x30000000, 0x40000000);
  w.values4(0x81, {1, 2}).u32(5, 5).format_version(50001).u32_pair(7, 1, 2).u8(8, 5).u8(9, 2).u8(10, 1);
  w.u8(11, 0).u32(12, 12).encoding_name("UTF-8");
  // Each tag carries its own number as its value, so a field stored in the wrong place can be told
  // apart.
  for (uint8_t tag : {15, 16, 17, 19, 21, 22, 48, 50, 34, 35}) w.u8(tag, tag);
  w.u32_pair(18, 3, 4).plain_text(37, "DE").plain_text(38, "text").u32(49, 49).field(99, {1, 2, 3});
  return w;
}

}  // namespace

ZGEO_SEEDS(fuzz_container_header) {
  zgeo_seeds::Seeds seeds;
  seeds.push_back(every_tag().body());
  for (uint32_t k : {1u, 2u, 5u}) {
    HeaderWriter w;
    w.format_version(40001).package_table(
        {{53, 14, 3, 70}, {21, 12, 0, 0xFF}, {14, 9, 9, 9}, {119, 1, 2, 3}, {125, 1, 1, 1}, {15, 0, 0, 0}, {0, 0, 0, 0}},
        k);
    seeds.push_back(w.body());
  }
  // A table with no format version before it.
  HeaderWriter table_only;
  table_only.package_table({{1, 2, 3, 4}});
  seeds.push_back(table_only.body());
  return seeds;
}

ZGEO_SEEDS(fuzz_qnode_record) {
  zgeo_seeds::Seeds seeds;
  QNodeTree tree(5);
  QNodeSpec& root = tree.root();
  // The 300 bytes of package 53 need a size beyond one byte, while package 54 uses the six-byte
  // form for only 4 bytes.
  root.add(3, {1, 2, 3}).add(53, Bytes(300, 0x53)).add(54, Bytes(4, 0x54), SizeForm::kSixByte);
  root.external[0] = true;
  QNodeSpec& child = root.child(2);
  child.add(100, Bytes(5, 0x64), SizeForm::kThreeByte).add(119, {9});
  child.child(1).add(0, {7, 7});
  child.unused_mask_bits = 0x80;
  seeds.push_back(ContainerWriter::tile(tree));

  QNodeTree bare(5);
  // A child without packages below a root without packages.
  bare.root().child(3);
  seeds.push_back(ContainerWriter::tile(bare));

  QNodeTree wide(5);
  // Fourteen packages, ids 0 to 117, with sizes from 1 to 118 bytes.
  for (uint32_t id = 0; id < 120; id += 9) wide.root().add(id, Bytes(id + 1, static_cast<uint8_t>(id)));
  seeds.push_back(ContainerWriter::tile(wide));
  return seeds;
}
