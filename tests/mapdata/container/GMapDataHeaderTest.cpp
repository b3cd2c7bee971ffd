/*
 * Builds header bodies with HeaderWriter or by hand, parses them and checks the fields that come
 * out. Most tests parse in memory through parse_body; the last three go through files, where a
 * three-byte length precedes the body. A field is a tag byte, a two-byte length and a value. The
 * tests tell three kinds of bad input apart: a value too short for its tag keeps the default and
 * parsing goes on, a field that runs past the body gives kBrokenRecord, and a file shorter than
 * its stated length gives kEndOfFile.
 */
#include "mapdata/container/GMapDataHeader.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/files/GFile.h"
#include "common/text/WideString.h"
#include "fixtures/ContainerWriter.h"
#include "fixtures/HeaderWriter.h"
#include "support/TempDir.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::HeaderWriter;
using zgeo_fixtures::PackageTableEntry;

namespace {

// Makes a std::u16string, so that EXPECT_EQ compares characters and not pointers.
std::u16string text_of(const GString& s) { return s.c_str(); }

// The body goes in without its three length bytes, yet total_size counts them, as the tests below
// check.
Status parse_body(GMapDataHeader& h, const Bytes& body) { return h.assign(body.data(), static_cast<uint32_t>(body.size())); }

}  // namespace

TEST(GMapDataHeader, EmptyHeaderKeepsEveryDefault) {
  GMapDataHeader h;
  ASSERT_EQ(parse_body(h, {}), kOk);
  // Only the length bytes are left when the body is empty.
  EXPECT_EQ(h.total_size, 3u);
  EXPECT_EQ(h.format_version, 65535u);
  EXPECT_EQ(h.text_encoding, kEncodingLatin1);
  EXPECT_EQ(text_of(h.text1), u"");
  EXPECT_EQ(text_of(h.text38), u"");
  // The option bytes have two defaults: 255 for this group and 0 for the next. A new field has to
  // go into the right one.
  for (uint8_t v : {h.record_layout, h.option9, h.option10, h.option15, h.option16, h.option17}) EXPECT_EQ(v, 255);
  for (uint8_t v : {h.option19, h.option21, h.option22, h.option48, h.option50}) EXPECT_EQ(v, 0);
  EXPECT_EQ(h.value12, 0u);
  EXPECT_EQ(h.value49, 0u);
  // The OR is 0 only if both halves are.
  EXPECT_EQ(h.pair18[0] | h.pair18[1], 0u);
  GPackageTable absent;
  absent.reset();
  EXPECT_EQ(h.packages, absent);
  EXPECT_FALSE(h.packages.has(14));  // forced only after a table
}

// Each case pairs the writer calls with a check of the field they should reach. A further tag
// needs only a new row.
TEST(GMapDataHeader, EachTagLandsInItsField) {
  struct Case {
    const char* name;
    std::function<void(HeaderWriter&)> write;
    std::function<void(const GMapDataHeader&)> check;
  };
  const Case cases[] = {
      {"text 1", [](HeaderWriter& w) { w.counted_text(1, "Berlin"); },
       [](const GMapDataHeader& h) { EXPECT_EQ(text_of(h.text1), u"Berlin"); }},
      {"text 1 is Latin-1", [](HeaderWriter& w) { w.counted_text(1, "K\xF6ln"); },
       [](const GMapDataHeader& h) { EXPECT_EQ(text_of(h.text1), u"K\u00F6ln"); }},
      {"text 2", [](HeaderWriter& w) { w.text2("Mitte"); },
       [](const GMapDataHeader& h) { EXPECT_EQ(text_of(h.text2), u"Mitte"); }},
      {"text 2 uses the count's low byte", [](HeaderWriter& w) { w.field(2, {3, 1, 'a', 'b', 'c'}); },
       [](const GMapDataHeader& h) { EXPECT_EQ(text_of(h.text2), u"abc"); }},
      {"bounding box", [](HeaderWriter& w) { w.bounding_box(100, 200, 1100, 2200); },
       [](const GMapDataHeader& h) {
         // The box is written as two corners but kept as origin and size: 1100 - 100 gives width
         // 1000 and 2200 - 200 gives height 2000.
         EXPECT_EQ(h.origin_x, 100u);
         EXPECT_EQ(h.origin_y, 200u);
         EXPECT_EQ(h.width, 1000u);
         EXPECT_EQ(h.height, 2000u);
       }},
      {"tag 4 by mask", [](HeaderWriter& w) { w.values4(0x85, {7, 8, 9}); },
       [](const GMapDataHeader& h) {
         // Mask 0x85 has bits 0, 2 and 7 set. The values 7, 8 and 9 follow without gaps and land
         // in those slots, while the other slots stay 0.
         const uint32_t expected[8] = {7, 0, 8, 0, 0, 0, 0, 9};
         for (int i = 0; i < 8; ++i) EXPECT_EQ(h.values4[i], expected[i]) << i;
       }},
      {"value 5", [](HeaderWriter& w) { w.u32(5, 0xDEADBEEF); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.value5, 0xDEADBEEFu); }},
      {"format version", [](HeaderWriter& w) { w.format_version(40001); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.format_version, 40001u); }},
      {"stamp pair", [](HeaderWriter& w) { w.u32_pair(7, 11, 12); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.stamp[0] * 100 + h.stamp[1], 1112u); }},
      {"option bytes 8 to 10", [](HeaderWriter& w) { w.u8(8, 5).u8(9, 2).u8(10, 1); },
       [](const GMapDataHeader& h) {
         EXPECT_EQ(h.record_layout, 5);
         EXPECT_EQ(h.option9, 2);
         EXPECT_EQ(h.option10, 1);
       }},
      {"tag 11 is dropped", [](HeaderWriter& w) { w.u8(11, 9); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.option9 & h.option10, 255); }},
      {"values 12 and 49", [](HeaderWriter& w) { w.u32(12, 1212).u32(49, 4949); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.value12 * 10000 + h.value49, 12124949u); }},
      {"single option bytes", [](HeaderWriter& w) {
         // Each tag carries its own number as value, so two swapped fields would show.
         for (uint8_t tag : {15, 16, 17, 19, 21, 22, 48, 50}) w.u8(tag, tag);
       },
       [](const GMapDataHeader& h) {
         const uint8_t got[] = {h.option15, h.option16, h.option17, h.option19, h.option21, h.option22, h.option48, h.option50};
         const uint8_t want[] = {15, 16, 17, 19, 21, 22, 48, 50};
         for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]);
       }},
      {"pair 18", [](HeaderWriter& w) { w.u32_pair(18, 0x01020304, 0x05060708); },
       [](const GMapDataHeader& h) {
         // All eight bytes differ, so a wrong byte order or swapped halves can't pass.
         EXPECT_EQ(h.pair18[0], 0x01020304u);
         EXPECT_EQ(h.pair18[1], 0x05060708u);
       }},
      {"options 34 and 35 widened", [](HeaderWriter& w) { w.u8(34, 0xFE).u8(35, 0x80); },
       [](const GMapDataHeader& h) {
         // Both bytes have the top bit set. Widening them as signed values would give 0xFFFFFFFE
         // instead of 0xFE.
         EXPECT_EQ(h.option34, 0xFEu);
         EXPECT_EQ(h.option35, 0x80u);
       }},
      {"code 37 and text 38", [](HeaderWriter& w) { w.plain_text(37, "DE").plain_text(38, "Hauptstadt"); },
       [](const GMapDataHeader& h) {
         EXPECT_EQ(text_of(h.code37), u"DE");
         EXPECT_EQ(text_of(h.text38), u"Hauptstadt");
       }},
      {"tag 0 and unknown tags are skipped by their length",
       [](HeaderWriter& w) { w.field(0, {1, 2, 3}).field(99, Bytes(300, 6)).format_version(50000); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.format_version, 50000u); }},
      {"longer fixed-width values read their own width", [](HeaderWriter& w) { w.field(6, {0x50, 0xC3, 0, 0, 9, 9}); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.format_version, 50000u); }},
      {"a later field of the same tag wins", [](HeaderWriter& w) { w.format_version(1).format_version(2); },
       [](const GMapDataHeader& h) { EXPECT_EQ(h.format_version, 2u); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new writer and header for each case keep one case's fields out of the next.
    HeaderWriter w;
    c.write(w);
    GMapDataHeader h;
    ASSERT_EQ(parse_body(h, w.body()), kOk);
    // Holds for skipped and unknown tags as well, since the size comes from the whole body and not
    // from the fields understood.
    EXPECT_EQ(h.total_size, w.body().size() + 3);
    c.check(h);
  }
}

TEST(GMapDataHeader, Utf8OnlyForExactlyThatName) {
  const struct {
    Bytes value;
    TextEncoding expected;
  } cases[] = {
      {{5, 'U', 'T', 'F', '-', '8'}, kEncodingUtf8},
      {{0}, kEncodingLatin1},  // an empty name matched "UTF-8" over 0 characters before
      {{3, 'U', 'T', 'F'}, kEncodingLatin1},
      {{6, 'U', 'T', 'F', '-', '8', 'X'}, kEncodingLatin1},
      {{5, 'u', 't', 'f', '-', '8'}, kEncodingLatin1},
      {{6, 'U', 'T', 'F', '-', '1', '6'}, kEncodingLatin1},
      {{10, 'I', 'S', 'O', '-', '8', '8', '5', '9', '-', '1'}, kEncodingLatin1},
  };
  for (const auto& c : cases) {
    HeaderWriter w;
    // The raw field lets a case choose the count byte and the characters freely, including a count
    // of 0.
    w.field(14, c.value);
    GMapDataHeader h;
    ASSERT_EQ(parse_body(h, w.body()), kOk);
    EXPECT_EQ(h.text_encoding, c.expected) << c.value.size();
  }
  // A later name that is not "UTF-8" leaves Latin-1 again.
  HeaderWriter w;
  // The second name must reset the encoding; a parser that only ever switched to UTF-8 would keep
  // the first one.
  w.encoding_name("UTF-8").encoding_name("latin1");
  GMapDataHeader h;
  ASSERT_EQ(parse_body(h, w.body()), kOk);
  EXPECT_EQ(h.text_encoding, kEncodingLatin1);
}

// The length of each field is right here and only the value is too small for its tag, so the
// parser can step over it and still answer kOk.
TEST(GMapDataHeader, ValuesShorterThanTheirTagNeedKeepTheDefault) {
  const struct {
    const char* name;
    uint8_t tag;
    Bytes value;
  } cases[] = {
      {"format version in 3 bytes", 6, {1, 2, 3}},
      {"count beyond the value", 1, {9, 'a', 'b'}},
      {"tag 2 count beyond the value", 2, {4, 0, 'a'}},
      {"tag 4 with too few values", 4, {0x03, 1, 0, 0, 0}},
      {"bounding box of 12 bytes", 3, Bytes(12, 1)},
      {"encoding name beyond the value", 14, {5, 'U', 'T', 'F'}},
      {"empty option byte", 9, {}},
      {"one character of code 37", 37, {'D'}},
      {"pair 18 of 4 bytes", 18, {1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderWriter w;
    // Value 12 arrives only if the bad field was skipped by its stated length and not by the width
    // its tag would need.
    w.field(c.tag, c.value).u32(12, 77);  // a field after it is still read
    GMapDataHeader h;
    ASSERT_EQ(parse_body(h, w.body()), kOk);
    // All fields are checked in each case, so a short value that spilled into another field would
    // show too.
    EXPECT_EQ(h.format_version, 65535u);
    EXPECT_EQ(text_of(h.text1), u"");
    EXPECT_EQ(text_of(h.text2), u"");
    // Mask 0x03 asks for 9 bytes, the mask and two values, but the case has 5. The first value, 1,
    // is complete and still must not be stored.
    EXPECT_EQ(h.values4[0] | h.values4[1], 0u);
    EXPECT_EQ(h.width, 0u);
    EXPECT_EQ(h.text_encoding, kEncodingLatin1);
    EXPECT_EQ(h.option9, 255);
    EXPECT_EQ(text_of(h.code37), u"");
    // The 4 bytes given would fill the first half with 1; a pair is taken whole or not at all.
    EXPECT_EQ(h.pair18[0], 0u);
    EXPECT_EQ(h.value12, 77u);
  }
}

// Once a length points past the body there is no next field to go on with, so parsing ends with an
// error, unlike for a short value inside a sound field.
TEST(GMapDataHeader, FieldRunningPastTheBodyIsBroken) {
  const struct {
    const char* name;
    Bytes tail;
  } cases[] = {
      {"value past the end", {6, 4, 0, 1, 2}},
      {"length past the end", {6, 4}},
      {"lone tag byte", {6}},
      {"length 65535", {38, 0xFF, 0xFF, 'x'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeaderWriter w;
    // A good field comes first, to show what is left in the header after the failure.
    w.u32(12, 5);
    Bytes body = w.body();
    body.insert(body.end(), c.tail.begin(), c.tail.end());
    GMapDataHeader h;
    EXPECT_EQ(parse_body(h, body), kBrokenRecord);
    EXPECT_EQ(h.value12, 5u);  // the fields before it are kept
    // The first tail promises 4 bytes and has 2; the version must not be built from the part that
    // is there.
    EXPECT_EQ(h.format_version, 65535u);
  }
}

// The same object is parsed twice. The second body leaves out the version, the encoding and the
// table, so anything left over from the first would show.
TEST(GMapDataHeader, ReparsingStartsFromTheDefaults) {
  HeaderWriter first;
  first.format_version(40001).encoding_name("UTF-8").package_table({{3, 1, 2, 3}});
  GMapDataHeader h;
  ASSERT_EQ(parse_body(h, first.body()), kOk);
  ASSERT_EQ(h.format_version, 40001u);
  HeaderWriter second;
  second.u32(12, 1);
  ASSERT_EQ(parse_body(h, second.body()), kOk);
  EXPECT_EQ(h.format_version, 65535u);
  EXPECT_EQ(h.text_encoding, kEncodingLatin1);
  EXPECT_FALSE(h.packages.has(3));
}

TEST(GMapDataHeader, PackageTableFromHandCodedBits) {
  // k = 1 (gamma "1"); entry 3, 1, 0, 2 as Rice(1): "101" "01" "00" "100".
  // Bits in stream order 1 101 01 00 100 -> bytes 0x2B 0x01.
  HeaderWriter w;
  // Bits fill each byte from the lowest up: 1 1 0 1 0 1 0 0 is 0x2B, then 1 0 0 is 0x01. Rice(1)
  // writes the half of a number as ones closed by a zero, then the remainder: 3 becomes 1, 0, 1.
  w.field(13, {0x2B, 0x01});
  GMapDataHeader h;
  ASSERT_EQ(parse_body(h, w.body()), kOk);
  // The table gives id, level, shift and companion. The fourth byte of the info is not part of the
  // entry and stays 0xFF.
  EXPECT_EQ(h.packages.entry(3), (GPackageInfo{1, 0, 2, 0xFF}));
  EXPECT_EQ(h.packages.entry(14), GPackageTable::kPackage14);
  for (uint32_t id = 0; id < 120; ++id) {
    if (id != 3 && id != 14) {
      EXPECT_FALSE(h.packages.has(id)) << id;
    }
  }
  // Ties the writer to the bits coded by hand, so that the round trips below rest on more than
  // writer and reader agreeing.
  EXPECT_EQ(HeaderWriter::package_table_value({{3, 1, 0, 2}}, 1), (Bytes{0x2B, 0x01}));
}

TEST(GMapDataHeader, PackageTableRoundTrip) {
  std::mt19937 rng(125);
  // A braced list is evaluated from left to right, so the draws for an entry come in a fixed order
  // and a seed gives the same table each time.
  auto next = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
  for (uint32_t k = 1; k <= 9; ++k) {
    for (int round = 0; round < 20; ++round) {
      std::vector<PackageTableEntry> entries;
      GPackageTable expected;
      const int n = static_cast<int>(next(120));
      for (int i = 0; i < n; ++i) {
        const uint32_t id = next(120);
        // Level stays below 16, shift below 8, and the companion is either 0xFF or an id below
        // 120, so no value is cut to 8 bits here; PackageTableEdges covers that.
        const PackageTableEntry e{id, next(16), next(8), next(2) ? 0xFFu : next(120)};
        entries.push_back(e);
        // Ids can repeat. Setting them in the order they are written makes the last entry win, as
        // in the reader.
        expected.set(id, static_cast<uint8_t>(e.level), static_cast<uint8_t>(e.shift), static_cast<uint8_t>(e.companion));
      }
      // Must come after the loop: the parser forces package 14 after a table, whatever an entry
      // for it said.
      expected.set(14, 2, 0, 0);
      HeaderWriter w;
      w.package_table(entries, k).format_version(50001);
      GMapDataHeader h;
      ASSERT_EQ(parse_body(h, w.body()), kOk);
      EXPECT_EQ(h.packages, expected) << "k " << k << " entries " << n;
      EXPECT_EQ(h.format_version, 50001u);  // the field after the table is in place
    }
  }
}

TEST(GMapDataHeader, PackageTableEdges) {
  const struct {
    const char* name;
    std::vector<PackageTableEntry> entries;
    uint32_t id;
    GPackageInfo expected;
  } cases[] = {
      {"package 14 is always 2, 0, 0", {{14, 9, 9, 9}}, 14, {2, 0, 0, 0xFF}},
      {"ids of 120 and more are dropped", {{120, 1, 1, 1}, {200, 1, 1, 1}, {5, 4, 3, 2}}, 5, {4, 3, 2, 0xFF}},
      {"the bytes are cut to 8 bits", {{7, 0x102, 0x203, 0x304}}, 7, {2, 3, 4, 0xFF}},
      {"the last of two entries of an id wins", {{9, 1, 1, 1}, {9, 2, 2, 2}}, 9, {2, 2, 2, 0xFF}},
      {"an empty table still sets package 14", {}, 14, {2, 0, 0, 0xFF}},
      // With k = 1 the gamma takes bit 0 and the first entry bits 1 to 15,
      // so the second (8 bits) fills the last byte alone: the reader stops
      // before it unless the writer pads.
      {"entry alone in the last byte", {{15, 0, 0, 0}, {0, 0, 0, 0}}, 0, {0, 0, 0, 0xFF}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The entries start at other bit positions for each k, so the same result has to come out of
    // differently packed bytes.
    for (uint32_t k = 1; k <= 4; ++k) {
      HeaderWriter w;
      w.package_table(c.entries, k);
      GMapDataHeader h;
      ASSERT_EQ(parse_body(h, w.body()), kOk);
      // For the dropped ids the check is on entry 5 behind them: it comes out right only if the
      // bits of 120 and 200 were consumed.
      EXPECT_EQ(h.packages.entry(c.id), c.expected) << "k " << k;
    }
  }
}

TEST(GMapDataHeader, PackageTableThatRunsPastItsValueKeepsTheWholeEntries) {
  // Two entries, then the value is cut inside the second one.
  const Bytes full = HeaderWriter::package_table_value({{3, 1, 1, 1}, {100, 7, 7, 7}}, 2);
  Bytes cut(full.begin(), full.end() - 1);
  HeaderWriter w;
  // The field's length matches the cut value, so the field itself is sound and only the table
  // inside it runs out. That is why the parse answers kOk and value 12 is still read.
  w.field(13, cut).u32(12, 3);
  GMapDataHeader h;
  ASSERT_EQ(parse_body(h, w.body()), kOk);
  EXPECT_EQ(h.packages.entry(3), (GPackageInfo{1, 1, 1, 0xFF}));
  // An entry cut short is left out as a whole, not stored with the parts that could be read.
  EXPECT_FALSE(h.packages.has(100));
  EXPECT_EQ(h.value12, 3u);
  // Empty and one-byte values hold no entry.
  for (const Bytes& value : {Bytes{}, Bytes{0x01}, Bytes{0x00}}) {
    HeaderWriter e;
    e.field(13, value);
    GMapDataHeader g;
    ASSERT_EQ(parse_body(g, e.body()), kOk);
    // The tag alone is enough to set package 14, unlike a header without any table, where it stays
    // absent.
    for (uint32_t id = 0; id < 120; ++id) EXPECT_EQ(g.packages.has(id), id == 14) << id;
  }
}

// Reads through a real file with a node record behind the header, so read_header has to stop at
// the body's end.
TEST(GMapDataHeader, ReadHeaderFromAContainer) {
  zgeo_test::TempDir dir;
  HeaderWriter w;
  w.counted_text(1, "Berlin").format_version(50001).encoding_name("UTF-8").package_table({{53, 14, 3, 70}});
  zgeo_fixtures::QNodeTree tree;
  tree.root().add(53, {1, 2, 3});
  dir.write("map.cdt", zgeo_fixtures::ContainerWriter::dataset(w.body(), tree));
  GFile file;
  ASSERT_EQ(file.open(dir.u16("map.cdt").c_str(), GFile::kOpenReadOnly), kOk);
  GMapDataHeader h;
  ASSERT_EQ(h.read_header(file), kOk);
  EXPECT_EQ(h.total_size, w.body().size() + 3);
  // The raw bytes are the body alone, 3 fewer than total_size.
  EXPECT_EQ(h.raw_size(), w.body().size());
  EXPECT_EQ(Bytes(h.raw_bytes(), h.raw_bytes() + h.raw_size()), w.body());
  EXPECT_EQ(text_of(h.text1), u"Berlin");
  EXPECT_EQ(h.format_version, 50001u);
  EXPECT_EQ(h.text_encoding, kEncodingUtf8);
  EXPECT_EQ(h.packages.entry(53), (GPackageInfo{14, 3, 70, 0xFF}));
}

TEST(GMapDataHeader, ShortContainersFailBeforeAllocating) {
  zgeo_test::TempDir dir;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty file", {}},
      {"two length bytes", {5, 0}},
      {"body shorter than its length", {10, 0, 0, 6, 4, 0}},
      {"length of 16 MiB", {0xFF, 0xFF, 0xFF, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("short.cdt", c.bytes);
    GFile file;
    // Even the empty file opens, so the failure below comes from read_header.
    ASSERT_EQ(file.open(dir.u16("short.cdt").c_str(), GFile::kOpenReadOnly), kOk);
    GMapDataHeader h;
    // The third case promises 10 bytes and has 3; the last promises 0xFFFFFF and has 1.
    EXPECT_EQ(h.read_header(file), kEndOfFile);
    // No buffer is held after the failure, so a huge length in a tiny file costs no memory.
    EXPECT_EQ(h.raw_bytes(), nullptr);
  }
}

TEST(GMapDataHeader, CacheHeaderRoundTrip) {
  zgeo_test::TempDir dir;
  const GString root(dir.u16().c_str());
  HeaderWriter w;
  w.format_version(50002).package_table({{21, 12, 0, 0xFF}});

  GMapDataHeader empty;
  EXPECT_EQ(empty.write_cache_header(root), kOk);  // nothing held: nothing written
  // exists answers a status and not a bool, so a missing file is kFileMissing rather than false.
  EXPECT_EQ(GFile::exists(dir.u16("CachedatHeader.cdt").c_str()), kFileMissing);
  GMapDataHeader missing;
  // A missing cache header gives kOpenFailed, which a caller can tell from the kEndOfFile of a cut
  // one below.
  EXPECT_EQ(missing.read_cache_header(root), kOpenFailed);

  GMapDataHeader online;
  ASSERT_EQ(parse_body(online, w.body()), kOk);
  ASSERT_EQ(online.write_cache_header(root), kOk);
  // This header was parsed from memory, so assign must keep the raw body for write_cache_header to
  // write it out again.
  EXPECT_EQ(dir.read("CachedatHeader.cdt"), zgeo_fixtures::ContainerWriter::cache_header(w.body()));

  GMapDataHeader back;
  ASSERT_EQ(back.read_cache_header(root), kOk);
  EXPECT_EQ(back.total_size, w.body().size() + 3);
  EXPECT_EQ(back.format_version, 50002u);
  // The table is compared after a second parse from disk, package 14 included.
  EXPECT_EQ(back.packages, online.packages);

  // A cache header whose length exceeds the file is refused.
  Bytes cut = zgeo_fixtures::ContainerWriter::cache_header(w.body());
  // One missing byte is enough: the stated length no longer fits the file.
  cut.pop_back();
  dir.write("CachedatHeader.cdt", cut);
  GMapDataHeader short_one;
  EXPECT_EQ(short_one.read_cache_header(root), kEndOfFile);
}
