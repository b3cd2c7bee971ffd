/*
 * Builds POI packages from specs, opens them with a GPoiReader and checks the category mask, the
 * point positions and the texts. The path is the same in most tests: write_poi_package makes the
 * bytes, OpenPoi sets the origin and shift and calls open, then seek_category returns a point
 * count and read_next is called that many times on the same bit reader. Damaged packages are
 * expected to fail in open, before a point is read.
 */
#include "mapdata/names/GPoiReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "fixtures/PoiWriter.h"
#include "mapdata/names/MapTextEncoding.h"

using namespace zcore;
using zgeo_fixtures::Bytes;
using zgeo_fixtures::GuardedBytes;
using zgeo_fixtures::PoiCategorySpec;
using zgeo_fixtures::PoiMaskForm;
using zgeo_fixtures::PoiPackageSpec;
using zgeo_fixtures::PoiPointSpec;

namespace {

std::u16string wide(const GString& s) { return s.data() ? std::u16string(s.data(), s.length()) : u"<none>"; }

// A package in a guarded block, a reader over it and the POI reader.
struct OpenPoi {
  // The defaults put the origin far from zero on both axes, so small negative offsets do not wrap.
  // The caller has to check status before using poi.
  explicit OpenPoi(const Bytes& bytes, bool names = true, uint32_t x = 0x80000000u, uint32_t y = 0x40000000u,
                   uint32_t shift = 0, TextEncoding encoding = kEncodingLatin1)
      : block(bytes), reader(block.data(), block.size()) {
    poi.origin_x = x;
    poi.origin_y = y;
    poi.shift = shift;
    status = poi.open(reader, names, encoding);
  }
  std::vector<PoiRecord> read_category(uint32_t c) {
    // seek_category both positions the reader and gives the size of the vector; the loop then
    // makes exactly one read_next call per point.
    std::vector<PoiRecord> out(poi.seek_category(c, reader));
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and does not compile
    // in a function that returns one.
    for (PoiRecord& p : out) EXPECT_EQ(poi.read_next(reader, p), kOk);
    return out;
  }

  // Members are initialised in the order of declaration, so block has to stay above reader, which
  // is built from its data and size.
  GuardedBytes block;
  GBitReader reader;
  GPoiReader poi;
  Status status;
};

// Point i lies at (step * (i + 1), -step * i) and is named after its category and index.
// category(5, 2) gives (1, 0) "c5p0" and (2, -1) "c5p1", so a point taken from the wrong place
// shows in its name.
PoiCategorySpec category(uint32_t c, uint32_t points, int64_t step = 1) {
  PoiCategorySpec s;
  s.category = c;
  for (uint32_t i = 0; i < points; ++i)
    s.points.push_back({step * (i + 1), -step * i, "c" + std::to_string(c) + "p" + std::to_string(i), ""});
  return s;
}

// The result is in ascending order, so the expected lists have to be ascending too.
std::vector<uint32_t> mask_categories(const GPoiReader& poi) {
  std::vector<uint32_t> out;
  for (uint32_t c = 0; c < GPoiReader::kCategoryCount; ++c)
    if (poi.has_category(c)) out.push_back(c);
  return out;
}

// Bits count from the lowest of each byte: bit 51 is 0x08 in byte 6. The buffer must already reach
// that byte.
void set_bit(Bytes& b, uint32_t i) { b[i / 8] |= static_cast<uint8_t>(1u << (i % 8)); }

}  // namespace

TEST(GPoiReader, MaskForms) {
  // Categories 0 and 3 give the first byte 1 + 8 = 0x09, while 50 lies in a later byte. Category
  // 257 does not fit the short field, and {2, 40} would fit but is forced into the long form.
  const struct {
    std::vector<uint32_t> categories;
    PoiMaskForm form;
    uint32_t first_byte;
  } cases[] = {
      {{0, 3, 50}, PoiMaskForm::kShortest, 0x09},
      {{1, 257}, PoiMaskForm::kShortest, 0xFF},
      {{0, 1, 2, 3, 4, 5, 6, 7}, PoiMaskForm::kShortest, 0xFF},  // the short field cannot start with 0xFF
      {{2, 40}, PoiMaskForm::kLong, 0xFF},
      {{}, PoiMaskForm::kShortest, 0x00},
  };
  for (const auto& c : cases) {
    PoiPackageSpec spec;
    spec.mask_form = c.form;
    for (uint32_t cat : c.categories) spec.categories.push_back(category(cat, 1));
    const Bytes bytes = zgeo_fixtures::write_poi_package(spec);
    EXPECT_EQ(bytes[0], c.first_byte);
    OpenPoi p(bytes);
    ASSERT_EQ(p.status, kOk);
    EXPECT_EQ(mask_categories(p.poi), c.categories);
    for (uint32_t cat : c.categories) EXPECT_EQ(p.poi.count(cat), 1u);
  }
  // The short field ends with category 50, so 51 is the first the writer has to refuse in that
  // form.
  PoiPackageSpec wide_spec;
  wide_spec.mask_form = PoiMaskForm::kShort;
  wide_spec.categories = {category(51, 1)};
  EXPECT_THROW(zgeo_fixtures::write_poi_package(wide_spec), std::invalid_argument);
}

// A first byte 0xFF reads 258 mask bits from the 320 after it; any other
// reads 51 from the 64 that start with it: the bits after them are no mask.
TEST(GPoiReader, MaskWidthByFirstByte) {
  PoiPackageSpec spec;
  spec.categories = {category(0, 1)};
  spec.mask_form = PoiMaskForm::kShort;
  Bytes short_form = zgeo_fixtures::write_poi_package(spec);
  // Sets the 13 spare bits of the 64-bit field. A reader that took them for mask bits would report
  // categories from 51 on.
  for (uint32_t bit = 51; bit < 64; ++bit) set_bit(short_form, bit);
  OpenPoi s(short_form);
  ASSERT_EQ(s.status, kOk);
  EXPECT_EQ(mask_categories(s.poi), std::vector<uint32_t>{0});

  spec.mask_form = PoiMaskForm::kLong;
  spec.categories = {category(0, 1), category(257, 2)};
  Bytes long_form = zgeo_fixtures::write_poi_package(spec);
  // The first 8 bits are the 0xFF byte, so the mask takes bits 8 to 265 and the spare ones are 266
  // to 327.
  for (uint32_t bit = 8 + 258; bit < 8 + 320; ++bit) set_bit(long_form, bit);
  OpenPoi l(long_form);
  ASSERT_EQ(l.status, kOk);
  EXPECT_EQ(mask_categories(l.poi), (std::vector<uint32_t>{0, 257}));
  // Reading the points of the last category shows that the data is looked for behind the whole
  // 320-bit field and not right after bit 258.
  EXPECT_EQ(l.read_category(257).size(), 2u);
}

// Block lengths with e = 7 take the following 8 bits as e: forced on short
// blocks and needed by blocks of 7 x 8192 bits and more.
TEST(GPoiReader, LongBlockLengths) {
  for (bool forced : {false, true}) {
    PoiPackageSpec spec;
    spec.long_lengths = forced;
    spec.width = 6;
    // With width 6 a point takes at least 2 x (2 + 6) = 16 bits, so 4000 points need 64,000 or
    // more, above the 57,344 where the long form is needed. Category 12 follows that block and is
    // found only if its length was read correctly.
    spec.categories = {category(3, 2), category(9, 4000), category(12, 3)};
    const Bytes bytes = zgeo_fixtures::write_poi_package(spec);
    OpenPoi p(bytes, false);
    ASSERT_EQ(p.status, kOk);
    for (const PoiCategorySpec& c : spec.categories) {
      const std::vector<PoiRecord> points = p.read_category(c.category);
      ASSERT_EQ(points.size(), c.points.size());
      for (size_t i = 0; i < points.size(); ++i) {
        // The cast wraps a negative offset modulo 2^32, so adding it subtracts: dy = -1 gives
        // 0x3FFFFFFF.
        EXPECT_EQ(points[i].x, 0x80000000u + static_cast<uint32_t>(c.points[i].dx));
        EXPECT_EQ(points[i].y, 0x40000000u + static_cast<uint32_t>(c.points[i].dy));
      }
    }
  }
}

// Names run through the categories in order, whichever category is sought.
TEST(GPoiReader, SeekingStartsAtTheCategorysNames) {
  PoiPackageSpec spec;
  // Category 3 has no points and so adds no names. Category 5 therefore starts at name 8, after
  // two each from 0, 1, 2 and 4.
  for (uint32_t c = 0; c <= 6; ++c) spec.categories.push_back(category(c, c == 3 ? 0 : 2));
  OpenPoi p(zgeo_fixtures::write_poi_package(spec));
  ASSERT_EQ(p.status, kOk);
  // Forward, back and a repeat: the result must not depend on where the previous category left the
  // reader or the names.
  for (uint32_t c : {5u, 6u, 1u, 5u}) {
    const std::vector<PoiRecord> points = p.read_category(c);
    ASSERT_EQ(points.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      const std::string expected = "c" + std::to_string(c) + "p" + std::to_string(i);
      EXPECT_EQ(wide(points[i].name), std::u16string(expected.begin(), expected.end()));
      EXPECT_EQ(points[i].x, 0x80000000u + i + 1);
    }
  }
  // No points, not in the package and beyond the mask all give 0, so a caller needs no check of
  // its own.
  EXPECT_EQ(p.poi.seek_category(3, p.reader), 0u);
  EXPECT_EQ(p.poi.seek_category(7, p.reader), 0u);
  EXPECT_EQ(p.poi.seek_category(600, p.reader), 0u);
}

TEST(GPoiReader, NameSplitsAtTheFirstCarriageReturn) {
  const struct {
    std::string text;
    std::u16string name;
    std::u16string second;
  } cases[] = {
      {"Bahnhof", u"Bahnhof", u""},
      {"Hotel\r+49 30 123", u"Hotel", u"+49 30 123"},
      {"Bar\r", u"Bar", u""},
      {"\r0123", u"", u"0123"},
      {"A\rB\rC", u"A", u"B\rC"},
      {"", u"", u""},
  };
  PoiPackageSpec spec;
  PoiCategorySpec c;
  c.category = 4;
  for (const auto& t : cases) c.points.push_back({0, 0, t.text, ""});
  spec.categories = {c};
  OpenPoi p(zgeo_fixtures::write_poi_package(spec));
  ASSERT_EQ(p.status, kOk);
  const std::vector<PoiRecord> points = p.read_category(4);
  ASSERT_EQ(points.size(), std::size(cases));
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(wide(points[i].name), cases[i].name) << i;
    EXPECT_EQ(wide(points[i].phone), cases[i].second) << i;
  }
}

TEST(GPoiReader, NamesInTheDatasetsEncoding) {
  PoiPackageSpec spec;
  PoiCategorySpec c;
  c.category = 0;
  // The same bytes are read twice. As UTF-8, C3 A9 is the one character U+00E9; as Latin-1 it is
  // the two characters U+00C3 and U+00A9.
  c.points.push_back({0, 0, "Caf\xC3\xA9", "\xE2\x82\xAC"});
  spec.categories = {c};
  const Bytes bytes = zgeo_fixtures::write_poi_package(spec);
  OpenPoi utf8(bytes, true, 0, 0, 0, kEncodingUtf8);
  ASSERT_EQ(utf8.status, kOk);
  const PoiRecord p = utf8.read_category(0).at(0);
  EXPECT_EQ(wide(p.name), u"Caf\u00E9");
  EXPECT_EQ(wide(p.phone), u"\u20AC");
  OpenPoi latin(bytes);
  EXPECT_EQ(wide(latin.read_category(0).at(0).name), u"Caf\u00C3\u00A9");

  // Without an encoding the map data's is used.
  set_map_text_encoding(kEncodingUtf8);
  GuardedBytes block(bytes);
  GBitReader r(block.data(), block.size());
  GPoiReader poi;
  const Status s = poi.open(r, true);
  // The encoding is a global setting, so it is put back before the first ASSERT, which could leave
  // the test early and affect later ones. The name is still decoded as UTF-8 below, so the change
  // after open has no effect on this reader.
  set_map_text_encoding(kEncodingLatin1);
  ASSERT_EQ(s, kOk);
  ASSERT_EQ(poi.seek_category(0, r), 1u);
  PoiRecord rec;
  ASSERT_EQ(poi.read_next(r, rec), kOk);
  EXPECT_EQ(wide(rec.name), u"Caf\u00E9");
}

// Every point is origin + (± magnitude << shift): relative to the origin,
// never to the point before.
TEST(GPoiReader, PositionsFromTheOrigin) {
  // Shift 4 turns 3 into 48 and shift 8 turns 20 into 5120. In the last row 1000 - 2000 = -1000
  // wraps to 0xFFFFFC18, which is 0xFFFFFFFF - 999. A 32-bit shift by 32 is undefined in C++, so
  // that row fixes the result as no movement.
  const struct {
    uint32_t shift;
    int64_t dx, dy;
    uint32_t x, y;
  } cases[] = {
      {0, 5, -5, 1005, 1995},
      {0, 5, -5, 1005, 1995},  // the same offset again gives the same place
      {4, 3, -1, 1000 + 48, 2000 - 16},
      {4, 0, 0, 1000, 2000},
      {8, -10, 20, 1000u - 2560u, 2000 + 5120},
      {31, 1, -1, 1000 + 0x80000000u, 2000 - 0x80000000u},
      {32, 7, 7, 1000, 2000},  // a shift of the word's width moves nothing
      {0, -2000, 4294967295ll, 0xFFFFFFFFu - 999, 1999},  // wraps in 32 bits
  };
  // The shift belongs to the reader and not to a point, so the cases are grouped into one package
  // per shift. rows leads from a point back to its case: for shift 0 it holds 0, 1 and 7.
  for (uint32_t shift : {0u, 4u, 8u, 31u, 32u}) {
    PoiPackageSpec spec;
    PoiCategorySpec c;
    c.category = 2;
    std::vector<size_t> rows;
    for (size_t i = 0; i < std::size(cases); ++i)
      if (cases[i].shift == shift || (shift == 0 && cases[i].shift == 0)) {
        c.points.push_back({cases[i].dx, cases[i].dy, "", ""});
        rows.push_back(i);
      }
    spec.categories = {c};
    OpenPoi p(zgeo_fixtures::write_poi_package(spec), false, 1000, 2000, shift);
    ASSERT_EQ(p.status, kOk);
    const std::vector<PoiRecord> points = p.read_category(2);
    ASSERT_EQ(points.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(points[i].x, cases[rows[i]].x) << rows[i];
      EXPECT_EQ(points[i].y, cases[rows[i]].y) << rows[i];
    }
  }
}

// Without names the block is skipped and the records' texts are not
// touched; a package with an empty name block read with names gives empty
// names.
TEST(GPoiReader, WithoutNames) {
  PoiPackageSpec spec;
  spec.categories = {category(0, 2), category(10, 3)};
  OpenPoi skipped(zgeo_fixtures::write_poi_package(spec), false);
  ASSERT_EQ(skipped.status, kOk);
  EXPECT_FALSE(skipped.poi.has_names());
  ASSERT_EQ(skipped.poi.seek_category(10, skipped.reader), 3u);
  PoiRecord r;
  // A value set beforehand shows that read_next leaves the text alone rather than emptying it.
  r.name = u"kept";
  ASSERT_EQ(skipped.poi.read_next(skipped.reader, r), kOk);
  EXPECT_EQ(wide(r.name), u"kept");
  EXPECT_EQ(r.x, 0x80000001u);

  // The writer now leaves the name block empty while the reader still asks for names. The texts
  // must come out empty and not unset.
  spec.names = false;
  OpenPoi empty(zgeo_fixtures::write_poi_package(spec), true);
  ASSERT_EQ(empty.status, kOk);
  const std::vector<PoiRecord> points = empty.read_category(10);
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(wide(points[2].name), u"");
  EXPECT_EQ(points[2].y, 0x40000000u - 2);
}

TEST(GPoiReader, CutPackagesFailToOpen) {
  PoiPackageSpec spec;
  // Category 200 is beyond the short field, so the cuts also run through the long mask form.
  spec.categories = {category(0, 2), category(30, 3), category(200, 1)};
  const Bytes whole = zgeo_fixtures::write_poi_package(spec);
  // Cuts inside the name block must fail even when names are not wanted, so skipping has to check
  // the block's extent as well.
  for (bool names : {true, false}) {
    for (size_t size = 0; size < whole.size(); ++size) {
      OpenPoi p(Bytes(whole.begin(), whole.begin() + size), names);
      EXPECT_NE(p.status, kOk) << size;
    }
  }
}

// A block must hold the smallest codes of the points it claims.
TEST(GPoiReader, CountsBeyondTheirBlockFail) {
  PoiPackageSpec spec;
  spec.width = 0;
  spec.categories = {category(1, 4)};  // 4 points of 2 x (2 + 0) bits and more
  Bytes bytes = zgeo_fixtures::write_poi_package(spec);
  OpenPoi fits(bytes, false);
  ASSERT_EQ(fits.status, kOk);
  // The count of category 1 is the byte after the short mask field.
  bytes[8] = 200;
  // 200 points need at least 200 x 4 = 800 bits, more than the block written for four points
  // holds. The same bytes opened above with the true count, so the count alone causes the failure.
  OpenPoi over(bytes, false);
  EXPECT_EQ(over.status, kCorruptRecord);
}
