/*
 * Tests the container format from both sides: ResourceWriter builds the bytes, Container puts them
 * in a temporary file, and ResourceFile reads them back. open_index loads the header and keys,
 * read_item looks up a single key, and select_languages picks the tables that find and read_parts
 * then search in order. A key has the table in its high 16 bits and the id in the low ones; table
 * 0 holds the language list and the part directory. Several tests patch bytes of a good container,
 * so they depend on the exact layout.
 */
#include "common/resources/ResourceFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"
#include "fixtures/ResourceWriter.h"
#include "support/AssertionCapture.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::ResourceWriter;
using zgeo_test::TempDir;

namespace {

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Writes the low count bytes of value, lowest first: 0x123456 with a count of 3 becomes 56 34 12.
// A position past the end throws through at() instead of writing outside the vector.
void put_le(Bytes& bytes, size_t at, uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

// Goes from the highest byte down, so the byte at the lowest position ends up in the low 8 bits.
// This reads back what put_le wrote with the same count.
uint32_t get_le(const Bytes& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes.at(at + i);
  return value;
}

// Position of the record of the k-th key.
size_t record_at(const Bytes& container, uint32_t k) { return 12 + 4 * get_le(container, 8, 4) + 6 * k; }

// A container file in its own folder, opened as a GFile.
class Container {
 public:
  explicit Container(const Bytes& bytes) {
    m_dir.write("resource.db", bytes);
    // A constructor can't use ASSERT_EQ, which returns from the function, so a failed open is
    // recorded and the test runs on.
    EXPECT_EQ(file.open(path().c_str(), GFile::kOpenReadOnly), kOk);
  }
  std::u16string path() const { return m_dir.u16("resource.db"); }

  GFile file;

 private:
  TempDir m_dir;
};

// An empty block gives empty Bytes, so the result of a failed read can be compared with an empty
// text.
Bytes block_bytes(const MemBlock& block) { return Bytes(block.data(), block.data() + block.size()); }

// Keeps the order of the selection, since find tries the tables in that order.
std::vector<uint32_t> selection(const ResourceFile& r) {
  std::vector<uint32_t> tables;
  for (uint32_t i = 0; i < r.selected_count(); ++i) tables.push_back(r.selected_table(i));
  return tables;
}

}  // namespace

TEST(ResourceWriter, LaysOutHeaderKeysRecordsAndData) {
  ResourceWriter writer(7);
  writer.add(1, 2, {0xAA});
  // The language list is written at key 0 although the test adds a single item, so n is 2. The
  // 12-byte header, two keys of 4 bytes and two records of 6 bytes put the data at 12 + 8 + 12 =
  // 32, and the item follows the 2-byte list at 34.
  const Bytes expected = {
      'G', 'R', 'E', 'S', 7, 0, 0, 0, 2, 0, 0, 0,  // magic, version, n
      0, 0, 0, 0, 2, 0, 1, 0,                      // keys 0 and 0x10002
      32, 0, 0, 2, 0, 0,                           // language list: offset 32, size 2
      34, 0, 0, 1, 0, 0,                           // item: offset 34, size 1
      1, 0,                                        // one language, the empty name
      0xAA,
  };
  EXPECT_EQ(writer.build(), expected);
}

TEST(ResourceWriter, SpecialItemsOfTableZero) {
  EXPECT_EQ(ResourceWriter::language_list({"de", ""}), (Bytes{2, 'd', 'e', 0, 0}));
  // The directory starts with a 16-bit count, followed by 5 bytes per entry: the id in three bytes
  // and the number of parts in two. Two entries therefore take 2 + 2 * 5 = 12 bytes.
  EXPECT_EQ(ResourceWriter::part_directory({{29, 3}, {0x123456, 0x0102}}),
            (Bytes{2, 0, 29, 0, 0, 3, 0, 0x56, 0x34, 0x12, 2, 1}));
  ResourceWriter writer;
  writer.add(1, 0x100000, Bytes(0x1000000, 0));  // one byte too large
  EXPECT_THROW(writer.build(), std::length_error);
}

TEST(ResourceFile, EveryWrittenItemReadsBack) {
  ResourceWriter writer(3);
  writer.set_languages({"", "de"});
  std::vector<std::pair<uint32_t, Bytes>> items;
  // Table 0x8000 sets the top bit of the key, so the order check and the lookup below would go
  // wrong if keys were compared as signed numbers. The data lengths vary too: table 1 with id 2
  // gives (14 + 1) % 300 = 15 bytes.
  for (uint32_t table : {1u, 2u, 0x8000u}) {
    for (uint32_t id : {2u, 3u, 40u, 0xFFFFu}) {
      Bytes data;
      for (uint32_t i = 0; i < (id * 7 + table) % 300; ++i) data.push_back(static_cast<uint8_t>(i * 13 + id));
      writer.add(table, id, data);
      items.emplace_back(ResourceWriter::key(table, id), data);
    }
  }
  Container c(writer.build());
  ResourceFile r;
  ASSERT_EQ(r.open_index(&c.file, 3), kOk);
  EXPECT_EQ(r.version(), 3u);
  // The extra item is the language list at key 0, which is also why the loop below starts at 1.
  ASSERT_EQ(r.item_count(), items.size() + 1);
  for (uint32_t k = 1; k < r.item_count(); ++k) EXPECT_LT(r.key_at(k - 1), r.key_at(k));
  for (const auto& [key, data] : items) {
    MemBlock block;
    EXPECT_EQ(r.read_item(key, block), kOk) << key;
    EXPECT_EQ(block_bytes(block), data) << key;
  }
}

TEST(ResourceFile, OpenIndexChecksTheHeader) {
  const Bytes good = ResourceWriter(5).build();
  Bytes bad_magic = good;
  bad_magic[3] = 'Z';
  Bytes version_any = good;
  put_le(version_any, 4, 0xFFFFFFFF, 4);
  Bytes keys_past_end = good;
  // In 32 bits, 12 + 4 * 0xFFFFFFFF would wrap round to 8 and seem to fit. The expected kEndOfFile
  // holds the reader to noticing that the keys run past the file, rather than trying to allocate
  // them.
  put_le(keys_past_end, 8, 0xFFFFFFFF, 4);
  Bytes keys_cut = good;
  // The header takes 12 bytes and the single key 4 more, so 15 bytes cut that key by one.
  keys_cut.resize(15);
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t expected_version;
    Status status;
  };
  // kAnyVersion is a wildcard in the expected version alone. A file that itself carries 0xFFFFFFFF
  // gets no special treatment and fails against an expected 5. A bad magic is reported even when
  // the version doesn't matter.
  const Case cases[] = {
      {"matching version", good, 5, kOk},
      {"any version", good, ResourceFile::kAnyVersion, kOk},
      {"any version of a file of version 0xFFFFFFFF", version_any, ResourceFile::kAnyVersion, kOk},
      {"other version", good, 6, kBadVersion},
      {"version 0xFFFFFFFF is not expected 5", version_any, 5, kBadVersion},
      {"bad magic", bad_magic, ResourceFile::kAnyVersion, kBadMagic},
      {"empty file", {}, ResourceFile::kAnyVersion, kEndOfFile},
      {"header cut", Bytes(good.begin(), good.begin() + 10), ResourceFile::kAnyVersion, kEndOfFile},
      {"keys cut", keys_cut, ResourceFile::kAnyVersion, kEndOfFile},
      {"more keys than the file holds", keys_past_end, ResourceFile::kAnyVersion, kEndOfFile},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Container c(k.bytes);
    ResourceFile r;
    EXPECT_EQ(r.open_index(&c.file, k.expected_version), k.status);
    EXPECT_EQ(r.index_open(), k.status == kOk);
    MemBlock block;
    // Key 0 is the language list, which the writer adds by default, so it reads once the index is
    // open. Without an index the same call gives kNotFound.
    EXPECT_EQ(r.read_item(0, block), k.status == kOk ? kOk : kNotFound);
  }
}

TEST(ResourceFile, FailedOpenIndexClosesTheEarlierIndex) {
  Container good(ResourceWriter().build());
  Bytes bad = ResourceWriter().build();
  bad[0] = 'X';
  Container other(bad);
  ResourceFile r;
  ASSERT_EQ(r.open_index(&good.file, ResourceFile::kAnyVersion), kOk);
  // The failure must not leave the keys of the first file behind, or later reads would use them
  // with the wrong file.
  EXPECT_EQ(r.open_index(&other.file, ResourceFile::kAnyVersion), kBadMagic);
  EXPECT_FALSE(r.index_open());
  EXPECT_EQ(r.item_count(), 0u);
}

TEST(ResourceFile, FailedAllocationOfTheKeys) {
  Container c(ResourceWriter().build());
  ResourceFile r;
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);  // the file's bytes are now cached
  zgeo_test::AssertionCapture capture;
  // Set up after the first open has filled the cache, the failure hits the keys and not the file's
  // own buffers.
  ScopedAllocFailure fail(0, 1);
  EXPECT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOutOfMemory);
  EXPECT_FALSE(r.index_open());
}

TEST(ResourceFile, KeyLookup) {
  ResourceWriter writer;
  writer.omit_languages();
  writer.add(1, 5, text_bytes("first"));
  writer.add(1, 9, text_bytes("middle"));
  writer.add(0xFFFF, 0xFFFF, text_bytes("last"));
  Container c(writer.build());
  ResourceFile r;
  uint32_t offset = 1;
  uint32_t size = 1;
  EXPECT_EQ(r.locate(0x10005, &offset, &size), kNotFound);  // no index yet
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
  struct Case {
    uint32_t key;
    Status status;
    const char* text;
  };
  // The keys that exist are the first, a middle and the last one. The others lie just below,
  // between and just above them, where a binary search with a wrong bound would slip. Key 0 isn't
  // found because the language list was left out.
  const Case cases[] = {
      {0x10005, kOk, "first"},      {0x10009, kOk, "middle"}, {0xFFFFFFFF, kOk, "last"},
      {0x10004, kNotFound, ""},     {0x10006, kNotFound, ""}, {0x10008, kNotFound, ""},
      {0x1000A, kNotFound, ""},     {0, kNotFound, ""},       {0xFFFFFFFE, kNotFound, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.key);
    MemBlock block;
    EXPECT_EQ(r.read_item(k.key, block), k.status);
    EXPECT_EQ(block_bytes(block), text_bytes(k.text));
  }
  Bytes bytes(6);
  EXPECT_EQ(r.locate(0x10009, &offset, &size), kOk);
  EXPECT_EQ(size, 6u);
  // The offset from locate can be passed on as it is to read the item's bytes without a MemBlock.
  EXPECT_EQ(r.read_bytes(0, offset, bytes.data(), 6), kOk);
  EXPECT_EQ(bytes, text_bytes("middle"));
}

TEST(ResourceFile, ItemsThatRunPastTheFile) {
  ResourceWriter writer;
  writer.omit_languages();
  writer.add(1, 1, text_bytes("abcd"));
  writer.add(1, 2, text_bytes("efgh"));
  const Bytes good = writer.build();
  Bytes size_too_large = good;
  // A record is a 3-byte offset followed by a 3-byte size, so + 3 reaches the size. With two keys,
  // record 0 starts at 12 + 4 * 2 = 20 and its size at 23.
  put_le(size_too_large, record_at(good, 0) + 3, 0xFFFFFF, 3);
  Bytes offset_too_large = good;
  // The file is 40 bytes long, so the item now starts at 37 and its 4 bytes end at 41, one past
  // the end.
  put_le(offset_too_large, record_at(good, 1), static_cast<uint32_t>(good.size()) - 3, 3);
  // Cuts the file at 26 + 2 = 28. Record 0 is whole, but its data would start at 32; record 1 is
  // itself cut. Opening still works, since it needs the header and the keys but not the records.
  const Bytes records_cut(good.begin(), good.begin() + static_cast<long>(record_at(good, 1)) + 2);
  struct Case {
    const char* name;
    Bytes bytes;
    Status first;
    Status second;
  };
  const Case cases[] = {
      {"size past the end", size_too_large, kEndOfFile, kOk},
      {"offset near the end", offset_too_large, kOk, kEndOfFile},
      {"records cut, and the data behind them", records_cut, kEndOfFile, kEndOfFile},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Container c(k.bytes);
    ResourceFile r;
    ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
    MemBlock block;
    EXPECT_EQ(r.read_item(0x10001, block), k.first);
    EXPECT_EQ(block.empty(), k.first != kOk);
    // In the second case the block still holds "abcd" from the first read, so a failing read has
    // to empty it and not just leave it alone.
    EXPECT_EQ(r.read_item(0x10002, block), k.second);
    EXPECT_EQ(block.empty(), k.second != kOk);
  }
}

TEST(ResourceFile, FileErrorsComeThrough) {
  Container c(ResourceWriter().build());
  ResourceFile r;
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
  c.file.close();
  MemBlock block;
  const Status s = r.read_item(0, block);
  EXPECT_NE(s, kOk);
  // The key is still in the index after the file is closed. The error must be told apart from an
  // absent key, because a caller may well go on to another table after kNotFound.
  EXPECT_NE(s, kNotFound);
  EXPECT_TRUE(block.empty());
}

TEST(ResourceFile, LanguageMatches) {
  struct Case {
    const char* name;
    const char* language;
    Status status;
  };
  // A null or empty name fits whatever language is asked for. Other names must equal the language
  // or be followed by '_' in it: "de" fits "de_AT" and even "de_", but not "den". Case counts, and
  // a name with a region doesn't fit the bare language.
  const Case cases[] = {
      {nullptr, nullptr, kOk},         {"", nullptr, kOk},
      {"", "de_DE", kOk},              {nullptr, "de", kOk},
      {"de", "de", kOk},               {"de", "de_AT", kOk},
      {"de", "de_", kOk},              {"de", "den", kLanguageMismatch},
      {"de", "d", kLanguageMismatch},  {"de", "DE", kLanguageMismatch},
      {"de", nullptr, kLanguageMismatch}, {"de_AT", "de", kLanguageMismatch},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(language_matches(k.name, k.language), k.status)
        << (k.name ? k.name : "(null)") << " / " << (k.language ? k.language : "(null)");
  }
}

TEST(ResourceFile, SelectLanguages) {
  struct Case {
    std::vector<std::string> names;
    const char* language;
    std::vector<uint32_t> tables;
  };
  // The name at position i stands for table i + 1. Matching tables are listed from the last to the
  // first, so a later, usually more specific name wins over the default. At most four are kept:
  // five empty names give 5, 4, 3, 2 and table 1 drops out. No match at all is an empty selection,
  // not an error.
  const Case cases[] = {
      {{""}, nullptr, {1}},
      {{"en", "de"}, "de_DE", {2}},
      {{"", "de"}, "de_AT", {2, 1}},
      {{"", "de"}, nullptr, {1}},
      {{"de"}, "den", {}},
      {{"de"}, "de", {1}},
      {{}, nullptr, {}},
      {{"", "", "", "", ""}, nullptr, {5, 4, 3, 2}},
      {{"", "fr", "", "", "", "", "fr"}, "fr_CA", {7, 6, 5, 4}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(k.names) + " / " + (k.language ? k.language : "(null)"));
    ResourceWriter writer;
    writer.set_languages(k.names);
    Container c(writer.build());
    ResourceFile r;
    ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
    EXPECT_EQ(r.select_languages(k.language), kOk);
    EXPECT_EQ(selection(r), k.tables);
  }
}

TEST(ResourceFile, BrokenLanguageListsLeaveTheSelection) {
  struct Case {
    const char* name;
    bool has_list;
    Bytes list;
    Status status;
  };
  // The first byte of a list is its count, so {3, 'd', 'e', 0} promises three names and holds one.
  const Case cases[] = {
      {"no list", false, {}, kNotFound},
      {"empty item", true, {}, kEndOfFile},
      {"names missing", true, {3, 'd', 'e', 0}, kEndOfFile},
      {"name without NUL", true, {1, 'd', 'e'}, kEndOfFile},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ResourceWriter writer;
    writer.set_languages({"", ""});
    Container before(writer.build());
    if (k.has_list)
      writer.add(0, 0, k.list);
    else
      writer.omit_languages();
    Container c(writer.build());
    ResourceFile r;
    ASSERT_EQ(r.open_index(&before.file, ResourceFile::kAnyVersion), kOk);
    ASSERT_EQ(r.select_languages(nullptr), kOk);
    // Opening another index keeps the selection 2, 1 made from the first file. That makes it
    // visible that the failing call below leaves the old selection alone instead of clearing it.
    ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
    EXPECT_EQ(r.select_languages(nullptr), k.status);
    EXPECT_EQ(selection(r), (std::vector<uint32_t>{2, 1}));
  }
}

TEST(ResourceFile, FindTriesTheSelectedTablesInTurn) {
  ResourceWriter writer;
  writer.set_languages({"", "de"});
  writer.add(1, 5, text_bytes("default five"));
  writer.add(2, 5, text_bytes("german five"));
  writer.add(1, 6, text_bytes("default six"));
  writer.add(2, 8, text_bytes("german eight"));
  Container c(writer.build());
  ResourceFile r;
  MemBlock block;
  EXPECT_EQ(r.find(5, block), kNotFound);  // no index
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
  EXPECT_EQ(r.find(5, block), kOk);  // nothing selected: nothing read
  EXPECT_TRUE(block.empty());

  struct Case {
    const char* language;
    uint32_t id;
    Status status;
    const char* text;
  };
  // For "de_CH" the selection is 2, 1: id 5 comes from table 2, and id 6, which table 2 lacks,
  // falls back to table 1. For "fr" just table 1 is selected, so id 8 isn't found although the
  // file has it.
  const Case cases[] = {
      {"de_CH", 5, kOk, "german five"},   {"de_CH", 6, kOk, "default six"},
      {"de_CH", 8, kOk, "german eight"},  {"de_CH", 7, kNotFound, ""},
      {"fr", 5, kOk, "default five"},     {"fr", 8, kNotFound, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.language) + " " + std::to_string(k.id));
    ASSERT_EQ(r.select_languages(k.language), kOk);
    // The block is reused across the cases, so kNotFound with an empty text also shows that find
    // drops the earlier data.
    EXPECT_EQ(r.find(k.id, block), k.status);
    EXPECT_EQ(block_bytes(block), text_bytes(k.text));
  }
}

TEST(ResourceFile, ReadPartsLaysOutADirectoryAndTheParts) {
  ResourceWriter writer;
  writer.add_parts(1, 29, {text_bytes("abcde"), text_bytes("fghi"), text_bytes("j")});
  Container c(writer.build());
  ResourceFile r;
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
  ASSERT_EQ(r.select_languages(nullptr), kOk);

  struct Case {
    bool align4;
    uint32_t block_size;
    std::vector<uint32_t> part_offsets;
  };
  // Three ResourcePart entries of 16 bytes, with 64-bit pointers, take the first 48 bytes. With
  // align4 the sizes 5, 4 and 1 are rounded up to 8, 4 and 4, so the parts start at 48, 56 and 60
  // and end at 64. Without it they are packed at 48, 53 and 57 and end at 58.
  const Case cases[] = {
      {true, 48 + 16, {48, 56, 60}},
      {false, 48 + 10, {48, 53, 57}},
  };
  const std::vector<std::string> texts = {"abcde", "fghi", "j"};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.align4);
    MemBlock block;
    uint16_t parts = 0;
    ASSERT_EQ(r.read_parts(29, block, k.align4, &parts), kOk);
    EXPECT_EQ(parts, 3);
    ASSERT_EQ(block.size(), k.block_size);
    const auto* directory = reinterpret_cast<const ResourcePart*>(block.data());
    for (uint32_t j = 0; j < 3; ++j) {
      // The entries point into the block itself, so they are valid no longer than the block keeps
      // its buffer.
      EXPECT_EQ(directory[j].data, block.data() + k.part_offsets[j]) << j;
      EXPECT_EQ(directory[j].size, texts[j].size()) << j;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory[j].data), directory[j].size), texts[j]);
    }
    if (k.align4) {
      EXPECT_EQ(block.data()[53], 0);  // padding behind "abcde"
      EXPECT_EQ(block.data()[63], 0);  // padding behind "j"
    }
  }
  MemBlock block;
  EXPECT_EQ(r.read_parts(29, block, true), kOk);  // the count is optional
  EXPECT_EQ(block.size(), 64u);
}

TEST(ResourceFile, ReadPartsFromSeveralTables) {
  ResourceWriter writer;
  writer.set_languages({"", "de"});
  writer.add(1, 40, text_bytes("one-0"));
  writer.add(1, 41, text_bytes("one-1"));
  writer.add(2, 41, text_bytes("two-1"));
  // Item 40 has two parts, the ids 40 and 41. Each is searched through the selected tables by
  // itself: 40 is found in table 1, while 41 is taken from table 2, which comes first. One result
  // can therefore mix languages.
  writer.add_part_record(40, 2);
  Container c(writer.build());
  ResourceFile r;
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
  ASSERT_EQ(r.select_languages("de"), kOk);
  MemBlock block;
  uint16_t parts = 0;
  ASSERT_EQ(r.read_parts(40, block, false, &parts), kOk);
  ASSERT_EQ(parts, 2);
  const auto* directory = reinterpret_cast<const ResourcePart*>(block.data());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory[0].data), 5), "one-0");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(directory[1].data), 5), "two-1");
}

TEST(ResourceFile, ReadPartsFailures) {
  ResourceWriter base;
  base.add_parts(1, 10, {text_bytes("aa"), text_bytes("bb"), text_bytes("cc")});
  const Bytes good = base.build();

  ResourceWriter missing_part;
  missing_part.add(1, 10, text_bytes("aa"));
  missing_part.add_part_record(10, 2);
  ResourceWriter no_directory;
  no_directory.add(1, 10, text_bytes("aa"));
  ResourceWriter short_directory = base;
  // Key 1, in table 0, is the part directory. It now promises three entries, 2 + 3 * 5 = 17 bytes,
  // but has 7. The call fails even though the entry for id 10 is there.
  short_directory.add(0, 1, {3, 0, 10, 0, 0, 3, 0});
  ResourceWriter cut_directory = base;
  cut_directory.add(0, 1, {1});
  ResourceWriter empty_item;
  empty_item.add_part_record(10, 0);
  // All three parts claim the whole file: more than the file holds.
  Bytes overlapping = good;
  // Keys 0 and 1 are the language list and the directory, so records 2 to 4 are the three parts.
  // Each one alone fits the file exactly, and only their sum, three times the file size, gives the
  // damage away.
  for (uint32_t k = 2; k < 5; ++k) {
    put_le(overlapping, record_at(good, k), 0, 3);
    put_le(overlapping, record_at(good, k) + 3, static_cast<uint32_t>(good.size()), 3);
  }
  Bytes part_past_end = good;
  // Record 3 is the middle part, so the failure comes after a part that is in order.
  put_le(part_past_end, record_at(good, 3) + 3, 0xFFFFFF, 3);

  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t id;
    Status status;
  };
  // An item listed with no parts is a success with an empty block, unlike an item that isn't
  // listed. A listed part that can't be found fails the whole call, and no partial result is
  // returned.
  const Case cases[] = {
      {"item not listed", good, 11, kNotFound},
      {"part missing", missing_part.build(), 10, kNotFound},
      {"no directory", no_directory.build(), 10, kNotFound},
      {"directory shorter than its count", short_directory.build(), 10, kEndOfFile},
      {"directory without count", cut_directory.build(), 10, kEndOfFile},
      {"parts overlap beyond the file size", overlapping, 10, kEndOfFile},
      {"part past the end", part_past_end, 10, kEndOfFile},
      {"no parts", empty_item.build(), 10, kOk},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Container c(k.bytes);
    ResourceFile r;
    MemBlock block;
    uint16_t parts = 7;
    EXPECT_EQ(r.read_parts(k.id, block, true, &parts), kNotFound);  // no index
    EXPECT_EQ(parts, 0);
    ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
    ASSERT_EQ(r.select_languages(nullptr), kOk);
    uint8_t* held = nullptr;
    ASSERT_EQ(mem_alloc(4, &held), kOk);
    // The block gets a buffer and parts a 7 beforehand, so the checks show that read_parts clears
    // both outputs, whatever the status.
    block.reset(held, 4);
    parts = 7;
    EXPECT_EQ(r.read_parts(k.id, block, true, &parts), k.status);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(parts, 0);
  }
}

TEST(ResourceFile, ReadPartsWithoutMemory) {
  ResourceWriter writer;
  writer.add_parts(1, 10, {text_bytes("aa"), text_bytes("bb")});
  Container c(writer.build());
  ResourceFile r;
  ASSERT_EQ(r.open_index(&c.file, ResourceFile::kAnyVersion), kOk);
  ASSERT_EQ(r.select_languages(nullptr), kOk);
  zgeo_test::AssertionCapture capture;
  for (uint64_t failing = 0; failing < 3; ++failing) {
    SCOPED_TRACE(failing);
    MemBlock block;
    uint16_t parts = 7;
    // Lets 0, 1 and then 2 allocations pass before one fails, which moves the failure through
    // successive steps of read_parts. The outputs must be cleared at whichever step it stops. The
    // object ends with the loop body, so each round counts afresh.
    ScopedAllocFailure fail(failing, 1);
    EXPECT_EQ(r.read_parts(10, block, true, &parts), kOutOfMemory);
    EXPECT_TRUE(block.empty());
    EXPECT_EQ(parts, 0);
  }
}

TEST(ResourceFile, SharedInstanceOpensAndResets) {
  ResourceWriter writer;
  writer.add(1, 28, text_bytes("<svg/>"));
  Container c(writer.build());
  ResourceFile& r = ResourceFile::instance();
  EXPECT_EQ(&r, &ResourceFile::instance());
  ASSERT_EQ(r.open(c.path().c_str()), kOk);
  EXPECT_TRUE(r.file().is_open());
  MemBlock block;
  // This works without a call to select_languages, so open has made a selection as well as loading
  // the index; with nothing selected, the block would stay empty.
  EXPECT_EQ(r.find(28, block), kOk);
  EXPECT_EQ(block_bytes(block), text_bytes("<svg/>"));
  // Adds an entry so that the reset has something to clear.
  r.records().push_back(ResourcePart{block.data(), block.size(), 0});

  reset_process_state();
  EXPECT_FALSE(r.index_open());
  EXPECT_FALSE(r.file().is_open());
  EXPECT_EQ(r.selected_count(), 0u);
  EXPECT_TRUE(r.records().empty());
  EXPECT_EQ(r.find(28, block), kNotFound);

  EXPECT_EQ(r.open(c.path().c_str()), kOk);  // reopens on the same path
  // A failed open also closes the index that the line above had opened.
  EXPECT_EQ(r.open(u"/nonexistent/resource.db"), kOpenFailed);
  EXPECT_FALSE(r.index_open());
  // The instance outlives this test, so it is reset again to keep its state from reaching others
  // in the same process.
  reset_process_state();
}
