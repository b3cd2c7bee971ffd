/*
 * Checks how place records, their name blocks and the reference lists are read back from the files
 * of an area. Name blocks are first built by hand, so that counts, lengths and text bytes can be
 * wrong on purpose; whole records then come from CityIndexWriter, whose layout tells at which
 * offset each record and list begins. Damaged or shortened data is expected to give status 0 and
 * the part that could be read, and a file that cannot be opened gives 2.
 */
#include <gtest/gtest.h>

#include <random>

#include "search/cityindex/CityIndexTestSupport.h"
#include "fixtures/CityIndexWriter.h"
#include "search/cityindex/PlaceRecordReader.h"
#include "search/records/AddrQuery.h"

using namespace zcore;
using namespace zgeo_test;
using zgeo_fixtures::CityIndexSpec;
using zgeo_fixtures::CityIndexWriter;
using zgeo_fixtures::CityPlace;

namespace {

// A block is the number of entries, then for each one its code, the length of its text in bytes
// and the text without a terminator.
std::vector<uint8_t> name_block(const std::vector<std::pair<uint32_t, std::string>>& entries) {
  std::vector<uint8_t> out = packed({static_cast<uint32_t>(entries.size())});
  for (const auto& [code, text] : entries) {
    append(out, packed({code, static_cast<uint32_t>(text.size())}));
    append(out, text);
  }
  return out;
}

std::string read_block(const TempDir& dir, uint32_t language) {
  GFile in;
  EXPECT_EQ(in.open(dir.u16("block").c_str(), GFile::kOpenReadOnly), 0u);
  GString out(u"stale");
  EXPECT_EQ(read_name_block(in, language, out), 0u);
  return out.has_value() ? u8(out.c_str()) : "<none>";
}

TEST(NameBlock, TakesTheLastForAnyElseTheLastWithTheCodeElseTheFirst) {
  TempDir dir;
  dir.write("block", name_block({{7, "A"}, {9, "B"}, {7, "C"}}));
  // 172 asks for any language and takes the last entry. Code 7 occurs twice and the later one
  // wins, while 5 occurs nowhere and falls back to the first entry.
  const std::pair<uint32_t, const char*> cases[] = {{172, "C"}, {9, "B"}, {7, "C"}, {5, "A"}};
  for (const auto& [language, expected] : cases) EXPECT_EQ(read_block(dir, language), expected) << language;
  dir.write("block", name_block({}));
  EXPECT_EQ(read_block(dir, 172), "<none>");
  GFile closed;
  GString out;
  EXPECT_EQ(read_name_block(closed, 172, out), 2u);
}

TEST(NameBlock, HostileCountsLengthsAndBytesEndCleanly) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint32_t language;
    const char* expected;
  };
  std::vector<uint8_t> long_length = packed({1, 0, 0xFFFFFFFF});
  append(long_length, std::string("Bayreuth"));
  std::vector<uint8_t> skipped_past = name_block({{9, "a"}});
  // Only the count byte changes, from 0x81 for one entry to 0x82 for two; the entry already
  // written stays as it is.
  skipped_past[0] = 0x82;  // two entries, the second one's length beyond the file
  append(skipped_past, packed({9, 0xFFFFFFFF}));
  append(skipped_past, std::string("xyz"));
  std::vector<uint8_t> many = name_block({{3, "Hof"}});
  many[0] = 0x7F, many.insert(many.begin() + 1, {0x7F, 0x7F, 0x7F, 0x8F});  // count 0xFFFFFFFF
  // The second entry's skip (6 bytes of code and length, then 2^32 - 6)
  // would land 4 GiB past its own start, whose low word is that start.
  std::vector<uint8_t> past_4gib = packed({0xFFFFFFFF, 1, 1});
  append(past_4gib, std::string("A"));
  append(past_4gib, packed({9, 0xFFFFFFFA}));
  append(past_4gib, std::string(20, 'x'));
  // In the two UTF-8 cases the text ends before the first bad sequence. 0xC3 needs a continuation
  // byte but is followed by a bracket, so "zz" is dropped as well; 0xE2 opens three bytes of which
  // only two are there.
  const Case cases[] = {
      {"skip past 4 GiB", past_4gib, 1, "A"},
      {"length beyond the file", long_length, 172, "Bayreuth"},
      {"skip beyond the file", skipped_past, 3, "a"},
      {"count beyond the file", many, 172, "Hof"},
      {"invalid UTF-8 after two letters", name_block({{1, "Ab\xC3(zz"}}), 172, "Ab"},
      {"cut inside a sequence", name_block({{1, "Ba\xE2\x82"}}), 172, "Ba"},
  };
  for (const Case& c : cases) {
    dir.write("block", c.bytes);
    EXPECT_EQ(read_block(dir, c.language), c.expected) << c.what;
  }
}

TEST(CityIndexFiles, AreaKeyElseCountryNamesThePaths) {
  AddrQuery query;
  query.set_country(GString(u"DEU"));
  const GString dir(u"/cache");
  CityIndexFiles f = city_index_files(dir, query);
  EXPECT_EQ(u8(f.db.c_str()), "/cache/CityDEU.db");
  EXPECT_EQ(u8(f.dat.c_str()), "/cache/CityDEU.dat");
  EXPECT_EQ(u8(f.ref.c_str()), "/cache/CityDEU.ref");
  // The country is still set at this point; the area key simply goes before it.
  query.set_area(GString(u"BY"));
  f = city_index_files(dir, query);
  EXPECT_EQ(u8(f.db.c_str()), "/cache/CityBY.db");
  EXPECT_EQ(u8(f.dat.c_str()), "/cache/CityBY.dat");
  EXPECT_EQ(u8(f.ref.c_str()), "/cache/CityBY.ref");
}

CityPlace random_place(std::mt19937& rng, bool with_second) {
  // About a third of the values are among the three largest of 32 bits. The others are shifted
  // right by 0 to 31 bits, so that short and long numbers both occur.
  auto any = [&]() -> uint32_t { return rng() % 3 == 0 ? 0xFFFFFFFFu - rng() % 3 : static_cast<uint32_t>(rng()) >> (rng() % 32); };
  CityPlace p;
  const uint32_t n = 1 + rng() % 3;
  for (uint32_t i = 0; i < n; ++i) p.names.push_back({any(), "Name " + std::to_string(rng() % 1000) + " \xC3\xA4"});
  if (with_second) p.second_names.push_back({any(), "Region"});
  p.first_attribute = any(), p.second_attribute = any();
  p.x = any(), p.y = any(), p.x0 = any(), p.y0 = any(), p.x1 = any(), p.y1 = any();
  return p;
}

TEST(PlaceRecordFile, WriterAndReaderRoundTripRandomRecordsAndLists) {
  // The fixed seed gives the same records on each run, so a failure can be repeated.
  std::mt19937 rng(37);
  CityIndexSpec spec;
  for (uint32_t i = 0; i < 200; ++i) spec.places.push_back(random_place(rng, i % 2 == 1));
  for (uint32_t k = 0; k < 50; ++k) {
    std::set<uint32_t>& places = spec.raw_keys["K" + std::to_string(k)];
    // Every seventh key, starting with K0, gets an empty list. A place drawn twice counts once
    // because the places are a set.
    for (uint32_t j = 0; j < k % 7; ++j) places.insert(rng() % 200);
  }
  TempDir dir;
  const zgeo_fixtures::CityIndexLayout layout = CityIndexWriter::write(dir.path(), "XX", spec);
  const CityIndexFiles files = area_files(dir, "XX");
  for (uint32_t i = 0; i < spec.places.size(); ++i) {
    const CityPlace& p = spec.places[i];
    PlaceRecord r;
    ASSERT_EQ(read_place_record(files, layout.record_offsets[i], 172, r), 0u);
    ASSERT_EQ(r.names().size(), 1u);
    // Code 172 takes the last entry of the block, and the record then carries the code that was
    // asked for, not the one stored with the entry.
    EXPECT_EQ(u8(r.names()[0]->text.c_str()), p.names.back().text) << i;
    EXPECT_EQ(r.names()[0]->language, 172u);
    EXPECT_EQ(r.first_attribute, p.first_attribute);
    EXPECT_EQ(r.second_attribute, p.second_attribute);
    EXPECT_EQ(r.x, p.x);
    EXPECT_EQ(r.y, p.y);
    ASSERT_NE(r.bbox(), nullptr);
    const GGeoRect box = r.bbox()->get_rect();
    EXPECT_EQ(box.x, p.x0);
    EXPECT_EQ(box.y, p.y0);
    // Random corners may lie in the wrong order, and then the unsigned difference wraps: from 300
    // to 100 it is 4294967096. The reader is expected to give the same wrapped value.
    EXPECT_EQ(box.width, p.x1 - p.x0);
    EXPECT_EQ(box.height, p.y1 - p.y0);
    EXPECT_EQ(r.second_names().size(), p.second_names.size()) << i;
    EXPECT_EQ(r.second_block != 0, !p.second_names.empty());
    if (!p.second_names.empty()) {
      EXPECT_EQ(u8(r.second_names()[0]->text.c_str()), "Region");
    }
    // The first entry for a code no entry has.
    PlaceRecord first;
    ASSERT_EQ(read_place_record(files, layout.record_offsets[i], 0xABCDEF, first), 0u);
    // The codes are random, so an entry might carry this one by chance; the fallback to the first
    // entry is checked only where none does.
    if (std::none_of(p.names.begin(), p.names.end(), [](const auto& n) { return n.language == 0xABCDEF; })) {
      EXPECT_EQ(u8(first.names()[0]->text.c_str()), p.names[0].text);
    }
  }
  for (const auto& [key, places] : spec.raw_keys) {
    GFile in;
    ASSERT_EQ(in.open(files.ref.c_str(), GFile::kOpenReadOnly), 0u);
    ASSERT_EQ(in.seek(layout.list_offsets.at(key), 0), 0u);
    GVector<uint32_t> list;
    ASSERT_EQ(read_packed_list(in, list), 0u);
    std::vector<uint32_t> expected;
    // The spec names places by index, but the file holds the offsets of their records, so each
    // index is translated before the lists are compared.
    for (uint32_t p : places) expected.push_back(layout.record_offsets[p]);
    EXPECT_EQ(std::vector<uint32_t>(list.begin(), list.end()), expected) << key;
  }
}

TEST(PlaceRecordFile, MissingFileAndTruncatedRecords) {
  TempDir dir;
  const CityIndexFiles files = area_files(dir, "DEU");
  PlaceRecord none;
  EXPECT_EQ(read_place_record(files, 0, 172, none), 2u);

  CityIndexSpec spec;
  CityPlace p;
  p.names = {{1, "Bindlach"}};
  p.second_names = {{1, "Oberfranken"}};
  p.x = 0x12345678, p.y = 0x23456789, p.x0 = 1, p.y0 = 2, p.x1 = 300, p.y1 = 400;
  spec.places.push_back(p);
  CityIndexWriter::write(dir.path(), "DEU", spec);
  const std::vector<uint8_t> whole = dir.read("CityDEU.dat");
  PlaceRecord full;
  // The uncut record is the measure for the shortened ones below, so it has to be read before the
  // file is overwritten.
  ASSERT_EQ(read_place_record(files, 0, 172, full), 0u);
  // Cut at every byte: status 0, the values read so far, never more.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    dir.write("CityDEU.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(cut)));
    PlaceRecord r;
    ASSERT_EQ(read_place_record(files, 0, 172, r), 0u) << cut;
    if (!r.names().empty()) {
      // A shortened name must be a beginning of the full one; rfind with position 0 tests exactly
      // that.
      EXPECT_EQ(u8(full.names()[0]->text.c_str()).rfind(u8(r.names()[0]->text.c_str()), 0), 0u);
    }
    // A cut may lower x or leave it at its start value, but must not raise it above the full one.
    EXPECT_LE(r.x, full.x);
    EXPECT_LE(r.second_names().size(), 1u);
  }
  // A record's second block offset of 0 gives no second names.
  spec.places[0].second_names.clear();
  CityIndexWriter::write(dir.path(), "DEU", spec);
  PlaceRecord r;
  ASSERT_EQ(read_place_record(files, 0, 172, r), 0u);
  EXPECT_EQ(r.second_block, 0u);
  EXPECT_TRUE(r.second_names().empty());
  // Extent and position don't depend on the second names and must still be there without them.
  EXPECT_TRUE(r.has_extent());
  EXPECT_TRUE(r.is_located());
}

}  // namespace
