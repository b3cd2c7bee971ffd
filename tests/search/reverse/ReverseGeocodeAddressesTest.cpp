// Reverse geocoding at the attached addresses of north-bayreuth converted
// by the builder: the record names the address's city and postal code
// where the builder saw one value on that side, and a house number inside
// the side's range; the share of complete records and the error of the
// interpolated number are printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mapdata/roads/RoadElementLookups.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/SearchAreas.h"
#include "search/SharedExtracts.h"
#include "search/reverse/ReverseGeocode.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"

using namespace zgeo_test;

namespace {

// Keeps the builder's intermediate results beside the converted dataset, so the test can ask which
// element and side each address was attached to.
struct Converted {
  TempDir dir;
  std::string cdt;
  const zgeo_osm::OsmExtract* extract = nullptr;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;
  zgeo_osm::HouseNumberRanges numbers;
};

TEST(ReverseGeocodeAddressesTest, NorthBayreuthAddressesGetTheirSidesAreasAndNumbers) {
  // The callback repeats the builder's steps in their order, since tiling needs the network and
  // the house numbers need both. A null result means the shared data is absent, and the test is
  // skipped.
  const Converted* c = converted_once<Converted>(
      "north-bayreuth.osm.gz",
      [](Converted& c, const zgeo_osm::OsmExtract& extract, const zgeo_osm::ConvertSummary&) {
        c.extract = &extract;
        c.net = zgeo_osm::build_road_network(extract, std::nullopt);
        c.roads = zgeo_osm::tile_road_network(c.net, extract);
        c.numbers = zgeo_osm::build_house_numbers(c.net, c.roads, extract, std::nullopt);
      });
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (north-bayreuth.osm.gz)";
  const auto& addresses = c->extract->addresses;
  // The distinct cities and postal codes of the addresses of each side.
  std::map<std::pair<uint32_t, uint32_t>, std::set<std::string>> cities, postcodes;
  // placements runs parallel to addresses: index i means the same address in both.
  for (uint32_t i = 0; i < addresses.size(); ++i) {
    const zgeo_osm::AddressPlacement& at = c->numbers.placements[i];
    // An address that was attached to no road has no side to compare with.
    if (at.element == zgeo_osm::kNoElement) continue;
    cities[{at.element, at.side}].insert(addresses[i].city);
    postcodes[{at.element, at.side}].insert(zgeo_osm::squeezed_utf8(addresses[i].postcode));
  }
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    uint32_t checked = 0, other_road = 0, complete = 0, city_checks = 0, postcode_checks = 0;
    std::vector<uint32_t> errors;
    for (uint32_t i = 0; i < addresses.size(); ++i) {
      const zgeo_osm::AddressPlacement& at = c->numbers.placements[i];
      if (at.element == zgeo_osm::kNoElement) continue;
      const zcore::ElementId id = c->roads.ids[at.element];
      const zcore::PackedGeoCoordinate p = zgeo_osm::map_point(addresses[i].location);
      zcore::ElementId nearest;
      // reverse_geocode is given only the position, so the expectations of this side hold only if
      // its road is also the nearest one. Other addresses are counted and left out.
      if (zcore::find_nearest_road_element(&manager, p, 0x1FF, nearest, nullptr, nullptr) != zcore::kOk ||
          !(nearest == id)) {
        ++other_road;
        continue;
      }
      zcore::AddrRecord record;
      const zcore::Status s = zcore::reverse_geocode(&manager, p, record, nullptr, nullptr, nullptr);
      // Status 1 is a record with some part missing; it still counts as checked, and the parts
      // that are known are compared.
      ASSERT_TRUE(s == zcore::kOk || s == 1u);
      ++checked;
      complete += s == zcore::kOk;
      const auto side = std::make_pair(at.element, at.side);
      const std::set<std::string>& side_cities = cities[side];
      // An address without a city adds an empty string to the set. A side with both "" and
      // "Bayreuth" thus has two values and is not compared, nor is a side with only the empty one.
      if (side_cities.size() == 1 && !side_cities.begin()->empty()) {
        ++city_checks;
        EXPECT_EQ(utf8(record.city), *side_cities.begin()) << "address " << addresses[i].id;
      }
      const std::set<std::string>& side_codes = postcodes[side];
      if (side_codes.size() == 1 && !side_codes.begin()->empty()) {
        ++postcode_checks;
        EXPECT_EQ(utf8(record.postal_code), *side_codes.begin()) << "address " << addresses[i].id;
      }
      const zgeo_fixtures::HouseNumberSpec& n = c->numbers.numbers[at.element];
      // The second value is an extent added to the first, not the last number itself. It may be
      // negative: first 20 with extent -8 gives last 12, so the bounds below are taken with min
      // and max.
      const int32_t first = n.first[at.side], last = n.first[at.side] + n.second[at.side];
      const std::string text = utf8(record.house_number);
      ASSERT_FALSE(text.empty()) << "address " << addresses[i].id;
      const int32_t number = std::atoi(text.c_str());
      EXPECT_GE(number, std::min(first, last)) << "address " << addresses[i].id;
      EXPECT_LE(number, std::max(first, last)) << "address " << addresses[i].id;
      // The distance from the real number is only collected for the printout; the test itself
      // demands no more than a number within the range.
      errors.push_back(static_cast<uint32_t>(std::abs(number - static_cast<int32_t>(addresses[i].number))));
    }
    // Also guards the division by checked and the indexing of errors below, which would fail on an
    // empty run.
    ASSERT_GT(checked, 100u);
    // The percentiles are read by index and need sorted errors: with 200 entries the median is
    // entry 100 and the 95th percentile entry 190.
    std::sort(errors.begin(), errors.end());
    std::cout << checked << " addresses on their own road (" << other_road << " nearer another), " << complete
              << " complete (" << (100.0 * complete / checked) << "%), " << city_checks << " cities and "
              << postcode_checks << " postal codes compared; number error median " << errors[errors.size() / 2]
              << ", 95th percentile " << errors[errors.size() * 95 / 100] << "\n";
  });
}

}  // namespace
