/*
 * Checks which texts count as postal codes, by country and without one, and the matcher for United
 * Kingdom shapes beneath that. Country checks run over shared fixture cases and over lists built
 * by asking each entry of the country table. The matcher works on character classes instead of
 * characters, so its tests translate shapes such as "A99AA" into class arrays first. The final
 * test ties the two shape tables together, so that changing one without the other fails.
 */
#include "common/text/PostalCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/countries/CountryCodes.h"
#include "fixtures/PostalCodeCases.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// A null country is legal in these tests and needs its own wording in the trace.
std::string case_name(const char16_t* text, const char16_t* country) {
  return "\"" + u8(text) + "\" in " + (country ? u8(country) : std::string("no country"));
}

// The classes of a shape written with '9', 'A' and '-'.
std::vector<uint8_t> shape_classes(const char* shape) {
  // Anything other than '9' and '-' becomes a letter, so a mistyped shape is not reported.
  std::vector<uint8_t> classes;
  for (const char* p = shape; *p; ++p)
    classes.push_back(*p == '9' ? kPostalDigit : *p == '-' ? kPostalHyphen : kPostalLetter);
  return classes;
}

// The codes of every country that takes text as a postal code, sorted.
std::vector<std::string> countries_accepting(const char16_t* text) {
  std::vector<std::string> codes;
  // The result follows the order of country_codes, so comparing it with a sorted list needs that
  // table in ascending order.
  for (uint32_t i = 0; i < kCountryCount; ++i)
    if (is_postal_code(text, country_codes[i])) codes.push_back(u8(country_codes[i]));
  return codes;
}

std::vector<std::string> sorted(std::vector<std::string> codes) {
  std::sort(codes.begin(), codes.end());
  return codes;
}

}  // namespace

TEST(PostalCode, ShapesByCountry) {
  for (const zgeo_fixtures::PostalCodeCase& c : zgeo_fixtures::kPostalCodeCases) {
    SCOPED_TRACE(case_name(c.text, c.country));
    EXPECT_EQ(is_postal_code(c.text, c.country), c.postal_code);
  }
}

TEST(PostalCode, NullTextIsNoPostalCode) {
  EXPECT_FALSE(is_postal_code(nullptr, nullptr));
  EXPECT_FALSE(is_postal_code(nullptr, u"DEU"));
}

TEST(PostalCode, DigitOnlyShapesAndTheCountriesThatUseThem) {
  // Each row names the full set of accepting countries in any order, so a country that gains or
  // loses a shape fails the test. Hyphens are tied to fixed places for Poland, Korea, Portugal and
  // Jordan, while Brazil takes them anywhere around its eight digits.
  const struct {
    const char16_t* text;
    std::vector<std::string> countries;
  } shapes[] = {
      {u"123", {"LSO", "SWZ"}},
      {u"1234", {"ARG", "AUS", "AUT", "BEL", "BGR", "DNK", "HKG", "HUN", "LVA", "LIE", "LUX", "MKD", "MDA",
                 "NZL", "NOR", "SVN", "CHE", "PRT"}},
      {u"12345", {"BIH", "HRV", "EST", "FIN", "FRA", "DEU", "IDN", "ITA", "LTU", "MYS", "MEX", "MCO",
                  "MNE", "POL", "PRI", "SMR", "SRB", "ESP", "THA", "TUR", "UKR", "USA", "VIR", "VAT"}},
      {u"12-345", {"POL"}},
      {u"1234-5", {"POL"}},
      {u"123456", {"CHN", "CZE", "BLR", "GRC", "IND", "ROU", "RUS", "SVK", "SGP"}},
      {u"123-456", {"KOR"}},
      {u"1234-567", {"PRT", "JOR"}},
      {u"12345678", {"BRA"}},
      {u"12345-678", {"BRA"}},
      {u"1-2-3-4-5-6-7-8", {"BRA"}},
      {u"-12345678-", {"BRA"}},
      {u"1", {}},
      {u"12", {}},
      {u"1-23", {}},
      {u"1234-", {}},  // four digits take no hyphen
      {u"12-3-45", {}},
      {u"1234567", {}},
      {u"12-3456-7", {}},
      {u"123456789", {}},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(u8(shape.text));
    EXPECT_EQ(countries_accepting(shape.text), sorted(shape.countries));
    // Without a country, a text passes exactly when at least one country takes it.
    EXPECT_EQ(is_postal_code(shape.text, nullptr), !shape.countries.empty());
  }
}

TEST(PostalCode, NoCountryAcceptsWhatAnyCountryAccepts) {
  for (const zgeo_fixtures::PostalCodeCase& c : zgeo_fixtures::kPostalCodeCases) {
    SCOPED_TRACE(case_name(c.text, nullptr));
    const bool somewhere = !countries_accepting(c.text).empty();
    const bool general = is_postal_code(c.text, nullptr);
    // Only one direction is required: the general check may accept a text that no listed country
    // takes.
    if (somewhere) {
      EXPECT_TRUE(general);
    }
    // An unknown country code is treated like no country at all.
    EXPECT_EQ(is_postal_code(c.text, u"XYZ"), general);
  }
}

TEST(PostalCode, LongTexts) {
  // Hyphens do not count against the length: Brazil takes any number.
  std::u16string brazil = u"0131";
  // Four digits on each side keep the total at eight, however many hyphens lie between.
  brazil.append(100000, u'-');
  brazil += u"0100";
  EXPECT_TRUE(is_postal_code(brazil.c_str(), u"BRA"));
  EXPECT_FALSE(is_postal_code(brazil.c_str(), u"GBR"));
  // Blanks never count.
  std::u16string spaced(100000, u' ');
  spaced += u"10115";
  EXPECT_TRUE(is_postal_code(spaced.c_str(), u"DEU"));
  // More than eight digits and letters is never a postal code.
  EXPECT_FALSE(is_postal_code(std::u16string(100000, u'7').c_str(), nullptr));
  EXPECT_FALSE(is_postal_code((u"1" + std::u16string(1000, u'x')).c_str(), nullptr));
}

TEST(PostalCode, CharacterClasses) {
  EXPECT_EQ(postal_char_class(u'0'), kPostalDigit);
  EXPECT_EQ(postal_char_class(u'9'), kPostalDigit);
  EXPECT_EQ(postal_char_class(u'-'), kPostalHyphen);
  EXPECT_EQ(postal_char_class(u'A'), kPostalLetter);
  // A blank is classed as a letter, so callers have to drop blanks before classifying a text.
  EXPECT_EQ(postal_char_class(u' '), kPostalLetter);
  EXPECT_EQ(postal_char_class(u'/'), kPostalLetter);  // '0' - 1
  EXPECT_EQ(postal_char_class(u':'), kPostalLetter);  // '9' + 1
  EXPECT_EQ(postal_char_class(u'\u0661'), kPostalLetter);  // an Arabic-Indic digit
  EXPECT_EQ(postal_char_class(u'\u2010'), kPostalLetter);  // a Unicode hyphen
}

TEST(MatchUkPattern, FullAndPrefixShapes) {
  // With exact set, the classes must form a complete shape; otherwise the beginning of one is
  // enough. "A9" is therefore only a prefix, "A9AA" starts no full shape and fails both ways, and
  // the empty shape is a prefix of everything.
  const struct {
    const char* shape;
    bool exact;
    bool prefix;
  } cases[] = {
      {"A99AA", true, true},   {"A99A", true, true},     {"A999AA", true, true},  {"A999A", true, true},
      {"A9A9AA", true, true},  {"A9A9A", true, true},    {"AA99AA", true, true},  {"AA99A", true, true},
      {"AA999AA", true, true}, {"AA999A", true, true},   {"AA9A9AA", true, true}, {"AA9A9A", true, true},
      {"A9", false, true},     // an outward code alone
      {"AA9A", false, true},   {"A9A", false, true},     {"AA9A9", false, true},  {"A", false, true},
      {"", false, true},
      {"A9AA", false, false},  {"9AA", false, false},    {"AAA9", false, false},  {"A9999", false, false},
      {"AA9A9AAA", false, false},  // longer than every full shape
      {"AA9A-9AA", false, false},  {"A9-", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::vector<uint8_t> classes = shape_classes(c.shape);
    const uint32_t count = static_cast<uint32_t>(classes.size());
    EXPECT_EQ(match_uk_pattern(classes.data(), count, true), c.exact);
    EXPECT_EQ(match_uk_pattern(classes.data(), count, false), c.prefix);
  }
}

TEST(MatchUkPattern, SqueezedFullPostcodeFitsExactly) {
  for (const char16_t* text : {u"SW1A 1AA", u"SW1A1AA", u"M1 1AE", u"M11AE"}) {
    SCOPED_TRACE(u8(text));
    std::vector<uint8_t> classes;
    // Drops the blank before classifying: "SW1A 1AA" becomes AA9A9AA and "M1 1AE" becomes A99AA,
    // the same as their squeezed forms.
    for (const char16_t* p = text; *p; ++p)
      if (*p != u' ') classes.push_back(postal_char_class(*p));
    EXPECT_TRUE(match_uk_pattern(classes.data(), static_cast<uint32_t>(classes.size()), true));
  }
}

TEST(MatchUkPattern, ClassesOutsideTheAlphabetFitNothing) {
  // The middle value is none of the three classes, so even prefix matching must reject it.
  const uint8_t classes[] = {kPostalLetter, 3, kPostalDigit};
  EXPECT_FALSE(match_uk_pattern(classes, 3, false));
  EXPECT_FALSE(match_uk_pattern(nullptr, 2, false));
  // With a count of 0 the pointer is not needed, and an empty prefix fits.
  EXPECT_TRUE(match_uk_pattern(nullptr, 0, false));
}

TEST(MatchUkPattern, SectorShapesAreFullShapesWithoutTheirInwardLetters) {
  std::vector<std::string> expected;
  for (const char* full : uk_full_shapes) {
    const std::string s = full;
    // Only shapes ending in two letters count: "A99AA" yields "A99", while "A99A" ends in a digit
    // and a letter and is passed over.
    if (s.size() > 2 && s.compare(s.size() - 2, 2, "AA") == 0) expected.push_back(s.substr(0, s.size() - 2));
  }
  std::vector<std::string> sectors(uk_sector_shapes, uk_sector_shapes + kUkSectorShapeCount);
  // Sorting makes the order of the tables irrelevant, but a missing or doubled shape still fails.
  EXPECT_EQ(sorted(sectors), sorted(expected));
}
