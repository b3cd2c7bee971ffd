// The search areas that the sample-data builder writes from the shared
// extracts, read back through the street information and the map-data
// manager's look-ups by element id.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "mapdata/names/ElementTextLookup.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/StreetInfo.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/PlaceBoundaries.h"
#include "osm2cdt/SearchAreas.h"
#include "osm2cdt/StreetSearchPackages.h"
#include "search/SharedExtracts.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"

using namespace zgeo_test;

namespace {

// Keeps one extract's conversion next to the builder's own intermediate results, so that the tests
// can compare what the engine reads from the written dataset with what the builder worked from. An
// element's index in net also indexes roads.ids, and an address's index in extract also indexes
// numbers.placements; that is how a test gets from an address to the id it looks up. extract is
// only borrowed, so it has to outlive this object.
struct Converted {
  TempDir dir;
  std::string cdt;
  zgeo_osm::ConvertSummary summary;
  const zgeo_osm::OsmExtract* extract = nullptr;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;
  zgeo_osm::HouseNumberRanges numbers;
};

// Answers null where the shared file is absent, which the callers turn into a skip.
const Converted* converted(const std::string& file) {
  return converted_once<Converted>(
      file, [](Converted& c, const zgeo_osm::OsmExtract& extract, const zgeo_osm::ConvertSummary& summary) {
        c.summary = summary;
        c.extract = &extract;
        // Each step needs the one before: tiling works on the network, and the house numbers take
        // both the network and the tiled roads.
        c.net = zgeo_osm::build_road_network(extract, std::nullopt);
        c.roads = zgeo_osm::tile_road_network(c.net, extract);
        c.numbers = zgeo_osm::build_house_numbers(c.net, c.roads, extract, std::nullopt);
      });
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// where it also declares c for the lines after it.
#define ZGEO_AREAS(c, file)               \
  const Converted* c = converted(file); \
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << file << ")"

// The texts of one side's areas as the engine reads them: city, district,
// postal code ("" where the side has none).
std::array<std::string, 3> side_texts(zcore::GMapDataManager& manager, zcore::GStreetInfoCache& cache,
                                      const zcore::ElementId& id, uint32_t side) {
  std::array<std::string, 3> out;
  zcore::StreetInfo info;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
  // return the texts.
  EXPECT_EQ(cache.get_street_info(id.index_word, id.qnr, info, zcore::kWantAreas), 0u);
  for (uint32_t kind = 0; kind < 3; ++kind) {
    zcore::GString text;
    const zcore::ElementId& area = info.areas[side][kind];
    const zcore::Status s = kind == zgeo_osm::kPostcodeKind
                                ? zcore::read_element_text(manager, area, text)
                                : zcore::read_element_name(manager, area, text, zgeo_osm::kAreaKindPackages[kind]);
    // Holds for a side without an area too: its look-up must also answer 0 and leave the fresh
    // text empty.
    EXPECT_EQ(s, 0u);
    out[kind] = utf8(text);
  }
  return out;
}

// Every attached address whose element side names a single addr:city
// (addr:postcode) finds exactly that city (squeezed postcode) on its side.
TEST(SearchAreaExtracts, NorthBayreuthAddressesNameTheirSidesCityAndPostcode) {
  ZGEO_AREAS(c, "north-bayreuth.osm.gz");
  // Per (element, side) the distinct texts of its attached addresses.
  std::map<std::pair<uint32_t, uint32_t>, std::set<std::string>> cities, postcodes;
  for (size_t a = 0; a < c->numbers.placements.size(); ++a) {
    const zgeo_osm::AddressPlacement& p = c->numbers.placements[a];
    if (p.element == zgeo_osm::kNoElement) continue;
    const zgeo_osm::OsmAddress& address = c->extract->addresses[a];
    if (!address.city.empty()) cities[{p.element, p.side}].insert(address.city);
    // Squeezing comes before the set, so that 98 000 and 98000 count as one text and the side is
    // still checked.
    if (!address.postcode.empty()) postcodes[{p.element, p.side}].insert(zgeo_osm::squeezed_utf8(address.postcode));
  }
  ASSERT_GT(cities.size(), 100u);
  ASSERT_GT(postcodes.size(), 100u);
  uint32_t checked[2] = {};
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (uint32_t kind : {zgeo_osm::kCityKind, zgeo_osm::kPostcodeKind}) {
      for (const auto& [side, texts] : kind == zgeo_osm::kCityKind ? cities : postcodes) {
        // With two texts, say Alpha and Beta, the builder has to choose one of them, so the side
        // gives no single expected answer.
        if (texts.size() != 1) continue;
        const auto read = side_texts(manager, cache, c->roads.ids[side.first], side.second);
        EXPECT_EQ(read[kind], *texts.begin()) << "element " << side.first << " side " << side.second;
        // The postal code is kind 2 in the order of side_texts, but checked has just two slots,
        // hence the mapping to 1.
        ++checked[kind == zgeo_osm::kCityKind ? 0 : 1];
      }
    }
  });
  EXPECT_GT(checked[0], 100u);
  EXPECT_GT(checked[1], 100u);
}

// Every element without attached addresses whose midpoint lies inside a
// complete admin_level 10 quarter has that quarter as district on both
// sides, and Monaco as city.
TEST(SearchAreaExtracts, MonacoQuartersAreTheDistrictsOfTheirStreets) {
  ZGEO_AREAS(c, "monaco.osm.pbf");
  const zgeo_osm::PlaceData places = zgeo_osm::read_place_data(shared_extract_path("monaco.osm.pbf"));
  std::vector<zgeo_osm::AreaPolygon> quarters = zgeo_osm::area_polygons(places.areas, *c->extract);
  std::erase_if(quarters, [](const zgeo_osm::AreaPolygon& p) { return p.area->level != 10; });
  ASSERT_GE(quarters.size(), 5u);
  // An element's own addresses come before any boundary when its areas are chosen, so elements
  // with an attached address can't show what the quarter alone gives.
  std::vector<bool> attached(c->net.elements.size());
  for (const zgeo_osm::AddressPlacement& p : c->numbers.placements)
    if (p.element != zgeo_osm::kNoElement) attached[p.element] = true;
  std::set<std::string> seen;
  uint32_t checked = 0;
  with_dataset(c->cdt, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (uint32_t e = 0; e < c->net.elements.size(); ++e) {
      if (attached[e] || c->roads.ids[e].is_none()) continue;
      double lon = 0, lat = 0;
      zgeo_osm::map_point_degrees(zgeo_osm::halfway_point(c->net.elements[e].points), lon, lat);
      for (const zgeo_osm::AreaPolygon& q : quarters) {
        if (!q.contains(lon, lat)) continue;
        for (uint32_t side = 0; side < 2; ++side) {
          const auto read = side_texts(manager, cache, c->roads.ids[e], side);
          EXPECT_EQ(read[zgeo_osm::kDistrictKind], q.area->name) << "element " << e << " side " << side;
          EXPECT_EQ(read[zgeo_osm::kCityKind], "Monaco") << "element " << e << " side " << side;
        }
        seen.insert(q.area->name);
        ++checked;
        break;
      }
    }
  });
  // Without these floors the test would pass even if no midpoint fell inside a quarter.
  EXPECT_GT(checked, 100u);
  EXPECT_GE(seen.size(), 5u);
}

// Each extract gets areas of every kind, and every side is counted once
// per kind.
TEST(SearchAreaExtracts, SummaryCountsEverySideOncePerKind) {
  for (const char* file : kNameExtracts) {
    SCOPED_TRACE(file);
    const Converted* c = converted(file);
    if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << file << ")";
    uint32_t written = 0;
    for (const zcore::ElementId& id : c->roads.ids) written += !id.is_none();
    const zgeo_osm::SearchAreaSummary& s = c->summary.search_areas;
    for (uint32_t kind = 0; kind < 3; ++kind) {
      uint32_t sides = 0;
      for (uint32_t rule = 0; rule < zgeo_osm::kRuleCount; ++rule) sides += s.sides[kind][rule];
      // Each side falls under exactly one rule per kind, with "none" as a rule of its own. The
      // four elements of SearchAreasTest show it: their city counts 2, 0, 2, 2, 2, 0 add up to 8,
      // twice 4.
      EXPECT_EQ(sides, 2 * written) << "kind " << kind;
      EXPECT_GT(s.areas[kind], 0u) << "kind " << kind;
    }
  }
}

}  // namespace
