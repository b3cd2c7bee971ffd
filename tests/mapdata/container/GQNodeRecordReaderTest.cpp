/*
 * Checks how records of tile and dataset files are decoded, read and given their package bytes,
 * mostly on files built by ContainerWriter. read_record() decodes a head and creates a record
 * charged to a counter; load_package() later fetches one body at a time from the file, from a
 * memory buffer or from a file reopened through a source. A nonzero file id marks a tile file, and
 * its record holds a file reference until it is detached or deleted. Records must be deleted
 * before the counter they are charged to goes.
 */
#include "mapdata/container/GQNodeRecordReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/memory/Mem.h"
#include "fixtures/ContainerWriter.h"
#include "mapdata/container/GFileRef.h"
#include "mapdata/store/GMemoryCounter.h"
#include "mapdata/container/GQNodeRecord.h"
#include "support/AssertionCapture.h"
#include "support/MapDataFiles.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::ContainerWriter;
using zgeo_fixtures::QNodeSpec;
using zgeo_fixtures::QNodeTree;
using zgeo_fixtures::SizeForm;

namespace {

// Fills a body with seed + 7i modulo 256, so body_of(10, 5) starts 5, 12, 19. The pattern repeats
// only after 256 bytes, and a different seed per package shows up bytes taken from the wrong
// place.
Bytes body_of(uint32_t size, uint8_t seed) {
  Bytes b(size);
  for (uint32_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

// A tile file in a temporary folder, the counter its records are charged
// to, and its root record.
struct TileFile {
  TileFile(const Bytes& bytes, uint32_t tile_id) : file(dir, "tile.cdt", bytes), id(tile_id) {}
  explicit TileFile(const QNodeTree& tree) : TileFile(ContainerWriter::tile(tree), tree.root_qnr()) {}

  Status read(GQNodeRecord** record, uint32_t offset = 0) {
    return GQNodeRecordReader::read_record(counter, file.get(), offset, id, record);
  }

  // Declaration order matters: the file is created in this folder and, as members go in reverse,
  // is released before the folder. The counter goes before both, so a test deletes its records
  // first.
  zgeo_test::TempDir dir;
  zgeo_test::SharedFile file;
  GMemoryCounter counter;
  uint32_t id;
};

Status decode(const Bytes& bytes, uint32_t file_id, GQNodeHead* head) {
  return GQNodeRecordReader::decode_head(bytes.data(), static_cast<uint32_t>(bytes.size()), file_id, head);
}

}  // namespace

// A code stores the size minus one. One byte holds up to 254; 255 announces a 16-bit little-endian
// value, and 0xFFFF there announces 24 more bits. So {255, 0, 1} is 256 + 1 = 257, and {255, 255,
// 255, 0, 0, 1} is 65536 + 1 = 65537. The three-byte form ends at size 65535, since 0xFFFF is
// taken as the marker.
TEST(GQNodeRecordReader, SizeCodes) {
  const struct {
    Bytes code;
    uint32_t size;
    uint32_t used;
  } cases[] = {
      {{0}, 1, 1},
      {{254}, 255, 1},
      {{255, 0, 1}, 257, 3},
      {{255, 0xFE, 0xFF}, 65535, 3},
      {{255, 0xFF, 0xFE}, 65280, 3},
      {{255, 4, 0}, 5, 3},  // the long forms may hold small sizes
      {{255, 255, 255, 0, 0, 1}, 65537, 6},
      {{255, 255, 255, 0xFF, 0xFF, 0xFF}, 1u << 24, 6},
  };
  for (const auto& c : cases) {
    uint32_t size = 0, used = 0;
    ASSERT_TRUE(GQNodeRecordReader::decode_size_code(c.code.data(), static_cast<uint32_t>(c.code.size()), &size, &used));
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(used, c.used);
    // Every shorter prefix of the code is refused.
    for (uint32_t n = 0; n < c.used; ++n) {
      EXPECT_FALSE(GQNodeRecordReader::decode_size_code(c.code.data(), n, &size, &used)) << c.size << " " << n;
    }
    // The writer's chosen form gives the same bytes.
    const SizeForm form = c.used == 1 ? SizeForm::kOneByte : c.used == 3 ? SizeForm::kThreeByte : SizeForm::kSixByte;
    EXPECT_EQ(ContainerWriter::size_code(c.size, form), c.code);
  }
}

// A head is a byte of child bits, a 4-byte offset for each bit set, a flags byte, a 4-byte mask
// word for each of its low four bits set, and one size code per package. 0x0B sets bits 0, 1 and
// 3, so child 2 is absent. Flags 0x09 bring words 0 and 3; the bytes 0, 0, 0x80, 0xFF set bit 23
// of word 3, package 96 + 23 = 119, and eight bits that are dropped. In these cases a nonzero
// flags byte gives a package array, even an empty one.
TEST(GQNodeRecordReader, HeadEdges) {
  const struct {
    const char* name;
    Bytes head;
    uint32_t file_id;
    Status status;
    std::vector<uint32_t> children;  // 4 when decoded
    std::vector<uint32_t> sizes;
    bool has_array;
  } cases[] = {
      {"no children, flags 0", {0, 0}, 0, kOk, {0, 0, 0, 0}, {}, false},
      {"tile file: absent children read 0xFFFFFFFF", {0x0B, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0x55, kOk,
       {1, 2, 0xFFFFFFFF, 0}, {}, false},
      {"dataset: absent children read 0", {0x0B, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, 0, kOk, {1, 2, 0, 0}, {}, false},
      {"flags without mask bits", {0, 0x01, 0, 0, 0, 0}, 0, kOk, {0, 0, 0, 0}, {}, true},
      {"mask bits 120 to 127 never count", {0, 0x08, 0, 0, 0, 0xFF}, 0, kOk, {0, 0, 0, 0}, {}, true},
      {"packages 0 and 119", {0, 0x09, 1, 0, 0, 0, 0, 0, 0x80, 0xFF, 9, 255, 0, 1}, 0, kOk, {0, 0, 0, 0}, {10, 257}, true},
      {"flag bits 4 to 7 are ignored", {0, 0xF0}, 0, kOk, {0, 0, 0, 0}, {}, true},
      {"empty", {}, 0, kBrokenRecord, {}, {}, false},
      {"child offset cut", {0x01, 1, 0, 0}, 0, kBrokenRecord, {}, {}, false},
      {"flags missing", {0x00}, 0, kBrokenRecord, {}, {}, false},
      {"mask word cut", {0, 0x01, 1, 0}, 0, kBrokenRecord, {}, {}, false},
      {"size code missing", {0, 0x01, 1, 0, 0, 0}, 0, kBrokenRecord, {}, {}, false},
      {"long size code cut", {0, 0x01, 1, 0, 0, 0, 255, 255, 255, 0}, 0, kBrokenRecord, {}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GQNodeHead head;
    ASSERT_EQ(decode(c.head, c.file_id, &head), c.status);
    if (c.status != kOk) continue;
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(head.children[i], c.children[i]) << i;
    EXPECT_EQ(head.has_package_array, c.has_array);
    ASSERT_EQ(head.package_count, c.sizes.size());
    for (uint32_t i = 0; i < head.package_count; ++i) EXPECT_EQ(head.sizes[i], c.sizes[i]);
    EXPECT_EQ(head.head_bytes, c.head.size());
  }
}

TEST(GQNodeRecordReader, HeadOver128BytesIsBroken) {
  // 4 children, 4 mask words and packages with 3-byte codes: 30 packages
  // make a head of 124 bytes, 32 one of 130.
  auto head_with = [](uint32_t packages) {
    Bytes h{0x0F};
    for (int i = 0; i < 4; ++i) h.insert(h.end(), {1, 0, 0, 0});
    h.push_back(0x0F);
    uint32_t words[4] = {};
    for (uint32_t p = 0; p < packages; ++p) words[p >> 5] |= 1u << (p & 31);
    for (uint32_t w : words) h.insert(h.end(), {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)});
    for (uint32_t p = 0; p < packages; ++p) h.insert(h.end(), {255, 0, 1});
    return h;
  };
  GQNodeHead head;
  Bytes fits = head_with(30);  // 34 + 90 = 124 bytes
  fits.insert(fits.end(), 40, 0xAB);  // bodies after the head do not matter
  EXPECT_EQ(decode(fits, 0, &head), kOk);
  EXPECT_EQ(head.head_bytes, 124u);
  Bytes over = head_with(32);  // 130 bytes
  // With the extra bytes 170 are available, so the refusal comes from the 128-byte limit and not
  // from input that runs out.
  over.insert(over.end(), 40, 0xAB);
  EXPECT_EQ(decode(over, 0, &head), kBrokenRecord);
  // The writer refuses the same record and writes the one that fits.
  auto spec_with = [](uint32_t packages) {
    QNodeSpec spec;
    for (uint32_t p = 0; p < packages; ++p) spec.add(p, Bytes(257, 1));
    spec.mask_flags = 0x0F;
    return spec;
  };
  const std::array<std::optional<uint32_t>, 4> children = {1, 1, 1, 1};
  EXPECT_EQ(ContainerWriter::record_head(spec_with(30), children), head_with(30));
  EXPECT_THROW(ContainerWriter::record_head(spec_with(32), children), std::invalid_argument);
}

TEST(GQNodeRecordReader, ReadsRecordsAndPackagesFromATileFile) {
  QNodeTree tree(0x19);
  QNodeSpec& root = tree.root();
  // The sizes cover each code form: 255 is the last that fits one byte, 256 the first that needs
  // three, and 70000 needs six. The ids use mask words 0, 1 and 3 and leave out word 2.
  root.add(3, body_of(1, 1)).add(53, body_of(255, 2)).add(54, body_of(256, 3)).add(119, body_of(70000, 4));
  root.child(1).add(0, body_of(10, 5));
  root.external[3] = true;
  const Bytes bytes = ContainerWriter::tile(tree);
  TileFile tile(bytes, tree.root_qnr());
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  EXPECT_EQ(tile.file.get()->reference_count(), 2);  // the test's and the record's
  EXPECT_EQ(record->file_id(), 0x19u);
  EXPECT_EQ(record->child_offset(0), GQNodeRecord::kAbsentChild);
  EXPECT_NE(record->child_offset(1), 0u);
  EXPECT_EQ(record->child_offset(2), GQNodeRecord::kAbsentChild);
  EXPECT_EQ(record->child_offset(3), 0u);  // in a tile file of its own
  ASSERT_EQ(record->package_count(), 4u);
  EXPECT_EQ(record->body_size(), 1u + 255 + 256 + 70000);
  const uint32_t after_read = tile.counter.bytes();
  EXPECT_EQ(after_read, record->account_bytes());
  // Reading charges the record and its entry array only; a body is charged when it is loaded.
  EXPECT_EQ(after_read, sizeof(GQNodeRecord) + 4 * sizeof(GPackageEntry));

  GPackageEntry* entry = nullptr;
  // Loading out of file order shows that a body's place comes from the sizes before it and not
  // from earlier loads: package 119 starts 1 + 255 + 256 = 512 bytes after the first body.
  for (uint32_t id : {119u, 3u, 54u, 53u}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(GQNodeRecordReader::load_package(*record, id, nullptr, &entry), kOk);
    const Bytes expected = id == 3 ? body_of(1, 1) : id == 53 ? body_of(255, 2) : id == 54 ? body_of(256, 3) : body_of(70000, 4);
    EXPECT_EQ(Bytes(entry->data, entry->data + entry->size), expected);
    EXPECT_EQ(entry->borrowed, 0);
  }
  EXPECT_EQ(tile.counter.bytes(), after_read + 1 + 255 + 256 + 70000);
  // Loading again hands out the same bytes without charging again.
  GPackageEntry* again = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 119, nullptr, &again), kOk);
  EXPECT_EQ(again, record->find_entry(119));
  EXPECT_EQ(tile.counter.bytes(), after_read + 1 + 255 + 256 + 70000);

  for (uint32_t id : {0u, 52u, 118u, 120u, 127u, 500u}) {
    EXPECT_EQ(GQNodeRecordReader::load_package(*record, id, nullptr, &entry), kNotYetAvailable) << id;
    EXPECT_EQ(entry, nullptr);
  }

  GQNodeRecord* child = nullptr;
  ASSERT_EQ(tile.read(&child, record->child_offset(1)), kOk);
  ASSERT_EQ(GQNodeRecordReader::load_package(*child, 0, nullptr, &entry), kOk);
  EXPECT_EQ(Bytes(entry->data, entry->data + entry->size), body_of(10, 5));
  EXPECT_EQ(tile.file.get()->reference_count(), 3);
  delete child;
  delete record;
  EXPECT_EQ(tile.counter.bytes(), 0u);
  EXPECT_EQ(tile.file.get()->reference_count(), 1);
}

TEST(GQNodeRecordReader, DatasetRecordsHoldNoFileReference) {
  QNodeTree tree;
  tree.root().add(7, body_of(3, 9));
  zgeo_test::TempDir dir;
  zgeo_test::SharedFile file(dir, "map.cdt", ContainerWriter::dataset({}, tree));
  GMemoryCounter counter;
  GQNodeRecord* record = nullptr;
  // File id 0 marks a dataset. Its record uses the file without a reference, so detach_file() has
  // none to hand over, returns null and leaves the file in place; the file must outlive the
  // record.
  ASSERT_EQ(GQNodeRecordReader::read_record(counter, file.get(), 3, 0, &record), kOk);
  EXPECT_EQ(file.get()->reference_count(), 1);
  EXPECT_EQ(record->child_offset(2), 0u);
  EXPECT_EQ(record->detach_file(), nullptr);
  EXPECT_EQ(record->file(), file.get());
  delete record;
}

TEST(GQNodeRecordReader, RecordWithoutPackageArrayHasNoPackages) {
  QNodeTree tree(5);
  tree.root().child(0);  // a node without packages
  TileFile tile(tree);
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  // The flags byte is 0, so no entry array is allocated and the charge below is the bare record.
  // load_package() has to answer for each id without an array to look in.
  EXPECT_FALSE(record->has_package_array());
  EXPECT_EQ(record->package_count(), 0u);
  for (uint32_t id = 0; id < 128; ++id) {
    GPackageEntry* entry = nullptr;
    ASSERT_EQ(GQNodeRecordReader::load_package(*record, id, nullptr, &entry), kNotYetAvailable) << id;
  }
  EXPECT_EQ(tile.counter.bytes(), sizeof(GQNodeRecord));
  delete record;
}

TEST(GQNodeRecordReader, MaskBitsAbove119NeverCount) {
  QNodeTree tree(5);
  tree.root().add(96, body_of(4, 1)).add(119, body_of(6, 2));
  tree.root().unused_mask_bits = 0xFF;
  TileFile tile(tree);
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  EXPECT_EQ(record->package_count(), 2u);
  // Package 96 is bit 0 and 119 is bit 23 of word 3; the eight bits above were set in the file and
  // are masked off on reading.
  EXPECT_EQ(record->package_mask()[3], 0x00800001u);
  EXPECT_EQ(record->package_index(119), 1u);
  // The index is the number of packages with a smaller id, so an absent id gets one too: here 2,
  // one past the last entry. Make sure a package exists before using its index.
  EXPECT_EQ(record->package_index(120), 2u);
  GPackageEntry* entry = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 119, nullptr, &entry), kOk);
  EXPECT_EQ(Bytes(entry->data, entry->data + entry->size), body_of(6, 2));
  for (uint32_t id = 120; id < 128; ++id) {
    EXPECT_EQ(GQNodeRecordReader::load_package(*record, id, nullptr, &entry), kNotYetAvailable) << id;
  }
  delete record;
}

TEST(GQNodeRecordReader, RecordsPastTheFileAreBrokenAndBodiesPastItAreRefused) {
  QNodeTree tree(5);
  tree.root().add(1, body_of(100, 1)).add(2, body_of(5, 2));
  Bytes bytes = ContainerWriter::tile(tree);
  bytes.resize(bytes.size() - 3);  // the end of package 2 is gone
  TileFile tile(bytes, tree.root_qnr());
  GQNodeRecord* record = nullptr;
  // One offset is exactly the end of the file, the other so near 2^32 that adding a full 128-byte
  // head to it would wrap.
  for (uint32_t offset : {static_cast<uint32_t>(bytes.size()), 0xFFFFFFF0u}) {
    EXPECT_EQ(tile.read(&record, offset), kBrokenRecord);
    EXPECT_EQ(record, nullptr);
  }
  EXPECT_EQ(tile.counter.bytes(), 0u);
  // The head is whole, so the record is read although a body is cut short; the missing bytes are
  // noticed only when package 2 is loaded.
  ASSERT_EQ(tile.read(&record), kOk);
  const uint32_t charged = tile.counter.bytes();
  GPackageEntry* entry = nullptr;
  EXPECT_EQ(GQNodeRecordReader::load_package(*record, 2, nullptr, &entry), kEndOfFile);
  EXPECT_EQ(GQNodeRecordReader::load_package(*record, 1, nullptr, &entry), kOk);
  EXPECT_EQ(record->find_entry(2)->data, nullptr);
  EXPECT_EQ(tile.counter.bytes(), charged + 100);
  delete record;
  EXPECT_EQ(tile.counter.bytes(), 0u);
}

TEST(GQNodeRecordReader, OutOfMemoryLeavesNothingBehind) {
  QNodeTree tree(5);
  tree.root().add(1, body_of(8, 1));
  TileFile tile(tree);
  GQNodeRecord* warm = nullptr;  // the file's block cache holds the head from now on
  ASSERT_EQ(tile.read(&warm), kOk);
  delete warm;
  for (uint64_t failing : {0u, 1u}) {  // the record, then its entry array
    SCOPED_TRACE(failing);
    zgeo_test::AssertionCapture capture;
    GQNodeRecord* record = nullptr;
    {
      // Refuses one allocation, counted from 0. When the entry array is refused, the record
      // already made has to be undone along with its charge and its file reference.
      ScopedAllocFailure fail(failing, 1);
      EXPECT_EQ(tile.read(&record), kOutOfMemory);
    }
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(tile.counter.bytes(), 0u);
    EXPECT_EQ(tile.file.get()->reference_count(), 1);
  }
  // A body that cannot be allocated is not charged and can be loaded later.
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  const uint32_t charged = tile.counter.bytes();
  GPackageEntry* entry = nullptr;
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0, 1);
    EXPECT_EQ(GQNodeRecordReader::load_package(*record, 1, nullptr, &entry), kOutOfMemory);
  }
  EXPECT_EQ(tile.counter.bytes(), charged);
  // The failed load left the entry empty, so the same call works once the guard has ended.
  EXPECT_EQ(GQNodeRecordReader::load_package(*record, 1, nullptr, &entry), kOk);
  delete record;
}

namespace {

// Reopens a tile file for detached records.
class FileSource : public GTileFileSource {
 public:
  // Keeps the pointer without a reference of its own, so the test's file must outlive the source.
  explicit FileSource(GFileRef* file) : m_file(file) {}
  // Hands out a new reference that the record takes over, or null when there is no file. The id is
  // noted in either case.
  GFileRef* reopen_tile_file(uint32_t id) override {
    ids.push_back(id);
    if (!m_file) return nullptr;
    m_file->add_reference();
    return m_file;
  }
  std::vector<uint32_t> ids;

 private:
  GFileRef* m_file;
};

}  // namespace

TEST(GQNodeRecordReader, DetachedRecordsReopenTheirTileFile) {
  QNodeTree tree(0x1A2B);
  tree.root().add(4, body_of(20, 4)).add(5, body_of(30, 5));
  TileFile tile(tree);
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  GPackageEntry* entry = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 4, nullptr, &entry), kOk);

  // detach_file() passes the record's reference to the caller, who must release it. The record
  // keeps its file id, which is what it later asks the source for.
  GFileRef* detached = record->detach_file();
  ASSERT_EQ(detached, tile.file.get());
  detached->remove_reference();
  EXPECT_TRUE(record->is_detached());
  EXPECT_EQ(record->file_id(), 0x1A2Bu);
  // Loaded bytes stay; a missing one needs the file.
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 4, nullptr, &entry), kOk);
  // No source and a source that returns null end the same way, and the record stays detached and
  // ready for another try.
  EXPECT_EQ(GQNodeRecordReader::load_package(*record, 5, nullptr, &entry), kNotYetAvailable);
  FileSource none(nullptr);
  EXPECT_EQ(GQNodeRecordReader::load_package(*record, 5, &none, &entry), kNotYetAvailable);
  FileSource source(tile.file.get());
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 5, &source, &entry), kOk);
  EXPECT_EQ(Bytes(entry->data, entry->data + entry->size), body_of(30, 5));
  EXPECT_EQ(source.ids, std::vector<uint32_t>{0x1A2Bu});
  EXPECT_EQ(record->file(), tile.file.get());
  EXPECT_EQ(tile.file.get()->reference_count(), 2);
  delete record;
  EXPECT_EQ(tile.file.get()->reference_count(), 1);
  EXPECT_EQ(tile.counter.bytes(), 0u);
}

TEST(GQNodeRecordReader, MemoryBodiesAreBorrowedAndBounded) {
  QNodeTree tree(5);
  tree.root().add(1, body_of(8, 1)).add(2, body_of(9, 2));
  const Bytes bytes = ContainerWriter::tile(tree);
  TileFile tile(bytes, tree.root_qnr());
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  const uint32_t charged = tile.counter.bytes();
  // The buffer holds all of package 1 and only part of package 2.
  record->set_memory_bodies(bytes.data(), static_cast<uint32_t>(bytes.size()) - 1);
  GPackageEntry* entry = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 1, nullptr, &entry), kOk);
  EXPECT_EQ(entry->borrowed, 1);
  // Positions in the buffer equal file offsets, so package 1 lies at first_body_offset() and
  // nothing is copied or charged.
  EXPECT_EQ(entry->data, bytes.data() + record->first_body_offset());
  // Only 8 of the 9 bytes are there, and a partial body is refused as a whole.
  EXPECT_EQ(GQNodeRecordReader::load_package(*record, 2, nullptr, &entry), kEndOfFile);
  EXPECT_EQ(tile.counter.bytes(), charged);
  delete record;  // must not free the borrowed bytes
  EXPECT_EQ(tile.counter.bytes(), 0u);
}

TEST(GQNodeRecordReader, UnusedBodiesCanBeFreed) {
  QNodeTree tree(5);
  tree.root().add(1, body_of(8, 1)).add(2, body_of(9, 2));
  TileFile tile(tree);
  GQNodeRecord* record = nullptr;
  ASSERT_EQ(tile.read(&record), kOk);
  const uint32_t charged = tile.counter.bytes();
  GPackageEntry* one = nullptr;
  GPackageEntry* two = nullptr;
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 1, nullptr, &one), kOk);
  ASSERT_EQ(GQNodeRecordReader::load_package(*record, 2, nullptr, &two), kOk);
  EXPECT_FALSE(record->has_package_in_use());
  // Stands for a user of the body; the count is set by hand because load_package() does not raise
  // it.
  one->use_count = 1;
  EXPECT_TRUE(record->has_package_in_use());
  record->free_unused_packages();
  EXPECT_NE(one->data, nullptr);
  // Only the body is freed. The entry stays in the record's array, so the pointer two is still
  // valid and its data is null.
  EXPECT_EQ(two->data, nullptr);
  EXPECT_EQ(tile.counter.bytes(), charged + 8);
  one->use_count = 0;
  record->free_unused_packages();
  EXPECT_EQ(tile.counter.bytes(), charged);
  delete record;
}
