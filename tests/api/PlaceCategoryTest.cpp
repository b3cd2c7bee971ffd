/*
 * Checks the table that turns category names into ids, and the set built from a
 * semicolon-separated list of such names. One table of expected rows drives the lookups, the check
 * of the public constants and the two-thread test. Names must match byte for byte, and an unknown
 * one gives 999. In a list, unknown names are skipped, while the name ALL makes the whole set full
 * instead of adding an id.
 */
#include "zgeo/PlaceCategory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CategoryIdMap.h"
#include "PlaceCategorySet.h"

using zgeo::PlaceCategory;
using zgeo::PlaceCategorySet;

namespace {

// The text is written out here while the constant comes from the header, so a misspelt constant
// cannot confirm itself.
struct Row {
  const char* text;
  const char* constant;
  int32_t id;
};

// Rows are sorted by id, not by name. The ids have gaps: 0 to 50, then 106, then 218 to 257, then
// 600, so a row's index is not its id. A new category needs a row here and new totals in the tests
// that expect 93.
const Row kRows[] = {
      {"AIRLINE_ACCESS", PlaceCategory::AirlineAccess, 0},
      {"AMUSEMENT_PARK", PlaceCategory::AmusementPark, 1},
      {"CAR_DEALER", PlaceCategory::CarDealer, 2},
      {"CASINO", PlaceCategory::Casino, 3},
      {"CINEMA", PlaceCategory::Cinema, 4},
      {"COMPANY", PlaceCategory::Company, 5},
      {"CONCERT_HALL", PlaceCategory::ConcertHall, 6},
      {"CONGRESS", PlaceCategory::Congress, 7},
      {"COURTHOUSE", PlaceCategory::Courthouse, 8},
      {"CULTURAL_CENTRE", PlaceCategory::CulturalCentre, 9},
      {"EXHIBITION_CENTRE", PlaceCategory::ExhibitionCentre, 10},
      {"GOLF_COURSE", PlaceCategory::GolfCourse, 11},
      {"GOVERNMENT_OFFICE", PlaceCategory::GovernmentOffice, 12},
      {"HOLIDAY_PARK", PlaceCategory::HolidayPark, 13},
      {"MUSEUM", PlaceCategory::Museum, 14},
      {"OPERA", PlaceCategory::Opera, 15},
      {"PARKING_GARAGE", PlaceCategory::ParkingGarage, 16},
      {"PETROL_STATION", PlaceCategory::PetrolStation, 17},
      {"PLACE_OF_WORSHIP", PlaceCategory::PlaceOfWorship, 18},
      {"POST_OFFICE", PlaceCategory::PostOffice, 19},
      {"RENT_A_CAR_FACILITY", PlaceCategory::RentACarFacility, 20},
      {"REST_AREA", PlaceCategory::RestArea, 21},
      {"RESTAURANT", PlaceCategory::Restaurant, 22},
      {"SHOP", PlaceCategory::Shop, 23},
      {"SHOPPING_CENTRE", PlaceCategory::ShoppingCentre, 24},
      {"STADIUM", PlaceCategory::Stadium, 25},
      {"THEATRE", PlaceCategory::Theatre, 26},
      {"TOURIST_ATTRACTION", PlaceCategory::TouristAttraction, 27},
      {"TOURIST_INFORMATION_CENTRE", PlaceCategory::TouristInformationCentre, 28},
      {"UNIVERSITY", PlaceCategory::University, 29},
      {"ZOO", PlaceCategory::Zoo, 30},
      {"LIBRARY", PlaceCategory::Library, 31},
      {"CAMPING", PlaceCategory::Camping, 32},
      {"BAR_DISCO", PlaceCategory::BarDisco, 33},
      {"EMBASSY", PlaceCategory::Embassy, 34},
      {"FERRY_TERMINAL", PlaceCategory::FerryTerminal, 35},
      {"FRONTIER_CROSSING", PlaceCategory::FrontierCrossing, 36},
      {"HOSPITAL", PlaceCategory::Hospital, 37},
      {"HOTEL", PlaceCategory::Hotel, 38},
      {"PARKING_AREA", PlaceCategory::ParkingArea, 39},
      {"POLICE", PlaceCategory::Police, 40},
      {"RAILWAY_STATION", PlaceCategory::RailwayStation, 41},
      {"UNDERGROUND_STATION", PlaceCategory::UndergroundStation, 42},
      {"AIRPORT", PlaceCategory::Airport, 43},
      {"MOUNTAIN_PASS", PlaceCategory::MountainPass, 44},
      {"MOUNTAIN_PEAK", PlaceCategory::MountainPeak, 45},
      {"CAR_REPAIR", PlaceCategory::Carrepair, 46},
      {"CASH_DISPENSER", PlaceCategory::CashDispenser, 47},
      {"PARK_RECREATION", PlaceCategory::ParkRecreation, 48},
      {"PHARMACY", PlaceCategory::Pharmacy, 49},
      {"BEACH", PlaceCategory::Beach, 50},
      {"EDUCATION", PlaceCategory::Education, 106},
      {"BARS_CAFES", PlaceCategory::BarsCafes, 218},
      {"PARKING", PlaceCategory::Parking, 219},
      {"SPORT_OUTDOOR", PlaceCategory::SportOutdoor, 220},
      {"METRO_ACCESS", PlaceCategory::MetroAccess, 221},
      {"AUT_METRO_ACCESS", PlaceCategory::AutMetroAccess, 222},
      {"AUT_METRO_STOP", PlaceCategory::AutMetroStop, 223},
      {"BEL_METRO_ACCESS", PlaceCategory::BelMetroAccess, 224},
      {"BEL_METRO_STOP", PlaceCategory::BelMetroStop, 225},
      {"CZE_METRO_ACCESS", PlaceCategory::CzeMetroAccess, 226},
      {"CZE_METRO_STOP", PlaceCategory::CzeMetroStop, 227},
      {"DEN_METRO_ACCESS", PlaceCategory::DenMetroAccess, 228},
      {"DEN_METRO_STOP", PlaceCategory::DenMetroStop, 229},
      {"FIN_METRO_ACCESS", PlaceCategory::FinMetroAccess, 230},
      {"FIN_METRO_STOP", PlaceCategory::FinMetroStop, 231},
      {"FRA_METRO_ACCESS", PlaceCategory::FraMetroAccess, 232},
      {"FRA_METRO_STOP", PlaceCategory::FraMetroStop, 233},
      {"FRA_RER_ACCESS", PlaceCategory::FraRerAccess, 234},
      {"FRA_RER_STOP", PlaceCategory::FraRerStop, 235},
      {"DEU_METRO_ACCESS", PlaceCategory::DeuMetroAccess, 236},
      {"DEU_METRO_STOP", PlaceCategory::DeuMetroStop, 237},
      {"DEU_SBAHN_ACCESS", PlaceCategory::DeuSbahnAccess, 238},
      {"DEU_SBAHN_STOP", PlaceCategory::DeuSbahnStop, 239},
      {"ITA_METRO_ACCESS", PlaceCategory::ItaMetroAccess, 240},
      {"ITA_METRO_STOP", PlaceCategory::ItaMetroStop, 241},
      {"NOR_METRO_ACCESS", PlaceCategory::NorMetroAccess, 242},
      {"NOR_METRO_STOP", PlaceCategory::NorMetroStop, 243},
      {"PRT_METRO_ACCESS", PlaceCategory::PrtMetroAccess, 244},
      {"PRT_METRO_STOP", PlaceCategory::PrtMetroStop, 245},
      {"ESP_BARCELONA_METRO_ACCESS", PlaceCategory::EspBarcelonaMetroAccess, 246},
      {"ESP_BARCELONA_METRO_STOP", PlaceCategory::EspBarcelonaMetroStop, 247},
      {"ESP_CERCANIAS_METRO_ACCESS", PlaceCategory::EspCercaniasMetroAccess, 248},
      {"ESP_CERCANIAS_METRO_STOP", PlaceCategory::EspCercaniasMetroStop, 249},
      {"ESP_MADRID_METRO_ACCESS", PlaceCategory::EspMadridMetroAccess, 250},
      {"ESP_MADRID_METRO_STOP", PlaceCategory::EspMadridMetroStop, 251},
      {"SWE_METRO_ACCESS", PlaceCategory::SweMetroAccess, 252},
      {"SWE_METRO_STOP", PlaceCategory::SweMetroStop, 253},
      {"GBR_GLASGOW_METRO_ACCESS", PlaceCategory::GbrGlasgowMetroAccess, 254},
      {"GBR_GLASGOW_METRO_STOP", PlaceCategory::GbrGlasgowMetroStop, 255},
      {"GBR_LONDON_METRO_ACCESS", PlaceCategory::GbrLondonMetroAccess, 256},
      {"GBR_LONDON_METRO_STOP", PlaceCategory::GbrLondonMetroStop, 257},
      {"ALL", PlaceCategory::All, 600},
};

// The ids set in a category set.
std::vector<int32_t> ids_of(const PlaceCategorySet& set) {
  // Ids come out in rising order whatever the order in the list, so expected values must be
  // sorted: RESTAURANT;HOTEL;MUSEUM gives 14, 22, 38.
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < static_cast<int32_t>(PlaceCategorySet::kBits); ++id)
    if (set.has(id)) ids.push_back(id);
  return ids;
}

}  // namespace

TEST(PlaceCategory, EveryConstantHasItsTextAndId) {
  // Guards against a row lost or added here; the later totals rest on this number.
  ASSERT_EQ(std::size(kRows), 93u);
  std::set<int32_t> ids;
  for (const Row& r : kRows) {
    SCOPED_TRACE(r.text);
    // Compares characters, not addresses, since the two strings need not share storage.
    EXPECT_STREQ(r.constant, r.text);
    EXPECT_EQ(zgeo::category_id(r.text), r.id);
    EXPECT_EQ(zgeo::category_id(r.constant), r.id);
    // The set drops repeats, so reaching 93 at the end proves that no two names share an id.
    ids.insert(r.id);
  }
  EXPECT_EQ(ids.size(), 93u);
  // The map holds these 93 names and nothing else, in byte order.
  const zgeo::CategoryIdMap& map = zgeo::category_id_map();
  // Each of the 93 rows was found above, so an equal total leaves no room for a name that is not
  // listed. It also ensures that the loop below starts on a map that is not empty.
  ASSERT_EQ(map.end() - map.begin(), 93);
  // Strictly rising order also rules out a name stored twice. The loop stops one entry early
  // because it looks at e[1].
  for (const auto* e = map.begin(); e + 1 != map.end(); ++e) EXPECT_LT(std::strcmp(e->name, e[1].name), 0);
}

TEST(PlaceCategory, UnknownNamesAre999) {
  // Near misses of real names: wrong case, a space on either side, a missing underscore, and extra
  // letters after HOTEL and ALL.
  const char* const names[] = {nullptr, "", "hotel", "Hotel", "HOTEL ", " HOTEL", "CARREPAIR", "HOTELS", "ALLE"};
  for (const char* name : names) EXPECT_EQ(zgeo::category_id(name), 999) << (name ? name : "null");
  // ALL is a known name with an id of its own, unlike the names above that fall back to 999.
  EXPECT_EQ(zgeo::category_id("ALL"), 600);
  EXPECT_EQ(zgeo::category_id("CAR_REPAIR"), 46);
}

TEST(PlaceCategorySet, ParsesCategoryLists) {
  // For a full set the ids are left blank in the table and are not compared.
  struct Case {
    const char* list;
    std::vector<int32_t> ids;
    bool full;
  };
  // Empty pieces between semicolons are skipped. Spaces are not trimmed, so "HOTEL ; MUSEUM" gives
  // "HOTEL " and " MUSEUM", both unknown, and the set stays empty. One ALL outweighs the other
  // names wherever it stands. An overlong unknown name must not spoil its successor: ZOO is still
  // found after it.
  const Case cases[] = {
      {"RESTAURANT;HOTEL;MUSEUM", {14, 22, 38}, false},
      {"HOTEL;ALL;BEACH", {}, true},
      {"ALL", {}, true},
      {"hotel", {}, false},
      {"HOTEL;", {38}, false},
      {";;HOTEL;;", {38}, false},
      {"EDUCATION", {106}, false},
      {"GBR_LONDON_METRO_STOP", {257}, false},
      {"HOTEL ; MUSEUM", {}, false},
      {"AIRLINE_ACCESS;BEACH;BARS_CAFES", {0, 50, 218}, false},
      {"", {}, false},
      {"TOURIST_INFORMATION_CENTRE_AND_MORE_THAN_THIRTY_TWO;ZOO", {30}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const PlaceCategorySet set = zgeo::parse_category_list(zgeo::ustring(c.list));
    EXPECT_EQ(set.full(), c.full);
    if (!c.full) {
      EXPECT_EQ(ids_of(set), c.ids);
    }
  }
  // A list without storage gives the same empty set as an empty text.
  EXPECT_TRUE(zgeo::parse_category_list(zgeo::ustring()).empty());
  // The list is read as narrow text: a unit above 0xFF keeps its low byte.
  EXPECT_EQ(ids_of(zgeo::parse_category_list(zgeo::ustring(u"Z\u014FO"))), std::vector<int32_t>{30});
}

TEST(PlaceCategorySet, IdsOutsideTheSetAreIgnored) {
  PlaceCategorySet set;
  set.add(-1);
  // 288 is the first id past the end and 287 the last that fits.
  set.add(288);
  // Adding the id of ALL does not fill the set, so the list parser has to treat that name
  // separately from add().
  set.add(600);
  EXPECT_TRUE(set.empty());
  set.add(287);
  EXPECT_TRUE(set.has(287));
  // Asking for an id out of range answers false, on both sides of the range.
  EXPECT_FALSE(set.has(288));
  EXPECT_FALSE(set.has(-1));
}

// The map is built on first use; two threads asking at once find it built
// once and read it without a lock (ThreadSanitizer checks the build).
TEST(PlaceCategoryMT, FirstLookupsFromTwoThreads) {
  // Each thread appends only to its own vector, so the lookup is the only thing the two share.
  std::vector<int32_t> seen[2];
  auto look_up = [&](int t) {
    for (const Row& r : kRows) seen[t].push_back(zgeo::category_id(r.text));
  };
  std::thread a(look_up, 0), b(look_up, 1);
  // Both joins must come before the results are read; until then the threads may still be
  // appending.
  a.join();
  b.join();
  for (const auto& ids : seen) {
    // Checked first, because the loop uses the same index for kRows.
    ASSERT_EQ(ids.size(), 93u);
    for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], kRows[i].id);
  }
}
