/*
 * Checks country_neighbours, which replaces the contents of a vector with the codes bordering a
 * given country, in the order of the pair table. A country without neighbours and an unknown code
 * both succeed with an empty result; a failed allocation is reported through the status. The table
 * itself is checked for valid codes and for its first and last entries.
 */
#include "common/countries/CountryNeighbours.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/countries/CountryCodes.h"
#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// Starts with a stale entry, so a lookup that appends without clearing first would show OLD in the
// result. Status 0 is expected for unknown and null codes too.
std::vector<std::string> neighbours(const char16_t* code) {
  GVector<const char16_t*> out;
  out.push_back(u"OLD");
  EXPECT_EQ(country_neighbours(code, out), 0u);
  return zgeo_test::u8_all(out);
}

}  // namespace

TEST(CountryNeighbours, InTableOrder) {
  const struct {
    const char16_t* code;
    std::vector<std::string> neighbours;
  } cases[] = {
      {u"LIE", {"AUT", "CHE", "ITA", "FRA"}},
      {u"lie", {"AUT", "CHE", "ITA", "FRA"}},  // without regard to case
      {u"GBR", {"IRL"}},
      {u"HRV", {"HUN", "SCG", "BIH", "ITA", "MNE", "MNE", "SVN"}},  // the table's repeated pair stays
      {u"BRA", {"SUR", "GUY", "VEN", "COL", "PRY", "PER", "BOL", "URY", "ARG", "GUY"}},
      {u"DOM", {"HTI"}},
      {u"ISL", {}},   // an island
      {u"XYZ", {}},
      {u"LI", {}},    // not three characters
      {u"LIEC", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.code));
    EXPECT_EQ(neighbours(c.code), c.neighbours);
  }
  EXPECT_EQ(neighbours(nullptr), std::vector<std::string>{});
}

TEST(CountryNeighbours, TableHoldsCountryCodes) {
  for (const CountryNeighbourRow& row : country_neighbour_pairs) {
    SCOPED_TRACE(u8(row.code) + "-" + u8(row.neighbour));
    EXPECT_GE(country_index(row.code), 0);
    EXPECT_GE(country_index(row.neighbour), 0);
  }
  // The two ends of the table are pinned because results follow its row order.
  EXPECT_EQ(u8(country_neighbour_pairs[0].code), "NOR");
  EXPECT_EQ(u8(country_neighbour_pairs[kCountryNeighbourCount - 1].neighbour), "HTI");
}

TEST(CountryNeighbours, ReportsAGrowthFailure) {
  // The vector starts empty, so storing the first neighbour has to allocate and meets the forced
  // failure. A code without neighbours, such as ISL, would not exercise this path.
  GVector<const char16_t*> out;
  zgeo_test::AssertionCapture capture;
  ScopedAllocFailure fail(0);
  EXPECT_EQ(country_neighbours(u"DEU", out), kGrowthFailed);
}
