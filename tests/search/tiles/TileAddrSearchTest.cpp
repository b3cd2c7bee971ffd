// The street and house-number search over two written maps: one in North
// America with names in their short forms, one in Europe with house
// numbers on both sides, two districts and two postal codes. Both are
// written by the sample-data builder from small OpenStreetMap texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "common/memory/Mem.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/Osm2Cdt.h"
#include "search/tiles/AnswerRules.h"
#include "search/tiles/TileAddrSearch.h"
#include "search/tiles/TileSearchSupport.h"
#include "support/AssertionCapture.h"
#include "support/TempDir.h"
#include "support/WideText.h"
#include "tools/DatasetReadBack.h"

namespace {

using zcore::AddrResult;
using zcore::TileAddrSearch;
using zgeo_test::u8;

// OpenStreetMap text of nodes, ways and addresses.
class OsmText {
 public:
  // Adds a node and returns its id for use in a way. Nodes and ways draw on one counter, so no id
  // occurs twice in a text.
  int64_t node(double lat, double lon, const std::string& tags = "") {
    const int64_t id = ++m_next;
    char head[96];
    // Seven decimals are the resolution of OpenStreetMap coordinates, so small offsets such as
    // 0.0002 degrees survive the writing.
    std::snprintf(head, sizeof head, "<node id='%lld' lat='%.7f' lon='%.7f'", static_cast<long long>(id), lat, lon);
    m_body += head;
    m_body += tags.empty() ? "/>\n" : ">" + tags + "</node>\n";
    return id;
  }
  // Adds a residential road through nodes that were added before. The name goes into the text
  // without escaping, so it must not hold an apostrophe, an ampersand or an angle bracket.
  int64_t way(const std::vector<int64_t>& nodes, const std::string& name) {
    const int64_t id = ++m_next;
    m_ways += "<way id='" + std::to_string(id) + "'>";
    for (int64_t n : nodes) m_ways += "<nd ref='" + std::to_string(n) + "'/>";
    m_ways += "<tag k='highway' v='residential'/><tag k='name' v='" + name + "'/></way>\n";
    return id;
  }
  void address(double lat, double lon, int number, const std::string& street, const std::string& city,
               const std::string& suburb, const std::string& postcode) {
    std::string tags = tag("addr:housenumber", std::to_string(number)) + tag("addr:street", street) +
                       tag("addr:city", city) + tag("addr:postcode", postcode);
    // The suburb is what the answers later give as the district. An empty one is left out
    // altogether and not written as an empty tag.
    if (!suburb.empty()) tags += tag("addr:suburb", suburb);
    node(lat, lon, tags);
  }
  std::string text() const {
    // Ways are collected apart from nodes so that all nodes come first in the text, whatever the
    // order of the calls.
    return "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='test'>\n" + m_body + m_ways +
           "</osm>\n";
  }

 private:
  static std::string tag(const std::string& k, const std::string& v) { return "<tag k='" + k + "' v='" + v + "'/>"; }
  int64_t m_next = 0;
  std::string m_body, m_ways;
};

// A converted map with the road elements of its ways.
struct WrittenMap {
  // Declared first and so destroyed last, after the members that were filled from its files.
  zgeo_test::TempDir dir;
  std::string cdt;
  zgeo_osm::OsmExtract extract;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;

  explicit WrittenMap(const OsmText& osm) {
    const std::string input = dir.path("map.osm");
    // The stream is a temporary that closes at the end of this statement, so the text is
    // completely written before the conversion reads it.
    std::ofstream(input, std::ios::binary) << osm.text();
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = cdt = dir.path("map.cdt");
    zgeo_osm::convert_osm(options);
    // The input is read a second time and taken through the network steps, because the conversion
    // only leaves a file. The element ids found this way are what the tests compare with the
    // segments of the answers.
    extract = zgeo_osm::read_osm_file(input);
    net = zgeo_osm::build_road_network(extract, std::nullopt);
    roads = zgeo_osm::tile_road_network(net, extract);
  }
  // Returns the id of the first element made from the way. If the way was split into several, the
  // others are not reached.
  zcore::ElementId element_of(int64_t way) const {
    for (uint32_t e = 0; e < net.elements.size(); ++e)
      if (extract.ways[net.elements[e].way_index].id == way) return roads.ids[e];
    // Reported without stopping, because a fatal assertion cannot be used in a function that
    // returns a value.
    ADD_FAILURE() << "no element of way " << way;
    return {};
  }
  const std::vector<zcore::PackedGeoCoordinate>& points_of(int64_t way) const {
    for (uint32_t e = 0; e < net.elements.size(); ++e)
      if (extract.ways[net.elements[e].way_index].id == way) return net.elements[e].points;
    // Static, so that the returned reference stays valid when no element belongs to the way.
    static const std::vector<zcore::PackedGeoCoordinate> none;
    return none;
  }
};

// One search over the dataset's box.
struct Search {
  TileAddrSearch search;
  zcore::Status status = 0;

  // The search runs in the constructor. The answers belong to the member, so references to them
  // are good only while this object lives. A maximum of 0 lifts the limit.
  Search(zcore::GMapDataManager& manager, const char16_t* street, int32_t number, uint32_t maximum = 200) {
    status = zgeo_test::search_whole_dataset(manager, search, street, number, maximum);
  }
  uint32_t count() { return search.answers().size(); }
  AddrResult& operator[](uint32_t i) { return search.answers()[i]; }
};

// A missing text becomes a visible word, so a comparison with it fails with a readable message and
// does not read through a null pointer.
std::string text(const char16_t* t) { return t ? u8(t) : "(none)"; }

zcore::ElementId segment_of(const AddrResult& a) {
  return {a.extra_points[zcore::kAnswerSegment].x, a.extra_points[zcore::kAnswerSegment].y};
}

// North America: Main St with four addresses, Oak Ave, and 250 short
// streets Elm 1 to Elm 250.
class NorthAmericaMap : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The tests share the converted map and must only read it.
  static void SetUpTestSuite() {
    OsmText osm;
    main_way = osm.way({osm.node(40.0, -100.0), osm.node(40.0, -99.996)}, "Main St");
    osm.way({osm.node(40.002, -100.0), osm.node(40.002, -99.996)}, "Oak Ave");
    for (int i = 0; i < 250; ++i) {
      // The short streets fill a grid of 25 to a row. Street 250 has i = 249, which is row 9 and
      // column 24, at 40.019 and -99.964. Each is 0.001 degrees long at a spacing of 0.0015, so
      // neighbours do not touch.
      const double lat = 40.01 + (i / 25) * 0.001, lon = -100.0 + (i % 25) * 0.0015;
      osm.way({osm.node(lat, lon), osm.node(lat, lon + 0.001)}, "Elm " + std::to_string(i + 1));
    }
    // Odd numbers go north of the street and even ones south, in pairs at one longitude: 1 and 2
    // at -99.999, 3 and 4 at -99.998, by the whole-number division.
    for (int n = 1; n <= 4; ++n)
      osm.address(n % 2 ? 40.0002 : 39.9998, -100.0 + 0.001 * ((n + 1) / 2), n, "Main St", "Springfield", "",
                  "62701");
    map = new WrittenMap(osm);
  }
  static void TearDownTestSuite() {
    delete map;
    map = nullptr;
  }
  static inline WrittenMap* map = nullptr;
  static inline int64_t main_way = 0;
};

// On this map the long street type in the text is shortened before matching, so it finds names
// stored in short form. The flag tells whether anything was replaced, and it stays false for a
// text that is already short.
TEST_F(NorthAmericaMap, LongStreetTypesAreMatchedInTheirShortForms) {
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    struct Case {
      const char16_t* text;
      int32_t number;
      const char* street;
      bool abbreviated;
    };
    const Case cases[] = {{u"Main Street", 0, "Main St", true},
                          {u"Main St", 0, "Main St", false},
                          {u"Oak Avenue", 0, "Oak Ave", true},
                          {u"Main Street", 3, "Main St", true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(u8(c.text));
      Search s(manager, c.text, c.number);
      EXPECT_EQ(s.status, 0u);
      ASSERT_EQ(s.count(), 1u);
      EXPECT_EQ(text(s[0].street), c.street);
      EXPECT_EQ(s[0].house_number, c.number);
      EXPECT_EQ(s.search.abbreviated(), c.abbreviated);
    }
    Search numbered(manager, u"Main Street", 3);
    ASSERT_EQ(numbered.count(), 1u);
    EXPECT_EQ(text(numbered[0].city), "Springfield");
    EXPECT_EQ(text(numbered[0].postal_code), "62701");
    EXPECT_EQ(segment_of(numbered[0]), map->element_of(main_way));
  });
}

// All 250 streets begin with the searched word and have different names, so none is dropped as a
// duplicate. The limit of 200 has to stop the examination of records as well as the list, and with
// 0 all 250 are examined and kept.
TEST_F(NorthAmericaMap, MaximumBoundsAnswersAndCandidates) {
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    Search capped(manager, u"Elm", 0, 200);
    EXPECT_EQ(capped.count(), 200u);
    EXPECT_EQ(capped.search.counters().candidates, 200u) << "processing stops at the maximum";
    Search all(manager, u"Elm", 0, 0);
    EXPECT_EQ(all.count(), 250u);
    EXPECT_EQ(all.search.counters().candidates, 250u);
  });
}

// A failed growth drops the record that needed it; a failed cut empties
// the answers and fails that QNode.
TEST_F(NorthAmericaMap, AllocationFailuresDropRecordsOrTheQNodesAnswers) {
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    {
      zgeo_test::AssertionCapture reports;
      // Fails just the growth of the answer list from 8 to 16 entries. The list stays at 8, so
      // each of the other 242 records tries the same growth again and reports once.
      auto old = zcore::set_alloc_failure_hook([](size_t size) { return size == 16 * sizeof(AddrResult); });
      Search s(manager, u"Elm", 0, 0);
      // The former hook is put back directly after the search, so that it covers nothing but the
      // search.
      zcore::set_alloc_failure_hook(old);
      EXPECT_EQ(s.status, 0u);
      EXPECT_EQ(s.count(), 8u) << "the first 8 fit the first growth";
      EXPECT_EQ(reports.reports.size(), 250u - 8u) << "one failed growth per record dropped";
    }
    {
      zgeo_test::AssertionCapture reports;
      // One street matches, so the size of a single answer is the allocation made when the list is
      // cut to its length. Its failure costs the answers of that QNode, while the search as a
      // whole still returns 0.
      auto old = zcore::set_alloc_failure_hook([](size_t size) { return size == sizeof(AddrResult); });
      Search s(manager, u"Main Street", 0, 200);
      zcore::set_alloc_failure_hook(old);
      EXPECT_EQ(s.status, 0u);
      EXPECT_EQ(s.count(), 0u);
      EXPECT_EQ(s.search.counters().failed_qnodes, 1u);
    }
  });
}

// Europe: Lindenweg in two elements (split by Querweg), odd numbers on its
// north side (side 0) in Altstadt 95444, even ones on its south side in
// Neustadt 95445; 1 to 7 and 2 to 8 on the west element, 9 to 15 and 10 to
// 16 on the east one. And a Main St.
class EuropeanMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    OsmText osm;
    // The middle node is shared by both halves of Lindenweg and by Querweg, which joins them into
    // one network.
    const int64_t a = osm.node(49.95, 11.58), j = osm.node(49.95, 11.584), b = osm.node(49.95, 11.588);
    west = osm.way({a, j}, "Lindenweg");
    east = osm.way({j, b}, "Lindenweg");
    osm.way({j, osm.node(49.952, 11.584)}, "Querweg");
    osm.way({osm.node(49.954, 11.58), osm.node(49.954, 11.584)}, "Main St");
    for (int n = 1; n <= 16; ++n) {
      const bool north = n % 2 == 1;
      // Whole-number division puts two numbers at each longitude: 1 and 2 at 11.5805, 7 and 8 at
      // 11.5835. Numbers 9 and 10 come to 11.5845, past the middle node at 11.584, and so belong
      // to the east element.
      osm.address(north ? 49.9502 : 49.9498, 11.5805 + 0.001 * ((n - 1) / 2), n, "Lindenweg", "Bayreuth",
                  north ? "Altstadt" : "Neustadt", north ? "95444" : "95445");
    }
    map = new WrittenMap(osm);
  }
  static void TearDownTestSuite() {
    delete map;
    map = nullptr;
  }
  static inline WrittenMap* map = nullptr;
  static inline int64_t west = 0, east = 0;
};

// Each number must give a single answer with the district and postal code of the side it falls on.
// For a number that one element holds, the other element's nearest end is turned away or replaced,
// whichever of the two comes first.
TEST_F(EuropeanMap, NumbersArePlacedOnTheirSideOrAtTheNearestEnd) {
  struct Case {
    int32_t wanted;
    int32_t number;  // placed
    bool west;
    const char* district;
    const char* postal;
    // 0 leaves the position unchecked, as for numbers that were moved to an end.
    uint32_t eighths;  // position along the element in 1/8 (exact numbers)
  };
  // Side 1 of the west element runs from 2 to 8 and is widened to 1 to 9, so 4 lies at (4 - 1) / 8
  // = 3/8. On the east element 10 lies at (10 - 9) / 8 = 1/8. The number 99 is odd and outside all
  // ranges, and of the odd ends 7 and 15 the nearer is 15.
  const Case cases[] = {
      {4, 4, true, "Neustadt", "95445", 3},   // inside side 1's range: side 1
      {5, 5, true, "Altstadt", "95444", 5},   // (5 - 0) / 8 of 1..7
      {10, 10, false, "Neustadt", "95445", 1},
      {99, 15, false, "Altstadt", "95444", 0},  // outside every range: the nearest odd end
      {100, 16, false, "Neustadt", "95445", 0},
  };
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.wanted);
      Search s(manager, u"Lindenweg", c.wanted);
      ASSERT_EQ(s.count(), 1u);
      const AddrResult& r = s[0];
      EXPECT_EQ(r.house_number, c.number);
      EXPECT_EQ(segment_of(r), map->element_of(c.west ? west : east));
      EXPECT_EQ(text(r.street), "Lindenweg");
      EXPECT_EQ(text(r.city), "Bayreuth");
      EXPECT_EQ(text(r.district), c.district);
      EXPECT_EQ(text(r.postal_code), c.postal);
      if (c.eighths) {
        const auto& p = map->points_of(c.west ? west : east);
        // The street runs along one latitude, so the share of the x extent is the position along
        // it. The tolerance of 0.01 is far below the step of 0.125 between neighbouring numbers of
        // a side.
        const double at = (double(r.x) - double(p.front().x)) / (double(p.back().x) - double(p.front().x));
        EXPECT_NEAR(at, c.eighths / 8.0, 0.01);
      }
    }
  });
}

// With no number wanted, both elements give the same street, city, district and postal code, and
// the second is rejected as a duplicate. The count of candidates shows that both were examined. A
// placement in the middle uses side 0, hence Altstadt.
TEST_F(EuropeanMap, TwoElementsOfOneStreetInOneDistrictGiveOneAnswer) {
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    Search s(manager, u"Lindenweg", 0);
    ASSERT_EQ(s.count(), 1u);
    EXPECT_EQ(s[0].house_number, 0);
    EXPECT_EQ(text(s[0].district), "Altstadt");
    EXPECT_GE(s.search.counters().candidates, 2u);
  });
}

TEST_F(EuropeanMap, TextsWithoutAnswers) {
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    // Both words are street-type keywords, so nothing is left to compare and the walk in each
    // QNode stops at the first name it meets.
    Search keywords(manager, u"Avenue Du", 0);
    EXPECT_EQ(keywords.status, 0u);
    EXPECT_EQ(keywords.count(), 0u);
    EXPECT_EQ(keywords.search.counters().names_compared, keywords.search.counters().qnodes)
        << "every walk ends at its first name";
    // The same text finds Main St on the North American map. Here it is searched as written and
    // finds nothing.
    Search long_form(manager, u"Main Street", 0);
    EXPECT_FALSE(long_form.search.abbreviated());
    EXPECT_EQ(long_form.count(), 0u) << "not abbreviated outside the regions of short forms";
    Search short_form(manager, u"Main St", 0);
    ASSERT_EQ(short_form.count(), 1u);
    EXPECT_EQ(text(short_form[0].street), "Main St");
    Search unknown(manager, u"Kastanienallee", 0);
    EXPECT_EQ(unknown.count(), 0u);
  });
}

// Two streets of two elements each, end to end, every number on the north
// side (left). Birkenweg: 1, 3, 5 and a stray 13 beside the west element, 7,
// 9, 11 and 15 beside the east one; the west range 1 to 13 would admit 7, 9
// and 11. Ahornweg: 2, 4 and 10 west, 8 east, where leaving 10 out would
// free no more numbers than it loses.
class InterleavedMap : public ::testing::Test {
 protected:
  // Both streets are built alike from two ways that meet in a middle node at 11.002. An address
  // left of that longitude lies beside the west way, one to the right beside the east way.
  static void SetUpTestSuite() {
    OsmText osm;
    const int64_t j = osm.node(50.0, 11.002), k = osm.node(50.003, 11.002);
    birken[0] = osm.way({osm.node(50.0, 11.0), j}, "Birkenweg");
    birken[1] = osm.way({j, osm.node(50.0, 11.004)}, "Birkenweg");
    ahorn[0] = osm.way({osm.node(50.003, 11.0), k}, "Ahornweg");
    ahorn[1] = osm.way({k, osm.node(50.003, 11.004)}, "Ahornweg");
    const std::pair<int, double> birken_numbers[] = {{1, 11.0003}, {3, 11.0008}, {5, 11.0013}, {13, 11.0018},
                                                     {7, 11.0023}, {9, 11.0028}, {11, 11.0033}, {15, 11.0038}};
    for (const auto& [n, lon] : birken_numbers) osm.address(50.0002, lon, n, "Birkenweg", "Bayreuth", "", "95445");
    const std::pair<int, double> ahorn_numbers[] = {{2, 11.0003}, {4, 11.0008}, {10, 11.0013}, {8, 11.0028}};
    for (const auto& [n, lon] : ahorn_numbers) osm.address(50.0032, lon, n, "Ahornweg", "Bayreuth", "", "95445");
    map = new WrittenMap(osm);
    // Built from the map's own network, roads and extract, because the result is addressed by
    // their element and address indices.
    numbers = zgeo_osm::build_house_numbers(map->net, map->roads, map->extract, std::nullopt);
  }
  static void TearDownTestSuite() {
    delete map;
    map = nullptr;
  }
  // Looks up the ranges through the first element of the way. If there is none, a failure is
  // reported and a static empty entry returned, so the reference stays valid.
  static const zgeo_fixtures::HouseNumberSpec& ranges_of(int64_t way) {
    for (uint32_t e = 0; e < map->net.elements.size(); ++e)
      if (map->extract.ways[map->net.elements[e].way_index].id == way) return numbers.numbers[e];
    static const zgeo_fixtures::HouseNumberSpec none;
    ADD_FAILURE() << "no element of way " << way;
    return none;
  }
  static const zgeo_osm::AddressPlacement& placement_of(const std::string& street, uint32_t number) {
    // The placements run parallel to the extract's addresses, so the index of the address found is
    // also that of its placement.
    for (uint32_t i = 0; i < map->extract.addresses.size(); ++i)
      if (map->extract.addresses[i].street == street && map->extract.addresses[i].number == number)
        return numbers.placements[i];
    static const zgeo_osm::AddressPlacement none;
    ADD_FAILURE() << "no address " << street << " " << number;
    return none;
  }
  static inline WrittenMap* map = nullptr;
  static inline zgeo_osm::HouseNumberRanges numbers;
  static inline int64_t birken[2] = {}, ahorn[2] = {};
};

// Dropping 13 from the west range costs one number and frees 7, 9 and 11 for the east element, so
// the builder leaves it out. The address stays attached to the west element, but a search for 13
// now ends on the east one.
TEST_F(InterleavedMap, AStrayEndNumberLeavesTheRangeOfItsElement) {
  const zgeo_fixtures::HouseNumberSpec& west = ranges_of(birken[0]);
  const zgeo_fixtures::HouseNumberSpec& east = ranges_of(birken[1]);
  EXPECT_EQ(west.scheme, 1);
  EXPECT_EQ(west.first[0], 1);
  // The second value is the extent and not the last number: 1 + 4 = 5.
  EXPECT_EQ(west.second[0], 4);  // 1 to 5, without 13
  EXPECT_EQ(east.first[0], 7);
  EXPECT_EQ(east.second[0], 8);  // 7 to 15
  const zgeo_osm::AddressPlacement& stray = placement_of("Birkenweg", 13);
  EXPECT_EQ(stray.element, placement_of("Birkenweg", 1).element) << "still attached to the nearest element";
  EXPECT_FALSE(stray.in_range);
  // The count covers the whole map, so it also shows that no number of Ahornweg was left out.
  EXPECT_EQ(numbers.outside_ranges, 1u);
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    for (int32_t n = 1; n <= 15; n += 2) {
      SCOPED_TRACE(n);
      Search s(manager, u"Birkenweg", n);
      ASSERT_EQ(s.count(), 1u);
      EXPECT_EQ(s[0].house_number, n);
      // 13 lies within the east element's numbers, where the search puts it.
      EXPECT_EQ(segment_of(s[0]), map->element_of(birken[n <= 5 ? 0 : 1]));
    }
  });
}

// Leaving 10 out of the west range would lose one number and free one, the 8 of the east element.
// That is no gain, so the range stays at 2 to 10 and 10 is still found on its own element.
TEST_F(InterleavedMap, AnEvenTradeKeepsTheRange) {
  const zgeo_fixtures::HouseNumberSpec& west = ranges_of(ahorn[0]);
  EXPECT_EQ(west.first[0], 2);
  EXPECT_EQ(west.second[0], 8);  // 2 to 10, over the east element's 8
  EXPECT_TRUE(placement_of("Ahornweg", 10).in_range);
  zgeo_test::with_dataset(map->cdt, [&](zcore::GMapDataManager& manager) {
    // 8 is not searched for here, because the ranges of both elements hold it and it does not
    // belong to the west one.
    for (int32_t n : {2, 4, 10}) {
      Search s(manager, u"Ahornweg", n);
      ASSERT_EQ(s.count(), 1u) << n;
      EXPECT_EQ(segment_of(s[0]), map->element_of(ahorn[0])) << n;
    }
  });
}

}  // namespace
