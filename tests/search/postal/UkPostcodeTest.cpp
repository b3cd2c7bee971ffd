#include "search/postal/UkPostcode.h"

#include <gtest/gtest.h>

#include "common/text/PostalCode.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

TEST(UkPostcode, ExactAndPrefixMode) {
  const struct {
    const char16_t* text;
    bool exact;
    bool prefix;
  } rows[] = {
      {u"M1", false, true},          // outward code alone: prefix mode only
      {u"SW1A 1AA", true, true},     // AA9A9AA with its blank
      {u"SW1A1AA", true, true},      // and without
      {u"sw1a-1aa", true, true},     // hyphens go, case does not matter
      {u" EC1A\t1BB ", true, true},
      {u"W1A 0AX", true, true},      // A9A9AA
      {u"M1 1AE", true, true},       // A99AA
      {u"B33 8TH", true, true},      // A999AA
      {u"CR2 6XH", true, true},      // AA99AA
      {u"DN55 1PT", true, true},     // AA999AA
      {u"SW1A 1AAA", false, false},  // one letter too many
      {u"1AA", false, false},        // begins with a digit
      {u"", false, true},            // the empty shape begins every shape
      {u"Berlin", false, false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(is_uk_postcode(row.text, true), row.exact) << u8(row.text);
    EXPECT_EQ(is_uk_postcode(row.text, false), row.prefix) << u8(row.text);
  }
  EXPECT_FALSE(is_uk_postcode(nullptr, false));
}

// Every full shape written out (A as X, 9 as 5) fits exactly, and the
// sector is the shape's longest sector prefix.
TEST(UkPostcode, EveryFullShapeFitsAndHasASector) {
  for (const char* shape : uk_full_shapes) {
    std::u16string text;
    for (const char* p = shape; *p; ++p) text += *p == '9' ? u'5' : u'X';
    EXPECT_TRUE(is_uk_postcode(text.c_str(), true)) << shape;
    EXPECT_GE(uk_sector_length(text.c_str()), 3u) << shape;
  }
}

TEST(UkPostcode, SectorsOfTheSixShapes) {
  const struct {
    const char16_t* text;
    uint32_t length;
    const char* sector;
  } rows[] = {
      {u"SW1A 1AA", 5, "SW1A1"},  // AA9A9AA: the first five
      {u"M1 1AE", 3, "M11"},      // A99AA: three
      {u"B33 8TH", 4, "B338"},    // A999AA: four
      {u"W1A 0AX", 4, "W1A0"},    // A9A9AA
      {u"CR2 6XH", 4, "CR26"},    // AA99AA: AA99
      {u"DN55-1PT", 5, "DN551"},  // AA999AA: AA999
      {u"M1", 0, ""},             // outward code alone begins no sector
      {u"1AA", 0, ""},
      {u"", 0, ""},
      {u"Berlin", 0, ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(uk_sector_length(row.text), row.length) << u8(row.text);
    const GString sector = uk_postcode_sector(row.text);
    EXPECT_EQ(u8(sector.data()), row.sector) << u8(row.text);  // data(): empty, not missing
  }
  EXPECT_EQ(uk_sector_length(nullptr), 0u);
}

}  // namespace
