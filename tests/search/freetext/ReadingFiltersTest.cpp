#include "search/freetext/ReadingFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "search/SearchStatus.h"
#include "search/SearchTestSupport.h"
#include "search/freetext/AddrTokenParser.h"
#include "search/freetext/FieldCodes.h"

using namespace zcore;
using zgeo_test::digits;
using zgeo_test::reading;

namespace {

using Strings = std::vector<std::string>;

GVector<GString> readings_of(const Strings& list) {
  GVector<GString> out;
  for (const std::string& r : list) out.push_back(reading(r.c_str()));
  return out;
}

bool holds(const Strings& list, const std::string& r) { return std::find(list.begin(), list.end(), r) != list.end(); }

// Parses and filters a question with the default country.
Strings filtered(const char16_t* question, const char16_t* country) {
  static const AddrTokenParser parser;
  GVector<GString> tokens, readings;
  parser.parse(question, tokens, readings);
  filter_readings(tokens, readings, nullptr, country);
  return digits(readings);
}

TEST(ReadingFilters, HasDigit) {
  EXPECT_TRUE(has_digit(u"12a"));
  EXPECT_TRUE(has_digit(u"Route 9"));
  EXPECT_FALSE(has_digit(u"Berlin"));
  EXPECT_FALSE(has_digit(u"\uFF11"));  // a full-width digit is no digit
  EXPECT_FALSE(has_digit(u""));
  EXPECT_FALSE(has_digit(nullptr));
}

TEST(ReadingFilters, DropAtAndWith) {
  GVector<GString> r = readings_of({"53", "35", "55", "56", "32"});
  drop_readings_at(0, kFieldStreet, r);
  EXPECT_EQ(digits(r), (Strings{"35", "32"}));
  drop_readings_at(7, kFieldCity, r);  // past every reading: nothing
  EXPECT_EQ(r.size(), 2u);

  r = readings_of({"53", "35", "55", "56", "32"});
  drop_readings_with(r, kFieldCity, 1);
  EXPECT_EQ(digits(r), (Strings{"53", "35", "32"}));
  drop_readings_with(r, kFieldCountry, 0);
  EXPECT_EQ(digits(r), (Strings{"53", "35"}));
}

// A middle token 12 is no country and no one-token city; it stays a house
// number (and, for a code of that country's shape, a postal code).
TEST(ReadingFilters, MiddleTokenWithDigits) {
  const Strings twelve = filtered(u"Hauptstrasse 12 Berlin", u"DEU");
  EXPECT_TRUE(holds(twelve, "563"));
  EXPECT_TRUE(holds(twelve, "365"));
  EXPECT_TRUE(holds(twelve, "553"));  // the street over both tokens
  for (const std::string& r : twelve) {
    EXPECT_NE(r[1], '2') << r;
    EXPECT_FALSE(r[1] == '3' && std::count(r.begin(), r.end(), '3') == 1) << r;
    EXPECT_NE(r[0], '6') << r;  // words without digits are no house number
    EXPECT_NE(r[2], '6') << r;
    EXPECT_NE(r[1], '4') << r;  // 12 is no German postal code
  }

  const Strings code = filtered(u"Hauptstrasse 95444 Germany", u"DEU");
  EXPECT_TRUE(holds(code, "542"));
  for (const std::string& r : code) EXPECT_NE(r[1], '2') << r;
}

TEST(ReadingFilters, SingleWordWithoutDigits) {
  EXPECT_EQ(filtered(u"Berlin", u"DEU"), (Strings{"5", "3", "2"}));
  EXPECT_EQ(filtered(u"Berlin", nullptr), (Strings{"5", "3", "2"}));
  // A single token with digits keeps its postal-code reading only for a
  // code of the country.
  EXPECT_EQ(filtered(u"95444", u"DEU"), (Strings{"5", "4"}));
  EXPECT_EQ(filtered(u"9544", u"DEU"), (Strings{"5"}));
  EXPECT_EQ(filtered(u"9544", u"AUT"), (Strings{"5", "4"}));
}

TEST(ReadingFilters, PostalCheckUsesTheReadingsCountry) {
  // Four digits are an Austrian postal code, not a German one.
  EXPECT_TRUE(holds(filtered(u"1010 AT", u"DEU"), "42"));
  EXPECT_FALSE(holds(filtered(u"1010 Germany", u"DEU"), "42"));
  // No candidate country: the postal-code reading goes.
  EXPECT_FALSE(holds(filtered(u"10115", nullptr), "4"));
}

TEST(ReadingFilters, SameLayout) {
  const struct {
    const char* reading;
    const char* failed;
    uint32_t code;
    bool same;
  } rows[] = {
      {"532", "532", kFieldCountry, true},   {"5532", "5532", kFieldCity, true},
      {"522", "532", kFieldCountry, false},  {"332", "532", kFieldCountry, true},
      {"53", "53", kFieldCountry, false},    // the code occurs in neither
      {"53", "533", kFieldCity, false},      // lengths differ
      {"", "", kFieldCity, false},
  };
  for (const auto& row : rows)
    EXPECT_EQ(same_layout(reading(row.reading), reading(row.failed), row.code), row.same)
        << row.reading << " " << row.failed << " " << row.code;
}

TEST(ReadingFilters, FailureWithoutCountryPrunesNothingForCityOrPostalCode) {
  AddrTokenParser parser;
  GVector<GString> tokens, readings;
  parser.parse(u"Hauptstrasse Bayreuth", tokens, readings);
  const uint32_t count = readings.size();
  for (uint32_t status : {kSearchNoCity, kSearchNoPostalCode}) {
    prune_after_failure(readings, reading("53"), status);
    EXPECT_EQ(readings.size(), count) << status;
  }
  prune_after_failure(readings, reading("53"), kSearchBadHouseNumber);
  EXPECT_EQ(readings.size(), count);
}

TEST(ReadingFilters, CountryFailurePrunesThatCountryLayoutOnly) {
  AddrTokenParser parser;
  GVector<GString> tokens, readings;
  parser.parse(u"Wien Republik Oesterreich", tokens, readings);
  const Strings before = digits(readings);
  ASSERT_TRUE(holds(before, "332"));
  ASSERT_TRUE(holds(before, "322"));
  // The failed reading is one of the list.
  const GString& failed = readings[static_cast<uint32_t>(std::find(before.begin(), before.end(), "332") - before.begin())];
  prune_after_failure(readings, failed, kSearchNoCountry);
  const Strings after = digits(readings);
  Strings expected;
  for (const std::string& r : before)
    if (!(r[2] == '2' && r[1] != '2' && r[0] != '2')) expected.push_back(r);
  EXPECT_LT(expected.size(), before.size());
  EXPECT_EQ(after, expected);
  EXPECT_TRUE(holds(after, "322"));  // the country over the last two tokens remains
  EXPECT_FALSE(holds(after, "332"));
  EXPECT_FALSE(holds(after, "532"));

  // A city failure compares country and city layouts together.
  readings = readings_of({"332", "532", "322", "33"});
  prune_after_failure(readings, reading("332"), kSearchNoCity);
  EXPECT_EQ(digits(readings), (Strings{"532", "322", "33"}));
}

}  // namespace
