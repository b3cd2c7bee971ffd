/*
 * Checks country_capital, which looks up a three-letter code and writes the capital's packed
 * position to an output, returning 0 for a hit and 1 for a miss. Known rows are compared bit for
 * bit. The table as a whole is then tested for consistency: its codes must be known to
 * country_index and unique, and selected pairs of capitals must lie as far apart as expected.
 */
#include "common/countries/CountryCapitals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "common/countries/CountryCodes.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// Haversine distance on a sphere of radius 6371 km. A full 32-bit turn stands for 360 degrees, so
// y 0x6559BE52 is about 0.3959 of a turn, or 142.52 - 90 = 52.52 degrees north. The longitude
// offset cancels out in the difference, which is taken in double because unsigned subtraction
// would wrap when b lies west of a.
double great_circle_km(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  const double turn = 4294967296.0;
  const double rad = 3.14159265358979323846 / 180.0;
  const double lat1 = (a.y / turn * 360 - 90) * rad, lat2 = (b.y / turn * 360 - 90) * rad;
  const double dlon = (static_cast<double>(b.x) - a.x) / turn * 360 * rad;
  const double h = std::pow(std::sin((lat2 - lat1) / 2), 2) +
                   std::cos(lat1) * std::cos(lat2) * std::pow(std::sin(dlon / 2), 2);
  return 2 * 6371.0 * std::asin(std::sqrt(h));
}

}  // namespace

TEST(CountryCapitals, KnownRows) {
  const struct {
    const char16_t* code;
    uint32_t x, y;
  } cases[] = {
      {u"DEU", 0x89896B88u, 0x6559BE52u},
      {u"deu", 0x89896B88u, 0x6559BE52u},  // without regard to case
      {u"FRA", 0x81ABF70Au, 0x62BE1864u},
      {u"USA", 0x493A1AA8u, 0x5BA827E7u},
      {u"BRA", 0x61489200u, 0x2FA93600u},  // Rio de Janeiro
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.code));
    PackedGeoCoordinate out{1, 1};
    EXPECT_EQ(country_capital(c.code, out), 0u);
    EXPECT_EQ(out, (PackedGeoCoordinate{c.x, c.y}));
  }
}

TEST(CountryCapitals, CodesWithoutRow) {
  // ABW is a valid country code without a capital row. The cast gives the null the same type as
  // the decayed literals, which the braced list needs.
  for (const char16_t* code : {u"XYZ", u"ABW", u"DE", u"DEUT", u"", static_cast<const char16_t*>(nullptr)}) {
    SCOPED_TRACE(u8(code));
    PackedGeoCoordinate out{1, 1};
    EXPECT_EQ(country_capital(code, out), 1u);
    // A miss must clear the output, so the 1, 1 put there beforehand may not survive.
    EXPECT_EQ(out, (PackedGeoCoordinate{0, 0}));
  }
}

TEST(CountryCapitals, TableRowsAreCountriesAtPlausiblePlaces) {
  std::set<std::u16string> seen;
  for (const CountryCapitalRow& row : country_capitals) {
    SCOPED_TRACE(u8(row.code));
    EXPECT_GE(country_index(row.code), 0);
    EXPECT_TRUE(seen.insert(row.code).second);
  }
  // Great-circle distances between capitals catch a swapped or mistyped
  // coordinate.
  const struct {
    const char16_t* a;
    const char16_t* b;
    double km;
  } pairs[] = {
      {u"DEU", u"FRA", 878},  {u"GBR", u"IRL", 464}, {u"AUT", u"SVK", 55},  {u"USA", u"CAN", 734},
      {u"AUS", u"NZL", 2326}, {u"JPN", u"KOR", 1159}, {u"ARG", u"URY", 206}, {u"ESP", u"PRT", 503},
      {u"RUS", u"UKR", 756},  {u"CHL", u"ARG", 1137}, {u"IND", u"PAK", 676}, {u"EGY", u"ISR", 425},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(u8(p.a) + "-" + u8(p.b));
    PackedGeoCoordinate a, b;
    ASSERT_EQ(country_capital(p.a, a), 0u);
    ASSERT_EQ(country_capital(p.b, b), 0u);
    // The tolerance is relative: 3 percent allows 1.65 km for the 55 km pair and about 70 km for
    // the 2326 km pair.
    EXPECT_NEAR(great_circle_km(a, b), p.km, p.km * 0.03);
  }
}
