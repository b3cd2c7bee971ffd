// The builder's search areas: per side of each road element its city,
// district and postal code by the first rule that gives one, read back
// through the street information and the manager's look-ups by element id;
// the area records, the summary counts, the city index extents and the
// alternative names of the street index.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "common/geometry/Qnr.h"
#include "mapdata/names/ElementTextLookup.h"
#include "mapdata/names/GAaInfoReader.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/StreetInfo.h"
#include "mapdata/store/GPackageRef.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/SearchAreas.h"
#include "osm2cdt/StreetSearchPackages.h"
#include "search/cityindex/AddrSearchAbs.h"
#include "search/cityindex/PlaceRecord.h"
#include "search/records/AddrQuery.h"
#include "search/text/SearchTextNormaliser.h"
#include "search/streets/StreetIndexPackage.h"
#include "tools/DatasetReadBack.h"

namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;

// Four streets running east, each found by another rule:
// - Rue A: its own addresses (north side: Alpha, Nord, 98 000; south side:
//   Beta and Aardvark once each, no suburb nor postcode);
// - Rue B: inside admin boundaries of levels 7 (Grand), 8 (Bourg) and 10
//   (Quartier) and the postal-code boundary 12345;
// - Rue C: addresses 445 m north that name another street (Delta twice,
//   Epsilon once, postcode 5-55), the suburb Ouest 556 m away, and a far
//   boundary of level 8 whose way is missing (not complete);
// - Rue D: the village Zeta 556 m away, the hamlet Eta 778 m away.
const char* kAreaFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.700' lon='7.400'/><node id='2' lat='43.700' lon='7.404'/>
  <node id='3' lat='43.700' lon='7.500'/><node id='4' lat='43.700' lon='7.504'/>
  <node id='5' lat='43.700' lon='7.600'/><node id='6' lat='43.700' lon='7.604'/>
  <node id='7' lat='43.800' lon='7.400'/><node id='8' lat='43.800' lon='7.404'/>
  <node id='101' lat='43.7002' lon='7.401'><tag k='addr:housenumber' v='1'/><tag k='addr:street' v='Rue A'/>
    <tag k='addr:city' v='Alpha'/><tag k='addr:suburb' v='Nord'/><tag k='addr:postcode' v='98 000'/></node>
  <node id='102' lat='43.6998' lon='7.401'><tag k='addr:housenumber' v='2'/><tag k='addr:street' v='Rue A'/>
    <tag k='addr:city' v='Beta'/></node>
  <node id='103' lat='43.6998' lon='7.403'><tag k='addr:housenumber' v='4'/><tag k='addr:street' v='Rue A'/>
    <tag k='addr:city' v='Aardvark'/></node>
  <node id='111' lat='43.704' lon='7.602'><tag k='addr:housenumber' v='1'/><tag k='addr:street' v='Nowhere'/>
    <tag k='addr:city' v='Delta'/><tag k='addr:postcode' v='5-55'/></node>
  <node id='112' lat='43.704' lon='7.6021'><tag k='addr:housenumber' v='3'/><tag k='addr:street' v='Nowhere'/>
    <tag k='addr:city' v='Delta'/></node>
  <node id='113' lat='43.704' lon='7.6022'><tag k='addr:housenumber' v='5'/><tag k='addr:street' v='Nowhere'/>
    <tag k='addr:city' v='Epsilon'/></node>
  <node id='121' lat='43.705' lon='7.602'><tag k='place' v='suburb'/><tag k='name' v='Ouest'/></node>
  <node id='122' lat='43.805' lon='7.402'><tag k='place' v='village'/><tag k='name' v='Zeta'/></node>
  <node id='123' lat='43.807' lon='7.402'><tag k='place' v='hamlet'/><tag k='name' v='Eta'/></node>
  <node id='201' lat='43.690' lon='7.490'/><node id='202' lat='43.690' lon='7.520'/>
  <node id='203' lat='43.710' lon='7.520'/><node id='204' lat='43.710' lon='7.490'/>
  <node id='211' lat='43.695' lon='7.495'/><node id='212' lat='43.695' lon='7.510'/>
  <node id='213' lat='43.705' lon='7.510'/><node id='214' lat='43.705' lon='7.495'/>
  <node id='221' lat='43.698' lon='7.499'/><node id='222' lat='43.698' lon='7.506'/>
  <node id='223' lat='43.702' lon='7.506'/><node id='224' lat='43.702' lon='7.499'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/><tag k='name' v='Rue A'/>
    <tag k='alt_name' v='Strada A;Via A'/><tag k='official_name' v='Rue Alpha Officielle'/></way>
  <way id='11'><nd ref='3'/><nd ref='4'/><tag k='highway' v='residential'/><tag k='name' v='Rue B'/>
    <tag k='official_name' v='Rue B'/></way>
  <way id='12'><nd ref='5'/><nd ref='6'/><tag k='highway' v='residential'/><tag k='name' v='Rue C'/></way>
  <way id='13'><nd ref='7'/><nd ref='8'/><tag k='highway' v='residential'/><tag k='name' v='Rue D'/></way>
  <way id='20'><nd ref='201'/><nd ref='202'/><nd ref='203'/><nd ref='204'/><nd ref='201'/></way>
  <way id='21'><nd ref='211'/><nd ref='212'/><nd ref='213'/><nd ref='214'/><nd ref='211'/></way>
  <way id='22'><nd ref='221'/><nd ref='222'/><nd ref='223'/><nd ref='224'/><nd ref='221'/></way>
  <relation id='30'><member type='way' ref='20' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='7'/><tag k='name' v='Grand'/></relation>
  <relation id='31'><member type='way' ref='21' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='8'/><tag k='name' v='Bourg'/></relation>
  <relation id='32'><member type='way' ref='22' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='10'/><tag k='name' v='Quartier'/></relation>
  <relation id='33'><member type='way' ref='21' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='postal_code'/><tag k='postal_code' v='12345'/></relation>
  <relation id='34'><member type='way' ref='99' role='outer'/>
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='8'/><tag k='name' v='Lost'/></relation>
</osm>
)";

class SearchAreasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input = dir.path("areas.osm");
    std::ofstream(input, std::ios::binary) << kAreaFixture;
    output = dir.path("areas.cdt");
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = output;
    options.city_index = dir.path("");
    options.country = "MCO";
    summary = zgeo_osm::convert_osm(options);
    extract = zgeo_osm::read_osm_file(input);
    net = zgeo_osm::build_road_network(extract, std::nullopt);
    roads = zgeo_osm::tile_road_network(net, extract);
  }

  // The element of a way (each way here is one element).
  uint32_t element_of(int64_t way) const {
    for (uint32_t e = 0; e < net.elements.size(); ++e)
      if (extract.ways[net.elements[e].way_index].id == way) return e;
    ADD_FAILURE() << "no element of way " << way;
    return 0;
  }

  zgeo_test::TempDir dir;
  std::string input, output;
  zgeo_osm::ConvertSummary summary;
  zgeo_osm::OsmExtract extract;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;
};

TEST_F(SearchAreasTest, EachSideNamesItsAreasThroughTheStreetInformation) {
  struct Case {
    int64_t way;
    uint32_t side;
    const char* texts[3];  // city, district, postal code; "" none
  };
  const Case cases[] = {
      {10, zcore::kLeftSide, {"Alpha", "Nord", "98000"}},      // the side's addresses, postcode squeezed
      {10, zcore::kRightSide, {"Aardvark", "Nord", "98000"}},  // a tie in code order; the element's addresses
      {11, zcore::kLeftSide, {"Bourg", "Quartier", "12345"}},  // the smallest boundaries
      {11, zcore::kRightSide, {"Bourg", "Quartier", "12345"}},
      {12, zcore::kLeftSide, {"Delta", "Ouest", "555"}},       // addresses within 500 m, a suburb within 1 km
      {12, zcore::kRightSide, {"Delta", "Ouest", "555"}},
      {13, zcore::kLeftSide, {"Zeta", "Eta", ""}},             // place nodes; the district not the city's name
      {13, zcore::kRightSide, {"Zeta", "Eta", ""}},
  };
  zgeo_test::with_dataset(output, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "way " << c.way << " side " << c.side);
      const ElementId id = roads.ids[element_of(c.way)];
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(id.index_word, id.qnr, info, zcore::kWantAreas), 0u);
      for (uint32_t kind = 0; kind < 3; ++kind) {
        const ElementId area = info.areas[c.side][kind];
        if (!*c.texts[kind]) {
          EXPECT_EQ(area.qnr, 0u) << "kind " << kind;
          continue;
        }
        ASSERT_NE(area.qnr, 0u) << "kind " << kind;
        EXPECT_EQ(area.package(), zgeo_osm::kAreaKindPackages[kind]);
        EXPECT_EQ(zcore::qnr_level(area.qnr), zgeo_osm::kSearchAreaLevel);
        zcore::GString text;
        const zcore::Status s = kind == zgeo_osm::kPostcodeKind
                                    ? zcore::read_element_text(manager, area, text)
                                    : zcore::read_element_name(manager, area, text, zgeo_osm::kAreaKindPackages[kind]);
        EXPECT_EQ(s, 0u) << "kind " << kind;
        EXPECT_EQ(zgeo_test::utf8(text), c.texts[kind]) << "kind " << kind;
      }
    }
  });
}

TEST_F(SearchAreasTest, SummaryCountsAreasPerKindAndSidesPerRule) {
  const zgeo_osm::SearchAreaSummary& s = summary.search_areas;
  EXPECT_EQ(s.areas[0], 5u);  // Alpha, Aardvark, Bourg, Delta, Zeta
  EXPECT_EQ(s.areas[1], 4u);  // Nord, Quartier, Ouest, Eta
  EXPECT_EQ(s.areas[2], 3u);  // 98000, 12345, 555
  using zgeo_osm::kRuleCount;
  const uint32_t expected[3][kRuleCount] = {
      {2, 0, 2, 2, 2, 0},  // city: side, element, boundary, nearby, place node, none
      {1, 1, 2, 0, 4, 0},
      {1, 1, 2, 2, 0, 2},
  };
  for (uint32_t k = 0; k < 3; ++k)
    for (uint32_t r = 0; r < kRuleCount; ++r) EXPECT_EQ(s.sides[k][r], expected[k][r]) << "kind " << k << " rule " << r;
}

// An area-info record spans the midpoints of the elements naming it,
// rounded outwards to the package's shift: a box, so it draws no label.
TEST_F(SearchAreasTest, AreaRecordsSpanTheirElementsMidpoints) {
  const PackedGeoCoordinate mid = zgeo_osm::halfway_point(net.elements[element_of(11)].points);
  zgeo_test::with_dataset(output, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    zcore::StreetInfo info;
    ASSERT_EQ(cache.get_street_info(roads.ids[element_of(11)].index_word, roads.ids[element_of(11)].qnr, info, zcore::kWantAreas), 0u);
    const ElementId city = info.areas[0][zcore::kCityArea];
    zcore::GPackageRef ref;
    uint32_t size = 0;
    ASSERT_EQ(manager.get_package(city.qnr, 13, ref, &size), 0u);
    zcore::GAaInfoReader reader(ref.data(), size, city.qnr, zgeo_osm::kSearchAreaShift, zcore::kEncodingUtf8);
    char16_t text[256];
    uint32_t length = 0;
    ASSERT_EQ(reader.find(city, text, &length), 0u);
    EXPECT_EQ(std::u16string(text, length), u"Bourg");
    EXPECT_EQ(reader.kind(), 0u);
    ASSERT_EQ(reader.point_count(), 2u);
    const PackedGeoCoordinate* p = reader.points();
    const uint32_t step = 1u << zgeo_osm::kSearchAreaShift;
    EXPECT_TRUE(p[0].x <= mid.x && mid.x < p[0].x + step && p[0].y <= mid.y && mid.y < p[0].y + step);
    EXPECT_TRUE(p[1].x >= mid.x && mid.x + step > p[1].x && p[1].y >= mid.y && mid.y + step > p[1].y);
    EXPECT_EQ(p[0].x % step, 0u);
    EXPECT_EQ(p[1].y % step, 0u);
  });
}

// The street index holds the words of alt_name (split at ';') and of
// official_name, and each element's alternatives that differ from its name.
TEST_F(SearchAreasTest, StreetIndexHoldsAlternativeNames) {
  const zgeo_osm::StreetSearchPackages packages = zgeo_osm::build_street_search_packages(net, roads, extract);
  const ElementId a = roads.ids[element_of(10)], b = roads.ids[element_of(11)];
  zgeo_test::with_dataset(output, [&](zcore::GMapDataManager& manager) {
    zcore::StreetIndexPackage index(manager);
    const uint32_t qnr = zcore::qnr_to_level(a.qnr, zgeo_osm::kStreetSearchLevel);
    zcore::GPackageRef ref;
    uint32_t size = 0;
    ASSERT_EQ(manager.get_package(qnr, zgeo_osm::kStreetIndexPackage, ref, &size), 0u);
    zcore::GBitReader r(ref.data(), size);
    ASSERT_EQ(index.decode(r), 0u);
    std::map<std::u16string, uint32_t> runs;
    while (const char16_t* name = index.next_name()) runs[name] = index.run_length();
    zcore::SearchTextNormaliser normaliser;
    for (const char16_t* text : {u"Strada A", u"Via A", u"Rue Alpha Officielle"}) {
      normaliser.split_words(text, 1, 32, 172);
      ASSERT_FALSE(normaliser.words().empty());
      for (const char16_t* word : normaliser.words()) EXPECT_GE(runs[word], 1u);
    }
    for (const char16_t* text : {u"Strada", u"Officielle"}) {
      normaliser.split_words(text, 1, 32, 172);
      for (const char16_t* word : normaliser.words()) EXPECT_EQ(runs[word], 1u) << "only Rue A has it";
    }
    ASSERT_NE(index.find_alternatives(a), 0u);
    std::vector<std::u16string> alternatives;
    while (const char16_t* alt = index.next_alternative()) alternatives.push_back(alt);
    EXPECT_EQ(alternatives, (std::vector<std::u16string>{u"Strada A", u"Via A", u"Rue Alpha Officielle"}));
    if (zcore::qnr_to_level(b.qnr, zgeo_osm::kStreetSearchLevel) == qnr) {
      index.find_alternatives(b);
      EXPECT_EQ(index.next_alternative(), nullptr);  // its official name is its name
    }
  });
  EXPECT_FALSE(packages.alternatives.empty());
}

// The city index's place made from addr:city Delta (its addresses 445 m
// north of Rue C) reaches down to Rue C, whose city area is Delta.
TEST_F(SearchAreasTest, CityIndexPlaceCoversTheStreetsOfItsCityArea) {
  const PackedGeoCoordinate mid = zgeo_osm::halfway_point(net.elements[element_of(12)].points);
  zcore::AddrSearchAbs abs{zcore::GString(dir.u16().c_str())};
  zcore::AddrQuery query;
  query.set_country(zcore::GString(u"MCO"));
  query.set_city(zcore::GString(u"Delta"));
  zcore::GVector<zcore::PlaceRecord*> records;
  ASSERT_EQ(abs.search(query, records), 0u);
  ASSERT_EQ(records.size(), 1u);
  ASSERT_TRUE(records[0]->has_extent());
  EXPECT_TRUE(records[0]->bbox()->contains(mid));
  for (zcore::PlaceRecord* r : records) delete r;
}

}  // namespace
