// Reverse geocoding over a written dataset: the side a position lies on
// picks the areas and the house numbers, the record is complete only with
// every part, a given element is read at the start of its numbers.
#include "search/reverse/ReverseGeocode.h"

#include <gtest/gtest.h>

#include <string>

#include "common/geometry/GeoDistance.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "search/AddressMapFixture.h"
#include "search/reverse/UsableAddress.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_fixtures::RoadSpec;

namespace {

std::string text(const GString& s) { return zgeo_test::u8(s.c_str()); }

class ReverseGeocodeTest : public zgeo_test::AddressMapTest {
 protected:
  void SetUp() override {
    AddressMapTest::SetUp();
    cities = {"Alpha", "Beta", "Gamma"};
    districts = {"Alpha", "Nord"};
    postal_codes = {"98000", "98010"};
    // Three streets running east; numbers (scheme, first, extent per side)
    // and areas (city, district, postal code per side).
    add_road(road(53, 0), 100000, "Rue A", {1, {11, 12}, {40, 40}},
             {{{area(13, 0), area(29, 0), area(39, 0)}, {area(13, 0), area(29, 0), area(39, 0)}}});
    add_road(road(53, 1), 180000, "Rue B", {2, {1, 2}, {100, 100}},
             {{{area(13, 0), area(29, 1), area(39, 0)}, {area(13, 0), area(29, 1), area(39, 1)}}});
    add_road(road(53, 2), 30000, "Rue C", {2, {-1, 100}, {0, 50}},
             {{{area(13, 1), ElementId{}, ElementId{}}, {area(13, 2), ElementId{}, ElementId{}}}});
    // Short streets asked for by id.
    add_road(road(54, 0), 250000, "Rue D", {2, {10, 20}, {0, 16384}}, {}, 20000, 60000);
    add_road(road(54, 1), 250000, "Rue E", {2, {0, 0}, {0, 0}}, {}, 80000, 120000);
    add_road(road(54, 2), 250000, "Rue F", {2, {5000, 5000}, {0, 0}}, {}, 140000, 180000);
  }

  void add_road(const ElementId& id, int32_t y, const char* name, zgeo_fixtures::HouseNumberSpec numbers,
                std::array<std::array<ElementId, 3>, 2> areas, int32_t x0 = 20000, int32_t x1 = 220000) {
    RoadSpec r;
    r.id = id;
    r.points = {at(x0, y), at(x1, y)};
    r.name = name;
    r.numbers = numbers;
    r.areas = areas;
    net.add(r);
  }

  // The point `metres` north (negative: south) of the street at y, just
  // past its middle, where the position along is 2048 of 4096 (the nearest
  // search measures it as 4095 less the share from the last point).
  static constexpr int32_t kAlong2048 = 120060;
  static PackedGeoCoordinate beside(int32_t y, int32_t metres) {
    const PackedGeoCoordinate p = at(kAlong2048, y);
    const double per_metre = 1000.0 / distance_m(p, PackedGeoCoordinate{p.x, p.y + 1000});
    return at(kAlong2048, y + static_cast<int32_t>(metres * per_metre));
  }
};

TEST_F(ReverseGeocodeTest, TheSideOfThePositionGivesItsAddress) {
  ASSERT_EQ(open(), kOk);
  const struct Case {
    const char* what;
    int32_t road_y;
    int32_t metres;  // north of the street's middle
    Status status;
    const char* city;
    const char* district;
    const char* postal_code;
    const char* street;
    const char* number;
  } cases[] = {
      // City and district alike: the district goes, the record is incomplete.
      {"district_equal_to_city_north", 100000, 10, 1, "Alpha", "", "98000", "Rue A", "31"},
      {"district_equal_to_city_south", 100000, -10, 1, "Alpha", "", "98000", "Rue A", "32"},
      {"complete_north", 180000, 10, kOk, "Alpha", "Nord", "98000", "Rue B", "51"},
      {"complete_south", 180000, -10, kOk, "Alpha", "Nord", "98010", "Rue B", "52"},
      // Left of the street whose left side has no numbers: the right side's
      // start, span and areas (not a share of the left side's span).
      {"left_without_numbers", 30000, 10, 1, "Gamma", "", "", "Rue C", "125"},
      {"right_side", 30000, -10, 1, "Gamma", "", "", "Rue C", "125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PackedGeoCoordinate p = beside(c.road_y, c.metres);
    AddrRecord record;
    PackedGeoCoordinate matched{1, 1};
    EXPECT_EQ(reverse_geocode(manager.get(), p, record, nullptr, nullptr, nullptr, &matched), c.status);
    EXPECT_EQ(text(record.city), c.city);
    EXPECT_EQ(text(record.district), c.district);
    EXPECT_EQ(text(record.postal_code), c.postal_code);
    EXPECT_EQ(text(record.street), c.street);
    EXPECT_EQ(text(record.house_number), c.number);
    EXPECT_EQ(text(record.country), "MCO");
    EXPECT_EQ(record.qnr, tile(0, 0));
    if (c.status == kOk) {
      EXPECT_EQ(record.x, p.x);
      EXPECT_EQ(record.y, p.y);
    } else {
      EXPECT_EQ(record.x, 0u);
      EXPECT_EQ(record.y, 0u);
    }
    // The matched point: the street's point at 2048 of 4096, its middle.
    EXPECT_EQ(matched.x, at(120000, c.road_y).x);
    EXPECT_EQ(matched.y, at(120000, c.road_y).y);
  }
}

TEST_F(ReverseGeocodeTest, AGivenElementIsReadAtTheStartOfItsNumbers) {
  ASSERT_EQ(open(), kOk);
  const struct Case {
    const char* what;
    uint32_t index;  // of the road in the network
    const char* number;
  } cases[] = {
      {"fraction_1", 3, "24"},  // 20 + 16384 / 4096, the right side
      {"number_0", 4, ""},
      {"number_5000", 5, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RoadSpec& r = net.roads()[c.index];
    AddrRecord record;
    PackedGeoCoordinate matched;
    EXPECT_EQ(reverse_geocode(manager.get(), at(0, 0), record, nullptr, &r.id, nullptr, &matched), 1u);
    EXPECT_EQ(text(record.house_number), c.number);
    EXPECT_EQ(record.element, r.id.index_word);
    EXPECT_EQ(record.x, 0u);
    // Fraction 1 of 4096: the polyline's points are interpolated in steps
    // of 1/256, so this is its first point.
    EXPECT_EQ(matched, r.points[0]);
  }
}

TEST_F(ReverseGeocodeTest, NoRoadWithinReachAnswersWithAnEmptyRecord) {
  ASSERT_EQ(open(), kOk);
  AddrRecord record;
  record.street = u"old";
  EXPECT_EQ(reverse_geocode(manager.get(), at(40 * kTile, 0), record, nullptr, nullptr, nullptr), kNoRoadElementNear);
  EXPECT_EQ(record.street.length(), 0u);
  EXPECT_EQ(record.qnr, 0u);
  EXPECT_EQ(record.country.length(), 0u);
}

TEST_F(ReverseGeocodeTest, AddressAtKeepsIdAndCountryAndAnswers0WhenIncomplete) {
  ASSERT_EQ(open(), kOk);
  GStreetInfoCache cache(manager.get());
  AddrRecord record;
  record.country = u"XYZ";
  record.qnr = 7;
  record.x = 5;
  const AddressAtContext context{manager.get(), &cache};
  EXPECT_EQ(address_at(context, beside(100000, 10), record, nullptr), kOk);
  EXPECT_EQ(text(record.street), "Rue A");
  EXPECT_EQ(text(record.house_number), "31");
  EXPECT_EQ(text(record.district), "");
  EXPECT_EQ(text(record.country), "XYZ");  // not looked up
  EXPECT_EQ(record.x, 0u);                 // incomplete: no position
  EXPECT_EQ(record.qnr, tile(0, 0));
  // Complete: the position is set.
  const PackedGeoCoordinate p = beside(180000, 10);
  EXPECT_EQ(address_at(context, p, record, nullptr), kOk);
  EXPECT_EQ(record.x, p.x);
  // Far from every road: the search's status.
  EXPECT_EQ(address_at(context, at(40 * kTile, 0), record, nullptr), kNoRoadElementNear);
  EXPECT_EQ(record.street.length(), 0u);
}

TEST_F(ReverseGeocodeTest, DamagedPackagesGiveEmptyPartsOrStatuses) {
  const struct Case {
    const char* what;
    uint32_t package;
    bool cut;  // else garbage
  } cases[] = {
      {"street_info_cut", 63, true},     {"street_info_garbage", 63, false}, {"cities_cut", 13, true},
      {"cities_garbage", 13, false},     {"districts_cut", 29, true},        {"districts_garbage", 29, false},
      {"postal_codes_cut", 39, true},    {"postal_codes_garbage", 39, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(open(damaged(c.package, c.cut)), kOk);
    AddrRecord record;
    const Status s = reverse_geocode(manager.get(), beside(180000, 10), record, nullptr, nullptr, nullptr);
    if (c.package == 63) {
      EXPECT_NE(s, kOk);
      if (s != 1) {
        EXPECT_EQ(record.street.length(), 0u);
      }
    } else {
      EXPECT_EQ(s, 1u);
      EXPECT_EQ(text(record.street), "Rue B");
      const GString& part = c.package == 13 ? record.city : c.package == 29 ? record.district : record.postal_code;
      // A cut package may still hold the first record.
      if (!c.cut) {
        EXPECT_EQ(part.length(), 0u);
      }
    }
    manager.reset();
  }
}

TEST(HouseNumberTest, InterpolatesOnTheSideWithItsParity) {
  const struct Case {
    uint8_t scheme;
    int32_t first, extent;
    uint32_t along;
    int32_t number;
  } cases[] = {
      {1, 11, 40, 2048, 31}, {1, 12, 40, 2048, 32}, {2, 12, 41, 2048, 32}, {2, 11, 40, 2048, 31},
      {1, 11, 40, 0, 11},    {2, 100, -40, 2048, 80}, {2, -1, 40, 2048, 0}, {0, 11, 40, 2048, 0},
  };
  for (const Case& c : cases) {
    StreetInfo info;
    info.scheme = c.scheme;
    info.house_first[kRightSide] = c.first;
    info.house_second[kRightSide] = c.extent;
    EXPECT_EQ(interpolated_house_number(info, kRightSide, c.along), c.number)
        << int(c.scheme) << " " << c.first << " " << c.extent << " " << c.along;
  }
}

TEST(UsableAddressTest, Status0OrTheWantedTextOfAnIncompleteRecord) {
  AddrRecord with_street;
  with_street.street = u"Rue A";
  AddrRecord empty;
  const struct Case {
    Status status;
    const AddrRecord* record;
    AddressPart wanted;
    bool usable;
  } cases[] = {
      {kOk, &empty, AddressPart::kCity, true},
      {1, &with_street, AddressPart::kStreet, true},
      {1, &with_street, AddressPart::kCity, false},
      {1, &empty, AddressPart::kStreet, false},
      {kNoRoadElementNear, &with_street, AddressPart::kStreet, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(is_usable_address(c.status, *c.record, c.wanted), c.usable) << c.status << " " << int(c.wanted);
}

}  // namespace
