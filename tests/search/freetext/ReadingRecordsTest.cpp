#include "search/freetext/ReadingRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "common/countries/CountryNeighbours.h"
#include "search/SearchStatus.h"
#include "search/SearchTestSupport.h"
#include "search/freetext/SplitQuery.h"

using namespace zcore;
using zgeo_test::reading;
using zgeo_test::u8;

namespace {

using Strings = std::vector<std::string>;

struct RecordCase {
  const char16_t* question;
  const char* reading;
  const char16_t* default_country;
  const char16_t* default_city;
  uint32_t status;
  Strings countries;  // of the records, in order
  // The texts every record shares: city, postal code, street, house number.
  const char* city;
  const char* postal_code;
  const char* street;
  const char* house_number;
};

const RecordCase kRecordCases[] = {
    // Without a country token: the default country, after its neighbours
    // for a city without street.
    {u"Vaduz", "3", u"LIE", nullptr, kSearchOk, {"AUT", "CHE", "ITA", "FRA", "LIE"}, "Vaduz", "", "", ""},
    {u"Landstrasse 12 Vaduz", "563", u"LIE", nullptr, kSearchOk, {"LIE"}, "Vaduz", "", "Landstrasse", "12"},
    {u"9490", "4", u"LIE", nullptr, kSearchOk, {"LIE"}, "", "9490", "", ""},
    {u"Vaduz", "3", nullptr, nullptr, kSearchNoCountry, {}, "", "", "", ""},
    // A two-letter country token is looked up exactly, a longer one also
    // by name prefix when nothing matches exactly.
    {u"Wien AT", "32", u"DEU", nullptr, kSearchOk, {"AUT"}, "Wien", "", "", ""},
    {u"Wien AU", "32", u"DEU", nullptr, kSearchOk, {"AUS"}, "Wien", "", "", ""},
    // (the name table also lists the Australian Capital Territory)
    {u"Wien Aust", "32", u"DEU", nullptr, kSearchOk, {"AUS", "AUT", "AUS-ACT"}, "Wien", "", "", ""},
    {u"Wien Austria", "32", u"DEU", nullptr, kSearchOk, {"AUT"}, "Wien", "", "", ""},
    {u"Monrovia LI", "32", nullptr, nullptr, kSearchOk, {"LIE"}, "Monrovia", "", "", ""},
    {u"Monrovia Lib", "32", nullptr, nullptr, kSearchOk, {"LBR", "LBY"}, "Monrovia", "", "", ""},
    {u"Wien QQ", "32", u"DEU", nullptr, kSearchNoCountry, {}, "", "", "", ""},
    {u"Wien United Kingdom", "322", nullptr, nullptr, kSearchOk, {"GBR"}, "Wien", "", "", ""},
    // Tokens of one field gather with one blank; the house number must be
    // a number other than 0.
    {u"Bahnhof S\u00FCd 3 Bad Berneck", "55633", u"DEU", nullptr, kSearchOk, {"DEU"}, "Bad Berneck", "",
     "Bahnhof S\u00FCd", "3"},
    {u"Hauptstrasse 0 Berlin", "563", u"DEU", nullptr, kSearchBadHouseNumber, {}, "", "", "", ""},
    {u"Hauptstrasse 12a Berlin", "563", u"DEU", nullptr, kSearchOk, {"DEU"}, "Berlin", "", "Hauptstrasse", "12a"},
    // The default city fills an empty city, except for a country alone.
    {u"Hauptstrasse 12", "56", u"DEU", u"Bayreuth", kSearchOk, {"DEU"}, "Bayreuth", "", "Hauptstrasse", "12"},
    {u"95444 Germany", "42", nullptr, u"Bayreuth", kSearchOk, {"DEU"}, "Bayreuth", "95444", "", ""},
    {u"Germany", "2", nullptr, u"Bayreuth", kSearchOk, {"DEU"}, "", "", "", ""},
};

TEST(ReadingRecords, TableOfReadings) {
  for (const RecordCase& c : kRecordCases) {
    GVector<GString> tokens;
    split_query(c.question, tokens);
    GVector<AddrRecord> records;
    records.resize(2);  // emptied first
    const uint32_t status = readings_to_records(tokens, reading(c.reading), c.default_country, c.default_city, records);
    const std::string what = u8(c.question) + " as " + c.reading;
    EXPECT_EQ(status, c.status) << what;
    Strings countries;
    for (const AddrRecord& r : records) countries.push_back(u8(r.country.c_str()));
    EXPECT_EQ(countries, c.countries) << what;
    for (const AddrRecord& r : records) {
      EXPECT_EQ(u8(r.city.c_str()), c.city) << what;
      EXPECT_EQ(u8(r.postal_code.c_str()), c.postal_code) << what;
      EXPECT_EQ(u8(r.street.c_str()), c.street) << what;
      EXPECT_EQ(u8(r.house_number.c_str()), c.house_number) << what;
      EXPECT_EQ(r.district.length(), 0u);
      EXPECT_TRUE(r.district.data() != nullptr);
      EXPECT_EQ(r.qnr | r.element | r.x | r.y, 0u);
    }
  }
}

// The neighbours keep the table's order, the home country comes last.
TEST(ReadingRecords, CityOnlyReadingsListNeighboursThenHome) {
  GVector<const char16_t*> neighbours;
  country_neighbours(u"DEU", neighbours);
  ASSERT_GT(neighbours.size(), 3u);
  GVector<GString> tokens;
  split_query(u"Bayreuth", tokens);
  GVector<AddrRecord> records;
  ASSERT_EQ(readings_to_records(tokens, reading("3"), u"DEU", nullptr, records), kSearchOk);
  ASSERT_EQ(records.size(), neighbours.size() + 1);
  for (uint32_t i = 0; i < neighbours.size(); ++i) EXPECT_EQ(u8(records[i].country.c_str()), u8(neighbours[i]));
  EXPECT_EQ(u8(records.back().country.c_str()), "DEU");
}

}  // namespace
