#include "common/countries/CountryNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

TEST(CountryNames, CodeFromName) {
  const struct {
    const char16_t* text;
    const char* code;  // null: none
  } cases[] = {
      {u"GEORGIA", "GEO"},   // the country's row precedes the state "Georgia"
      {u"Georgia", "GEO"},
      {u"AL", "AL"},         // the code of "Alabama" is the first exact match
      {u"al", "AL"},
      {u"de", "DE"},         // Delaware's code comes before the alpha-2 row "DE"
      {u"ca", "CA"},         // likewise California before "CA" for Canada
      {u"GB", "GBR"},        {u"uk", "GBR"},       {u"DEU", "DEU"},      {u"deutschland", "DEU"},
      {u"Victoria", "AUS-VIC"},
      {u"america", "USA"},   // an exact name wins over the earlier prefix AMERICAN SAMOA
      {u"americ", "ASM"},    // prefixes: the first row that begins with the text
      {u"Germ", "DEU"},      {u"ger", "DEU"},      {u"united", "ARE"},   {u"congo", "COG"},
      {u"g", "DEU"},         // rows go by code: GERMANY is the first name in G
      {u"GERMANYX", nullptr}, {u"Xyz", nullptr},   {u"DEU ", nullptr},   {u"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.text));
    const char16_t* code = country_code_from_name(c.text);
    if (!c.code)
      EXPECT_EQ(code, nullptr) << u8(code);
    else
      EXPECT_EQ(u8(code), c.code);
  }
  EXPECT_EQ(country_code_from_name(nullptr), nullptr);
}

TEST(CountryNames, NameFromCode) {
  const struct {
    const char16_t* code;
    const char* name;
  } cases[] = {
      {u"SPM", "MIQUELON"},        // the first of its two rows
      {u"DEU", "GERMANY"},         {u"GBR", "UNITED KINGDOM"},  {u"USA", "UNITED STATES"},
      {u"MCO", "MONACO"},          {u"AL", "Alabama"},          {u"AUS-NSW", "New South Wales"},
      {u"XYZ", "XYZ"},             // unknown: the input itself
      {u"deu", "deu"},             // codes compare with case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.code));
    EXPECT_EQ(u8(country_name_from_code(c.code)), c.name);
  }
  const char16_t* unknown = u"XYZ";
  EXPECT_EQ(country_name_from_code(unknown), unknown);
  EXPECT_EQ(country_name_from_code(u""), nullptr);
  EXPECT_EQ(country_name_from_code(nullptr), nullptr);
}

TEST(CountryNames, FindCountries) {
  const struct {
    const char16_t* text;
    bool exact;
    std::vector<std::string> codes;
  } cases[] = {
      {u"SWE", false, {"SWE"}},                 // found in the first pass, which ends the search
      {u"swe", true, {"SWE"}},
      {u"GEORGIA", true, {"GEO", "GA"}},        // every row, the country's first
      {u"ca", true, {"CA", "CAN"}},
      {u"DE", true, {"DE", "DEU"}},
      {u"gu", false, {"GU"}},                   // Guam's code equals it: no prefix pass
      {u"uni", true, {}},
      {u"uni", false, {"ARE", "GBR", "UMI", "USA"}},  // USA once, at its first row
      {u"espa", false, {"ESP"}},
      {u"Xyz", false, {}},
      {u"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.text) + (c.exact ? " exact" : " prefix"));
    GVector<const char16_t*> out;
    out.push_back(u"OLD");
    EXPECT_EQ(find_countries(c.text, out, c.exact), 0u);
    EXPECT_EQ(zgeo_test::u8_all(out), c.codes);
  }
  GVector<const char16_t*> out;
  out.push_back(u"OLD");
  find_countries(nullptr, out, false);
  EXPECT_TRUE(out.empty());
}

TEST(CountryNames, FindCountriesReportsAGrowthFailure) {
  GVector<const char16_t*> out;
  zgeo_test::AssertionCapture capture;
  ScopedAllocFailure fail(0);
  EXPECT_EQ(find_countries(u"uni", out, false), kGrowthFailed);
  EXPECT_TRUE(out.empty());
}
