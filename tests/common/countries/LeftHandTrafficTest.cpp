/*
 * Checks how the side of the road is decided. A known country index settles it through the list of
 * left-driving codes; for an unknown index, the position is tested against a set of packed
 * coordinate boxes. The list and the boxes are first tested alone, then left_hand_traffic is
 * tested with cases where the two disagree.
 */
#include "common/countries/LeftHandTraffic.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/countries/CountryCodes.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::u8;

namespace {

// Takes latitude first, whereas the packed coordinate stores x, the longitude, first.
PackedGeoCoordinate at_degrees(double latitude, double longitude) {
  return PackedGeoCoordinate::from_packed(packed_from_degrees(latitude, longitude));
}

// Use with known codes only: the -1 of a failed lookup would become 4294967295 and pass for an
// unknown country.
uint32_t index_of(const char16_t* code) { return static_cast<uint32_t>(country_index(code)); }

}  // namespace

TEST(LeftHandTraffic, ListedCodes) {
  const struct {
    const char16_t* code;
    bool left;
  } cases[] = {
      {u"GBR", true}, {u"IRL", true}, {u"JPN", true},  {u"AUS", true},  {u"ZWE", true},
      {u"FRA", false}, {u"USA", false}, {u"DEU", false}, {u"MNE", false},
      {u"gbr", false},  // compared exactly, in upper case
      {u"GB", false},   {u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.code));
    EXPECT_EQ(drives_on_left(c.code), c.left);
  }
  EXPECT_FALSE(drives_on_left(nullptr));
  std::set<std::u16string> seen;
  for (const char16_t* code : left_hand_traffic_codes) {
    // drives_on_left compares exactly, so a misspelt entry would never match a real country;
    // country_index exposes it.
    EXPECT_GE(country_index(code), 0) << u8(code);
    EXPECT_TRUE(seen.insert(code).second) << u8(code);
  }
}

// Both corners belong to the box, and one unit beyond a bound is outside. Each outside point
// changes a single coordinate, so each of the four bounds is tested by itself. The lookup takes no
// box argument, so these points must not fall into another box either.
TEST(LeftHandTraffic, BoxBoundsAreInclusive) {
  for (const PackedBox& box : left_hand_traffic_boxes) {
    SCOPED_TRACE(box.x_from);
    EXPECT_TRUE(in_left_hand_traffic_box({box.x_from, box.y_from}));
    EXPECT_TRUE(in_left_hand_traffic_box({box.x_to, box.y_to}));
    EXPECT_FALSE(in_left_hand_traffic_box({box.x_from - 1, box.y_from}));
    EXPECT_FALSE(in_left_hand_traffic_box({box.x_from, box.y_from - 1}));
    EXPECT_FALSE(in_left_hand_traffic_box({box.x_to + 1, box.y_to}));
    EXPECT_FALSE(in_left_hand_traffic_box({box.x_to, box.y_to + 1}));
  }
}

TEST(LeftHandTraffic, KnownCountryDecidesElseTheBoxes) {
  const PackedGeoCoordinate london = at_degrees(51.5074, -0.1278);    // box 1
  const PackedGeoCoordinate paris = at_degrees(48.8567, 2.3509);      // no box
  const PackedGeoCoordinate sydney = at_degrees(-33.8688, 151.2093);  // box 3
  const PackedGeoCoordinate delhi = at_degrees(28.6139, 77.2090);     // box 6
  const PackedGeoCoordinate auckland = at_degrees(-36.8485, 174.7633);  // box 5
  // France in London's box gives false and Ireland at a position outside the boxes gives true, so
  // a known country overrides the position in both directions. The cases with an unknown country
  // show that the same London and Paris positions give the opposite answers when the boxes decide.
  const struct {
    const char* what;
    uint32_t country;
    PackedGeoCoordinate position;
    bool left;
  } cases[] = {
      {"unknown in box 1", kUnknownCountry, london, true},
      {"unknown byte 250 counts as unknown", 250, london, true},
      {"unknown outside every box", kUnknownCountry, paris, false},
      {"unknown in box 3", kUnknownCountry, sydney, true},
      {"unknown in box 5", kUnknownCountry, auckland, true},
      {"unknown in box 6", kUnknownCountry, delhi, true},
      {"France inside box 1", index_of(u"FRA"), london, false},  // a known country wins over a box
      {"Ireland outside every box", index_of(u"IRL"), paris, true},
      {"Great Britain", index_of(u"GBR"), london, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(left_hand_traffic(c.country, c.position), c.left);
  }
}
