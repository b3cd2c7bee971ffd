// The tile street search on the shared extracts converted by the
// sample-data builder: every named street found by its name, and on
// north-bayreuth every attached address by its street and number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/PolylineGeometry.h"
#include "common/text/TextEncoding.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/SearchAreas.h"
#include "search/SharedExtracts.h"
#include "search/text/SearchTextNormaliser.h"
#include "search/tiles/AnswerRules.h"
#include "search/tiles/StreetAbbreviations.h"
#include "search/tiles/TileAddrSearch.h"
#include "search/tiles/TileSearchSupport.h"
#include "support/TempDir.h"
#include "support/WideText.h"
#include "tools/DatasetReadBack.h"

using namespace zgeo_test;

namespace {

// The dataset's path beside the network it was made from. An element index is valid across the
// network's elements, the tiled ids and the house numbers alike, which lets the tests go from an
// address to the segment id an answer should carry.
struct ConvertedStreets {
  TempDir dir;
  std::string cdt;
  // Borrowed, not owned. The names and addresses the tests read come through this pointer, so the
  // extract has to outlive the struct.
  const zgeo_osm::OsmExtract* extract = nullptr;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;
  zgeo_osm::HouseNumberRanges numbers;
};

// Returns null when the shared data is not there, and callers must test for that and skip.
const ConvertedStreets* converted(const std::string& file) {
  return converted_once<ConvertedStreets>(
      file, [](ConvertedStreets& c, const zgeo_osm::OsmExtract& extract, const zgeo_osm::ConvertSummary&) {
        c.extract = &extract;
        // The order is fixed by the inputs: tiling needs the network, and the house numbers need
        // both.
        c.net = zgeo_osm::build_road_network(extract, std::nullopt);
        c.roads = zgeo_osm::tile_road_network(c.net, extract);
        c.numbers = zgeo_osm::build_house_numbers(c.net, c.roads, extract, std::nullopt);
      });
}

std::u16string utf16(const std::string& text) {
  zcore::GVector<char16_t> units;
  // The decoded units are read up to their terminating zero. An empty vector has none to stop at,
  // which is why it is handled apart.
  zcore::decode_utf8(units, text.c_str());
  return units.empty() ? std::u16string() : std::u16string(units.data());
}

// A search over the dataset's box with at most 200 answers.
void search_box(zcore::GMapDataManager& manager, zcore::TileAddrSearch& search, const std::u16string& street,
                int32_t number) {
  EXPECT_EQ(search_whole_dataset(manager, search, street.c_str(), number, 200), 0u);
}

uint32_t metres_to_line(const zcore::PackedGeoCoordinate& p, const std::vector<zcore::PackedGeoCoordinate>& line) {
  // A single point has no line to project onto, so the plain distance to it is used.
  if (line.size() == 1) return zcore::distance_m(p, line[0]);
  zcore::PackedGeoCoordinate out;
  uint16_t index = 0;
  uint32_t dist = UINT32_MAX;
  zcore::nearest_point_on_polyline(p, line.data(), static_cast<uint32_t>(line.size()), out, index, dist);
  return dist;
}

// The parameter is the file name of an extract, so each extract reports as a test of its own.
class TileAddrSearchExtracts : public ::testing::TestWithParam<const char*> {};

// Searches each distinct name once without a number, and accepts it if an answer of exactly that
// name lies within 1 m of one of the elements that carry it.
TEST_P(TileAddrSearchExtracts, EveryNamedStreetIsFoundByItsName) {
  const ConvertedStreets* c = converted(GetParam());
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << GetParam() << ")";
  // Several ways, and several elements of one way, can share a name. An answer may lie on any of
  // them, so they are gathered under the name first. Elements without a name cannot be searched
  // for and are left out.
  std::map<std::string, std::vector<uint32_t>> elements_of;
  for (uint32_t e = 0; e < c->net.elements.size(); ++e) {
    const std::string& name = c->extract->ways[c->net.elements[e].way_index].road.name;
    if (!name.empty()) elements_of[name].push_back(e);
  }
  ASSERT_FALSE(elements_of.empty());
  uint32_t searched = 0, keywords_only = 0;
  std::vector<std::string> missed;
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    zcore::SearchTextNormaliser normaliser;
    zcore::TileAddrSearch search;
    for (const auto& [name, elements] : elements_of) {
      const std::u16string text = utf16(name);
      // The name is split here only to learn whether a word other than a street-type keyword is
      // left. Keywords are not compared with the index, so a name made of nothing else cannot be
      // found and must not count as missed.
      normaliser.split_words(text.c_str(), 1, zcore::TileAddrSearch::kMaxWordLength, 172);
      bool other_word = false;
      for (const char16_t* w : normaliser.words()) other_word = other_word || !zcore::is_street_keyword(w);
      if (!other_word) {
        ++keywords_only;
        continue;
      }
      ++searched;
      search_box(manager, search, text, 0);
      bool found = false;
      uint32_t named = 0, nearest = UINT32_MAX;
      for (const zcore::AddrResult& a : search.answers()) {
        // A word also matches longer names that begin with it, so the answers can hold other
        // streets. Only the exact name counts.
        if (!a.street || u8(a.street) != name) continue;
        ++named;
        for (uint32_t e : elements) {
          const uint32_t m = metres_to_line({a.x, a.y}, c->net.elements[e].points);
          // The nearest distance serves the failure message. It stays at 4294967295 when no answer
          // had the name, which tells a missing street from a misplaced one.
          nearest = std::min(nearest, m);
          found = found || m <= 1;
        }
      }
      if (!found)
        missed.push_back(name + ": " + std::to_string(search.answers().size()) + " answers, " + std::to_string(named) +
                         " of that name, nearest " + std::to_string(nearest) + " m");
    }
  });
  std::cout << GetParam() << ": " << searched << " names searched, " << keywords_only
            << " of street-type keywords only, " << missed.size()
            << " missed or placed more than 1 m from every element of the name\n";
  // Without this an extract in which every name was skipped would pass.
  EXPECT_GT(searched, 0u);
  // At most ten names are listed, but a single one is enough to fail the test.
  for (size_t i = 0; i < missed.size() && i < 10; ++i) ADD_FAILURE() << "not found: " << missed[i];
}

INSTANTIATE_TEST_SUITE_P(Extracts, TileAddrSearchExtracts, ::testing::ValuesIn(kNameExtracts), [](const auto& info) {
  std::string name = info.param;
  // Test names may hold only letters, digits and underscores, so north-bayreuth.osm.gz becomes
  // north_bayreuth_osm_gz. The cast matters because isalnum is undefined for negative char values.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

// Takes each address that the builder attached to an element, leaves out those whose number the
// element's range does not admit, and searches the rest by street and number. Hits on the
// address's own element also have their city and postal code checked.
TEST(TileAddrSearchAddresses, NorthBayreuthAddressesAreFoundByStreetAndNumber) {
  const ConvertedStreets* c = converted("north-bayreuth.osm.gz");
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (north-bayreuth.osm.gz)";
  // Per element side the distinct cities and postcodes of its addresses.
  std::map<std::pair<uint32_t, uint32_t>, std::set<std::string>> cities, postcodes;
  for (size_t i = 0; i < c->numbers.placements.size(); ++i) {
    const zgeo_osm::AddressPlacement& p = c->numbers.placements[i];
    if (p.element == zgeo_osm::kNoElement) continue;
    // Empty values go into the sets too. A side with addresses of Bayreuth and others without a
    // city therefore has two entries and is not checked later, since the expected value would not
    // be certain.
    cities[{p.element, p.side}].insert(c->extract->addresses[i].city);
    postcodes[{p.element, p.side}].insert(zgeo_osm::squeezed_utf8(c->extract->addresses[i].postcode));
  }
  uint32_t attached = 0, admitted = 0, left_out = 0, as_one_parity = 0, other_excluded = 0, on_element = 0;
  uint32_t area_checks = 0;
  std::vector<std::string> missed, wrong_areas;
  std::vector<uint32_t> metres;
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    zcore::TileAddrSearch search;
    for (size_t i = 0; i < c->numbers.placements.size(); ++i) {
      const zgeo_osm::AddressPlacement& p = c->numbers.placements[i];
      if (p.element == zgeo_osm::kNoElement) continue;
      ++attached;
      const zgeo_osm::OsmAddress& address = c->extract->addresses[i];
      const zgeo_fixtures::HouseNumberSpec& spec = c->numbers.numbers[p.element];
      // The ranges as the search will see them. Their scheme can differ from the builder's, which
      // is how numbers excluded as one parity are told apart below.
      const zcore::HouseNumberRanges ranges = zgeo_osm::search_ranges(spec);
      const int32_t number = static_cast<int32_t>(address.number);
      // An excluded address adds to exactly one of three counters. Being left out by the builder
      // is tested first, then a changed scheme, and the last counter takes the remainder. The
      // conditional yields the counter itself, so the increment acts on the one chosen.
      if (zcore::place_house_number(ranges, number).kind != zcore::PlacementKind::kExact) {
        (!p.in_range ? left_out : ranges.scheme != spec.scheme ? as_one_parity : other_excluded)++;
        continue;
      }
      ++admitted;
      search_box(manager, search, utf16(address.street), number);
      // Of the answers with that street and number (one per city or
      // district of that name), the one on the address's element, else the
      // nearest.
      const zcore::PackedGeoCoordinate location = zgeo_osm::map_point(address.location);
      // Points into the answers of the search object, which is reused for each address. It may be
      // used only until the next search.
      const zcore::AddrResult* hit = nullptr;
      uint32_t hit_metres = UINT32_MAX;
      for (const zcore::AddrResult& a : search.answers()) {
        if (!a.street || u8(a.street) != address.street || a.house_number != number) continue;
        const bool own = zcore::ElementId{a.extra_points[zcore::kAnswerSegment].x,
                                          a.extra_points[zcore::kAnswerSegment].y} == c->roads.ids[p.element];
        // An answer on the address's own element counts as 0 m, so it wins over an answer some
        // metres away even if its own point is farther from the address.
        const uint32_t m = own ? 0 : zcore::distance_m({a.x, a.y}, location);
        if (m < hit_metres) {
          hit = &a;
          hit_metres = m;
        }
      }
      if (!hit) {
        missed.push_back(address.street + " " + std::to_string(number));
        continue;
      }
      const zcore::ElementId segment{hit->extra_points[zcore::kAnswerSegment].x,
                                     hit->extra_points[zcore::kAnswerSegment].y};
      // The real distance is recorded for each hit, whichever element it is on, and not the 0 used
      // for choosing.
      metres.push_back(zcore::distance_m({hit->x, hit->y}, location));
      // The expected cities and codes were gathered for a side of the address's element, so they
      // say nothing about a hit on another one.
      if (!(segment == c->roads.ids[p.element])) continue;
      ++on_element;
      const auto& side_cities = cities[{p.element, p.side}];
      const auto& side_codes = postcodes[{p.element, p.side}];
      // Checked only where all addresses of the side agree on one value that is not empty.
      if (side_cities.size() == 1 && !side_cities.begin()->empty()) {
        ++area_checks;
        if (!hit->city || u8(hit->city) != *side_cities.begin())
          wrong_areas.push_back(address.street + " " + std::to_string(number) + " city " + u8(hit->city));
      }
      if (side_codes.size() == 1 && !side_codes.begin()->empty()) {
        ++area_checks;
        if (!hit->postal_code || u8(hit->postal_code) != *side_codes.begin())
          wrong_areas.push_back(address.street + " " + std::to_string(number) + " postcode " + u8(hit->postal_code));
      }
    }
  });
  // The percentiles are picked by position and the maximum is taken from the end, so the distances
  // have to be in order.
  std::sort(metres.begin(), metres.end());
  // The position is cut to a whole number: of 10 values, 0.5 picks index 5 and 0.95 picks index 9.
  // The bound keeps a fraction of 1 on the last value, and an empty list gives 0.
  auto at = [&](double q) { return metres.empty() ? 0u : metres[std::min(metres.size() - 1, size_t(q * metres.size()))]; };
  std::cout << "north-bayreuth: " << attached << " attached addresses, " << admitted << " admitted by their ranges ("
            << left_out << " left out of them by the builder, " << as_one_parity << " excluded as one parity, "
            << other_excluded << " otherwise), " << missed.size()
            << " missed, " << on_element << " on their own element, " << area_checks << " city/postcode checks; "
            << "metres to the address: median " << at(0.5) << ", 95th percentile " << at(0.95) << ", maximum "
            << (metres.empty() ? 0u : metres.back()) << "\n";
  EXPECT_GT(admitted, 0u);
  for (size_t i = 0; i < missed.size() && i < 10; ++i) ADD_FAILURE() << "not found: " << missed[i];
  EXPECT_TRUE(missed.empty()) << missed.size() << " missed";
  // The walk of a street places a number on the first element whose range
  // admits it. The rest are numbers that two elements of a street hold
  // ("23" and "23a"), and scattered village numbers where leaving an end out
  // of a range would free no more numbers than it loses.
  EXPECT_GE(on_element * 100, (admitted - missed.size()) * 95) << "at least 95 % on their own element";
  // Those left out of their ranges count as misses here: at most 5 % of all.
  EXPECT_GE(on_element * 100, (admitted + left_out) * 95) << "at least 95 % with the numbers left out";
  for (size_t i = 0; i < wrong_areas.size() && i < 10; ++i) ADD_FAILURE() << wrong_areas[i];
}

}  // namespace
