/*
 * Pins down the country tables and the lookup over them. The code table must be strictly ascending
 * and end in a null, and its row numbers must stay fixed because other data refers to countries by
 * index. State codes resolve through country_index to the index of their country. The name table
 * is searched from the top, so its row order decides which code a shared name yields.
 */
#include "common/countries/CountryCodes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/text/WideString.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// The length is checked first, so the loop reads exactly three characters and a shorter code is
// never read past its end.
bool is_upper_code(const char16_t* code) {
  if (wide_length(code) != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (code[i] < u'A' || code[i] > u'Z') return false;
  return true;
}

// Linear search without regard to case that returns the first match, so an earlier row hides later
// ones of the same name. kCountryNameCount means no match and must not be used as an index.
uint32_t first_row_named(const char16_t* name) {
  for (uint32_t i = 0; i < kCountryNameCount; ++i)
    if (wide_compare_nocase(country_names[i].name, name) == 0) return i;
  return kCountryNameCount;
}

}  // namespace

TEST(CountryCodes, TableHoldsAscendingCodesEndedByNull) {
  // Counting up to the null proves that the terminator sits exactly at kCountryCount. That slot
  // doubles as kUnknownCountry, so looking up the unknown index gives null instead of a code.
  uint32_t n = 0;
  while (country_codes[n]) ++n;
  EXPECT_EQ(n, kCountryCount);
  EXPECT_EQ(kUnknownCountry, kCountryCount);
  EXPECT_EQ(country_codes[kUnknownCountry], nullptr);
  for (uint32_t i = 0; i < kCountryCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(is_upper_code(country_codes[i])) << u8(country_codes[i]);
    if (i > 0) {
      // Strictly less, so a duplicate code fails as well as one out of order.
      EXPECT_LT(wide_compare(country_codes[i - 1], country_codes[i]), 0);
    }
  }
}

// A new code inserted in sorted order would shift the rows behind it: one placed before SWE would
// move SWE from 207 to 208. These samples, spread from the first row to ZWE, expose such a shift.
TEST(CountryCodes, IndexesAreThoseTheMapDataStores) {
  const struct {
    uint32_t index;
    const char16_t* code;
  } rows[] = {
      {0, u"ABW"},   {7, u"ANT"},   {15, u"AUS"},  {38, u"CAN"},  {57, u"DEU"},
      {73, u"FRA"},  {77, u"GBR"},  {104, u"IRL"}, {145, u"MNE"}, {189, u"SCG"},
      {202, u"SRB"}, {207, u"SWE"}, {230, u"USA"}, {244, u"ZWE"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    EXPECT_EQ(u8(country_codes[row.index]), u8(row.code));
  }
}

TEST(CountryCodes, IndexOfEveryCode) {
  for (uint32_t i = 0; i < kCountryCount; ++i) {
    EXPECT_EQ(country_index(country_codes[i]), static_cast<int32_t>(i));
  }
}

TEST(CountryCodes, IndexLookup) {
  // Country codes and state codes share one lookup and both compare with case. TX gives 230, the
  // index of USA, while tx gives -1. Two-letter country codes such as GB are not accepted here;
  // the name table maps those.
  const struct {
    const char16_t* code;
    int32_t index;
  } cases[] = {
      {u"ABW", 0},       {u"ZWE", 244},   {u"MMR", 144},  {u"MNE", 145},
      {u"AAA", -1},      // before the first code
      {u"ZZZ", -1},      // after the last
      {u"ABX", -1},      // between ABW and AFG
      {u"DEV", -1},      {u"deu", -1},    {u"Deu", -1},   {u"FR", -1},
      {u"DE", 230},      // Delaware, not Germany
      {u"", -1},         {u"DEUT", -1},   {u"DEU ", -1},
      {u"TX", 230},      {u"DC", 230},    {u"PR", 230},   {u"VI", 230},
      {u"QC", 38},       {u"YT", 38},     {u"AUS-NSW", 15}, {u"AUS-WA", 15},
      {u"tx", -1},       {u"AUS-nsw", -1}, {u"UK", -1},   {u"GB", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.code));
    EXPECT_EQ(country_index(c.code), c.index);
  }
  EXPECT_EQ(country_index(nullptr), -1);
}

TEST(CountryCodes, StateCodesStandForTheirCountries) {
  std::set<std::u16string> seen;
  int usa = 0, can = 0, aus = 0;
  for (const StateCountryRow& row : state_country_codes) {
    SCOPED_TRACE(u8(row.state));
    // A state code of three characters could be confused with a country code. DE has two and
    // AUS-NSW has seven.
    EXPECT_NE(wide_length(row.state), 3u);
    EXPECT_TRUE(seen.insert(row.state).second);
    // Stops here on an unknown country, since the comparison below would otherwise pass with -1 on
    // both sides.
    ASSERT_GE(country_index(row.country), 0);
    EXPECT_EQ(country_index(row.state), country_index(row.country));
    // Each comparison yields 0 or 1, so the sums count the rows for each country.
    usa += wide_compare(row.country, u"USA") == 0;
    can += wide_compare(row.country, u"CAN") == 0;
    aus += wide_compare(row.country, u"AUS") == 0;
  }
  EXPECT_EQ(usa, 59);
  EXPECT_EQ(can, 13);
  EXPECT_EQ(aus, 8);
}

TEST(CountryCodes, NameTableLeadsToKnownCodes) {
  // The state codes are gathered first so that the name rows can be split into states and
  // countries. Codes found among the states are collected, and the remaining ones must be known to
  // country_index.
  std::set<std::u16string> states;
  for (const StateCountryRow& row : state_country_codes) states.insert(row.state);
  std::set<std::u16string> named_states;
  for (const CountryNameRow& row : country_names) {
    SCOPED_TRACE(u8(row.name));
    ASSERT_NE(row.name, nullptr);
    EXPECT_GT(wide_length(row.name), 0u);
    if (states.count(row.code))
      named_states.insert(row.code);
    else
      EXPECT_GE(country_index(row.code), 0) << u8(row.code);
  }
  // named_states can hold nothing but state codes, so inequality means that a state lacks a name
  // row.
  EXPECT_EQ(named_states, states);  // every state code has its name row
  EXPECT_EQ(u8(country_names[0].name), "ARUBA");
  EXPECT_EQ(u8(country_names[kCountryNameCount - 1].name), "United States Of America");
}

TEST(CountryCodes, NameTableOrderDecidesSharedNames) {
  // The country GEORGIA precedes the US state Georgia.
  const uint32_t georgia = first_row_named(u"georgia");
  // Must be fatal: without a match the index equals the row count and the next line would read
  // past the table.
  ASSERT_LT(georgia, kCountryNameCount);
  EXPECT_EQ(u8(country_names[georgia].code), "GEO");
  // SPM has two rows; MIQUELON is the first.
  uint32_t spm = 0;
  while (spm < kCountryNameCount && wide_compare(country_names[spm].code, u"SPM") != 0) ++spm;
  ASSERT_LT(spm, kCountryNameCount);
  EXPECT_EQ(u8(country_names[spm].name), "MIQUELON");
  EXPECT_EQ(u8(country_names[spm + 1].name), "SAINT PIERRE AND MIQUELON");
  // Alpha-2 and other spellings lead to alpha-3 codes.
  const struct {
    const char16_t* name;
    const char* code;
  } rows[] = {{u"GB", "GBR"},     {u"UK", "GBR"},         {u"FX", "FRA"}, {u"deutschland", "DEU"},
              {u"Texas", "TX"},   {u"Quebec", "QC"},      {u"New South Wales", "AUS-NSW"},
              {u"MONACO", "MCO"}, {u"COTE D'IVOIRE", "CIV"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(u8(row.name));
    // The first match is what counts. GB is found here as a name whose row carries the code GBR.
    const uint32_t i = first_row_named(row.name);
    ASSERT_LT(i, kCountryNameCount);
    EXPECT_EQ(u8(country_names[i].code), row.code);
  }
}
