#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "common/countries/CountryCodes.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/StreetInfo.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "mapdata/countries/CountryAt.h"
#include "osm2cdt/CompanionPackages.h"
#include "osm2cdt/CountryAlpha2.h"
#include "osm2cdt/CountryBoundaries.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/OsmMapping.h"
#include "osm2cdt/QNodeTiler.h"
#include "fixtures/QNodeCut.h"
#include "fixtures/StreetAttrWriter.h"
#include "tools/DatasetReadBack.h"
#include "tools/OsmTestFiles.h"
#include "tools/OsmPoint.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

// Five ways: a primary road split at its junction with a residential one,
// a footway (dropped), a secondary road across two level-14 tile borders
// (columns end at 7.40258 and 7.42456 degrees east) and a ferry. Then, to
// the south and north of them, the roads of the attribute table (ways 20
// and up): a roundabout with a living street leaving it, a toll motorway
// with an off-ramp and a toll on-ramp, a tunnel followed by a bridge, a
// destination-only street, a private road, a pedestrian street, a motor
// road trunk and a way of 13.2 km zigzagging north (split in two).
const char* kFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.736' lon='7.411'/>
  <node id='3' lat='43.737' lon='7.412'/>
  <node id='4' lat='43.738' lon='7.413'/>
  <node id='5' lat='43.7365' lon='7.414'/>
  <node id='6' lat='43.736' lon='7.415'/>
  <node id='7' lat='43.740' lon='7.395'/>
  <node id='8' lat='43.741' lon='7.440'/>
  <node id='9' lat='43.730' lon='7.420'/>
  <node id='10' lat='43.729' lon='7.430'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='4'/>
    <tag k='highway' v='primary'/><tag k='name' v='Rue Grimaldi'/><tag k='ref' v='D6007'/><tag k='oneway' v='yes'/>
    <tag k='maxspeed' v='90'/></way>
  <way id='11'><nd ref='3'/><nd ref='5'/><tag k='highway' v='residential'/><tag k='name' v='Rue Émile'/></way>
  <way id='12'><nd ref='5'/><nd ref='6'/><tag k='highway' v='footway'/></way>
  <way id='13'><nd ref='7'/><nd ref='8'/><tag k='highway' v='secondary'/><tag k='name' v='Boulevard'/>
    <tag k='maxspeed' v='50'/></way>
  <way id='14'><nd ref='9'/><nd ref='10'/><tag k='route' v='ferry'/></way>
  <node id='101' lat='43.7230' lon='7.3960'/>
  <node id='102' lat='43.7235' lon='7.3965'/>
  <node id='103' lat='43.7230' lon='7.3970'/>
  <node id='104' lat='43.7225' lon='7.3965'/>
  <node id='105' lat='43.7230' lon='7.3990'/>
  <node id='110' lat='43.7250' lon='7.4000'/>
  <node id='111' lat='43.7250' lon='7.4050'/>
  <node id='112' lat='43.7250' lon='7.4100'/>
  <node id='113' lat='43.7244' lon='7.4058'/>
  <node id='114' lat='43.7244' lon='7.4042'/>
  <node id='120' lat='43.7260' lon='7.4150'/>
  <node id='121' lat='43.7275' lon='7.4160'/>
  <node id='122' lat='43.7290' lon='7.4160'/>
  <node id='130' lat='43.7220' lon='7.4200'/>
  <node id='131' lat='43.7220' lon='7.4230'/>
  <node id='132' lat='43.7225' lon='7.4250'/>
  <node id='133' lat='43.7235' lon='7.4250'/>
  <node id='134' lat='43.7240' lon='7.4300'/>
  <node id='135' lat='43.7240' lon='7.4270'/>
  <node id='136' lat='43.7260' lon='7.4400'/>
  <node id='137' lat='43.7245' lon='7.4390'/>
  <node id='140' lat='43.7425' lon='7.3910'/>
  <node id='141' lat='43.7425' lon='7.4490'/>
  <node id='142' lat='43.7455' lon='7.4490'/>
  <node id='143' lat='43.7455' lon='7.4000'/>
  <node id='144' lat='43.7485' lon='7.4000'/>
  <node id='145' lat='43.7485' lon='7.4490'/>
  <way id='20'><nd ref='101'/><nd ref='102'/><nd ref='103'/><nd ref='104'/><nd ref='101'/>
    <tag k='highway' v='tertiary'/><tag k='junction' v='roundabout'/></way>
  <way id='21'><nd ref='103'/><nd ref='105'/><tag k='highway' v='living_street'/><tag k='name' v='Rue Douce'/></way>
  <way id='22'><nd ref='110'/><nd ref='111'/><nd ref='112'/><tag k='highway' v='motorway'/><tag k='toll' v='yes'/>
    <tag k='ref' v='A8'/></way>
  <way id='23'><nd ref='111'/><nd ref='113'/><tag k='highway' v='motorway_link'/><tag k='oneway' v='yes'/></way>
  <way id='24'><nd ref='114'/><nd ref='111'/><tag k='highway' v='motorway_link'/><tag k='oneway' v='yes'/>
    <tag k='toll' v='yes'/></way>
  <way id='25'><nd ref='120'/><nd ref='121'/><tag k='highway' v='secondary'/><tag k='tunnel' v='yes'/>
    <tag k='layer' v='-1'/></way>
  <way id='26'><nd ref='121'/><nd ref='122'/><tag k='highway' v='secondary'/><tag k='bridge' v='yes'/>
    <tag k='layer' v='1'/></way>
  <way id='27'><nd ref='130'/><nd ref='131'/><tag k='highway' v='residential'/><tag k='access' v='destination'/></way>
  <way id='28'><nd ref='132'/><nd ref='133'/><tag k='highway' v='service'/><tag k='access' v='private'/></way>
  <way id='29'><nd ref='134'/><nd ref='135'/><tag k='highway' v='pedestrian'/><tag k='name' v='Rue Piétonne'/></way>
  <way id='30'><nd ref='136'/><nd ref='137'/><tag k='highway' v='trunk'/><tag k='motorroad' v='yes'/>
    <tag k='oneway' v='yes'/><tag k='maxspeed' v='80'/></way>
  <way id='31'><nd ref='140'/><nd ref='141'/><nd ref='142'/><nd ref='143'/><nd ref='144'/><nd ref='145'/>
    <tag k='highway' v='unclassified'/><tag k='name' v='Route Longue'/></way>
</osm>
)";

class Osm2CdtTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir.path(name), std::ios::binary) << text;
    return dir.path(name);
  }
  zgeo_osm::ConvertSummary convert(const std::string& input, const std::string& output,
                                   std::optional<zgeo_osm::GeoBox> box = std::nullopt,
                                   const std::string& country = "") {
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = output;
    options.box = box;
    options.country = country;
    return zgeo_osm::convert_osm(options);
  }
  static std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempDir dir;
};

TEST_F(Osm2CdtTest, FixtureIsSplitAtJunctionsAndCutAtQNodeBorders) {
  const std::string out = dir.path("fixture.cdt");
  const zgeo_osm::ConvertSummary summary = convert(write("fixture.osm", kFixture), out);
  // The first five ways: four roads, five elements; the attribute table's
  // twelve ways: fifteen elements.
  EXPECT_EQ(summary.ways, 4u + 12u);
  EXPECT_EQ(summary.elements, 5u + 15u);
  EXPECT_EQ(summary.dropped.at("highway=footway"), 1u);
  const uint32_t per_class[10] = {4, 1, 2, 1 + 2, 2, 2, 1 + 2, 1, 1, 1};
  for (uint32_t c = 0; c < 10; ++c) EXPECT_EQ(summary.stats.elements_per_class[c], per_class[c]) << c;
  EXPECT_EQ(summary.bytes, std::filesystem::file_size(out));

  ReadDataset d = read_dataset(out, at(43.72, 7.39), at(43.75, 7.45));
  EXPECT_EQ(d.format_version, 50000u);
  EXPECT_EQ(d.text_encoding, 2u);  // UTF-8
  for (uint32_t c = 0; c < 10; ++c) {
    EXPECT_EQ(d.level[c], 14u);
    EXPECT_LE(d.shift[c], 5u);
  }
  ASSERT_EQ(d.elements.size(), 20u);

  // The primary road: two elements, indexes 0 and 1 of package 55 in the
  // QNode of its first node, meeting at node 3.
  const uint32_t q1 = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const auto& a = d.elements.at({q1, zcore::make_index_word(55, 0)});
  const auto& b = d.elements.at({q1, zcore::make_index_word(55, 1)});
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(b.size(), 2u);
  EXPECT_EQ(a.back(), b.front());
  EXPECT_LT(metres_between(a.back(), at(43.737, 7.412)), 0.5);
  EXPECT_EQ(d.elements.count({q1, zcore::make_index_word(59, 0)}), 1u);
  EXPECT_EQ(d.elements.count({zcore::qnr_from_point(at(43.730, 7.420), 14), zcore::make_index_word(62, 0)}), 1u);

  // The secondary road: one id, parts in three QNodes, walked end to end.
  const uint32_t q7 = zcore::qnr_from_point(at(43.740, 7.395), 14);
  std::set<uint32_t> holders;
  for (const auto& [key, items] : d.packages) {
    for (const ReadItem& item : items) {
      if (item.id == zcore::ElementId{zcore::make_index_word(56, 0), q7}) holders.insert(key.first);
    }
  }
  EXPECT_EQ(holders.size(), 3u);
  const auto& s = d.elements.at({q7, zcore::make_index_word(56, 0)});
  ASSERT_EQ(s.size(), 4u);  // two ends and two border points
  EXPECT_LT(metres_between(s.front(), at(43.740, 7.395)), 0.5);
  EXPECT_LT(metres_between(s.back(), at(43.741, 7.440)), 0.5);
  const std::vector<PackedGeoCoordinate> osm = {at(43.740, 7.395), at(43.741, 7.440)};
  for (const PackedGeoCoordinate& p : s) EXPECT_LT(metres_to_polyline(p, osm), 0.5);
  EXPECT_EQ(s[1].x % (1u << 18), 0u);  // on the tile border
  EXPECT_EQ(s[2].x % (1u << 18), 0u);
}

TEST_F(Osm2CdtTest, AttributesSpeedsAndJunctionLinksReadBack) {
  const std::string out = dir.path("fixture.cdt");
  convert(write("fixture.osm", kFixture), out);
  const uint32_t q1 = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const uint32_t q9 = zcore::qnr_from_point(at(43.730, 7.420), 14);
  const zcore::ElementId first{zcore::make_index_word(55, 0), q1};
  const zcore::ElementId second{zcore::make_index_word(55, 1), q1};
  const zcore::ElementId side{zcore::make_index_word(59, 0), q1};
  const zcore::ElementId ferry{zcore::make_index_word(62, 0), q9};
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    zcore::GStreetAttrReader attrs(&manager);
    ASSERT_EQ(attrs.load(q1), 0u);
    zcore::GSegmentAttrPart a;
    ASSERT_EQ(attrs.find(first, a), 0u);
    EXPECT_EQ(a.direction, 1u);  // oneway=yes
    EXPECT_EQ(a.speed_limit, 90u);
    EXPECT_EQ(a.average_speed, 70u);  // the primary class default, below the limit
    EXPECT_EQ(a.end_qnr, q1);
    EXPECT_EQ(a.heading, 0u);  // 36 degrees east of north: octant 0, truncated
    EXPECT_EQ(a.length, 250u);  // 272 m, stored as the nearest table length
    EXPECT_EQ(a.coarser, 1u);     // the primary road is in the level-13 network
    ASSERT_EQ(attrs.find(side, a), 0u);
    EXPECT_EQ(a.direction, 3u);
    EXPECT_EQ(a.coarser, 0u);
    ASSERT_EQ(attrs.load(q9), 0u);
    ASSERT_EQ(attrs.find(ferry, a), 0u);
    EXPECT_EQ(a.flags & zcore::kAttrFlagFerry, zcore::kAttrFlagFerry);
    EXPECT_EQ(a.average_speed, 20u);

    // Node 3 joins the end of the first element to the starts of the second
    // and of the side road.
    zcore::GSegIdMap links(&manager);
    ASSERT_EQ(links.load(q1, 69), 0u);
    zcore::GSegmentAttr at_end;
    ASSERT_EQ(links.get_links(first, 1, at_end, false), 0u);
    ASSERT_EQ(at_end.link_count, 2u);
    std::set<std::pair<uint32_t, uint8_t>> got;
    for (uint32_t i = 0; i < at_end.link_count; ++i) got.insert({at_end.links[i].segment.index_word, at_end.links[i].end});
    EXPECT_EQ(got, (std::set<std::pair<uint32_t, uint8_t>>{{second.index_word, 0}, {side.index_word, 0}}));
    zcore::GSegmentAttr at_start;
    ASSERT_EQ(links.get_links(first, 0, at_start, false), 0u);
    EXPECT_EQ(at_start.link_count, 0u);  // a dead end
  });
}

// The attribute table on the fixture's ways 20 and up: every element's
// direction code, flags, heading octant (first point to last, truncated),
// average speed as the readers report it and length, read back through the
// engine's attribute reader.
TEST_F(Osm2CdtTest, AttributeTableReadsBackOnEveryElement) {
  const std::string in = write("fixture.osm", kFixture), out = dir.path("fixture.cdt");
  convert(in, out);
  struct Expected {
    int64_t way;
    uint32_t package;
    uint8_t direction;
    uint16_t flags;
    uint8_t heading;
    uint8_t average_kmh;  // as reported
    uint8_t speed_limit_kmh;
    const char* what;
  };
  const Expected table[] = {
      {20, 57, 1, 0x0001, 2, 50, 0, "roundabout, north arc (east overall)"},
      {20, 57, 1, 0x0001, 6, 50, 0, "roundabout, south arc (west overall)"},
      {21, 59, 3, 0x1000, 2, 30, 0, "living street"},
      {22, 53, 1, 0x000C, 2, 110, 0, "toll motorway to the off-ramp"},
      {22, 53, 1, 0x000C, 2, 110, 0, "toll motorway after it"},
      {23, 53, 1, 0x000A, 3, 60, 0, "off-ramp: link speed capped"},
      {24, 53, 1, 0x000E, 0, 60, 0, "toll on-ramp, 44 degrees: octant 0"},
      {25, 56, 3, 0x0010, 0, 60, 0, "tunnel"},
      {26, 56, 3, 0x0000, 0, 60, 0, "bridge: no flag"},
      {27, 59, 3, 0x0020, 2, 30, 0, "destination only"},
      {28, 60, 0, 0x0000, 0, 20, 0, "private: no cars"},
      {29, 61, 0, 0x0000, 6, 10, 0, "pedestrian: no cars"},
      {30, 54, 1, 0x0008, 4, 90, 80, "motor road trunk at 90, 206 degrees: octant 4"},
      {31, 58, 3, 0x0000, 1, 40, 0, "13.2 km way, first piece"},
      {31, 58, 3, 0x0000, 0, 40, 0, "13.2 km way, second piece"},
  };
  // The builder's elements of each way, in order along it, with their ids.
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(in);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
  const zgeo_osm::TiledRoads roads = zgeo_osm::tile_road_network(net, extract);
  std::map<int64_t, std::vector<uint32_t>> by_way;
  for (uint32_t e = 0; e < net.elements.size(); ++e) by_way[net.elements[e].way_id].push_back(e);
  std::map<uint32_t, uint32_t> stored_lengths;  // by element
  const ReadDataset d = read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    std::map<int64_t, size_t> seen;
    for (const Expected& x : table) {
      SCOPED_TRACE(x.what);
      const std::vector<uint32_t>& elements = by_way[x.way];
      const size_t k = seen[x.way]++;
      ASSERT_LT(k, elements.size());
      const zcore::ElementId id = roads.ids[elements[k]];
      EXPECT_EQ(id.package(), x.package);
      zcore::GStreetAttrReader attrs(&manager);
      ASSERT_EQ(attrs.load(id.qnr), 0u);
      zcore::GSegmentAttrPart a;
      ASSERT_EQ(attrs.find(id, a), 0u);
      EXPECT_EQ(a.direction, x.direction);
      EXPECT_EQ(a.flags, x.flags);
      EXPECT_EQ(a.heading, x.heading);
      EXPECT_EQ(a.average_speed, x.average_kmh);
      EXPECT_EQ(a.speed_limit, x.speed_limit_kmh);
      EXPECT_EQ(a.access, 0u);
      stored_lengths[elements[k]] = a.length;
    }
    for (const auto& [way, n] : seen) EXPECT_EQ(n, by_way[way].size()) << "way " << way;
  });
  // Lengths: the nearest storable length of the polyline read back, at
  // most 12,750 m; the long way's two pieces meet at node 142.
  auto metres_of = [&](uint32_t e) {
    const auto& line = d.elements.at({roads.ids[e].qnr, roads.ids[e].index_word});
    double metres = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i) metres += metres_between(line[i], line[i + 1]);
    return metres;
  };
  for (const auto& [e, stored] : stored_lengths) {
    const double metres = metres_of(e);
    EXPECT_LE(stored, 12750u);
    EXPECT_NEAR(stored, metres, metres > 300 ? 25.0 : 12.5) << "way " << net.elements[e].way_id;
  }
  const auto& long_way = by_way[31];
  ASSERT_EQ(long_way.size(), 2u);
  EXPECT_EQ(net.elements[long_way[0]].last_node, 142);
  EXPECT_EQ(net.elements[long_way[1]].first_node, 142);
  EXPECT_GT(metres_of(long_way[0]) + metres_of(long_way[1]), 12750.0);
}

// Levels 13 and 12 carry the coarser networks over the level-14 ids: the
// primary and secondary roads at level 13, the primary only at level 12,
// never the residential road or the ferry.
TEST_F(Osm2CdtTest, CoarserNetworksReadBackAtLevels13And12) {
  const std::string out = dir.path("fixture.cdt");
  convert(write("fixture.osm", kFixture), out);
  const uint32_t q1 = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const uint32_t q7 = zcore::qnr_from_point(at(43.740, 7.395), 14);
  const uint32_t q9 = zcore::qnr_from_point(at(43.730, 7.420), 14);
  const zcore::ElementId first{zcore::make_index_word(55, 0), q1};
  const zcore::ElementId second{zcore::make_index_word(55, 1), q1};
  const zcore::ElementId side{zcore::make_index_word(59, 0), q1};
  const zcore::ElementId secondary{zcore::make_index_word(56, 0), q7};
  const zcore::ElementId ferry{zcore::make_index_word(62, 0), q9};
  struct Case {
    uint32_t level;
    uint32_t links;
    bool with_secondary;
    uint8_t primary_coarser;  // the primary road is also in the next coarser network
  };
  for (const Case& c : {Case{13, 48, true, 1}, Case{12, 43, false, 0}}) {
    SCOPED_TRACE(c.level);
    read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
      const uint32_t routing = zcore::qnr_to_level(q1, c.level);
      zcore::GStreetAttrReader attrs(&manager);
      ASSERT_EQ(attrs.load(routing), 0u);
      zcore::GSegmentAttrPart a;
      ASSERT_EQ(attrs.find(first, a), 0u);
      EXPECT_EQ(a.direction, 1u);  // oneway=yes
      EXPECT_EQ(a.speed_limit, 90u);
      EXPECT_EQ(a.average_speed, 70u);
      EXPECT_EQ(a.end_qnr, routing);  // the QNode of this level that holds its end junction
      EXPECT_EQ(a.length, 250u);
      EXPECT_EQ(a.coarser, c.primary_coarser);
      ASSERT_EQ(attrs.find(second, a), 0u);
      EXPECT_NE(attrs.find(side, a), 0u);
      // Every element held is a major one.
      for (uint32_t i = 0; attrs.segment_id(i); ++i) {
        EXPECT_LE(attrs.segment_id(i)->package(), c.with_secondary ? 56u : 55u);
      }
      zcore::GStreetAttrReader other(&manager);
      const bool secondary_found = other.load(zcore::qnr_to_level(q7, c.level)) == 0u && other.find(secondary, a) == 0u;
      EXPECT_EQ(secondary_found, c.with_secondary);
      if (secondary_found) {
        EXPECT_EQ(a.speed_limit, 50u);
        // It ends beyond a border of this level: its end qnr is that
        // level's QNode, not the level-14 one.
        const uint32_t end_here = zcore::qnr_from_point(at(43.741, 7.440), c.level);
        EXPECT_NE(end_here, zcore::qnr_to_level(q7, c.level));
        EXPECT_EQ(a.end_qnr, end_here);
      }
      if (other.load(zcore::qnr_to_level(q9, c.level)) == 0u) {
        EXPECT_NE(other.find(ferry, a), 0u);
      }

      // Node 3 joins the two primary elements only: the side road is not
      // in this network.
      zcore::GSegIdMap links(&manager);
      ASSERT_EQ(links.load(routing, c.links), 0u);
      zcore::GSegmentAttr at_end;
      ASSERT_EQ(links.get_links(first, 1, at_end, false), 0u);
      ASSERT_EQ(at_end.link_count, 1u);
      EXPECT_EQ(at_end.links[0].segment, second);
      EXPECT_EQ(at_end.links[0].end, 0u);
    });
  }
}

// Three primary roads meet at node 1, which lies on the border of level-14
// columns 8529 and 8530 (7.4267578 degrees east; also a border of level 13,
// not of level 12). Way 10 starts there heading west, so its id names
// column 8529; way 11 starts there heading east; way 12 ends there.
const char* kBorderFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.4267578'/>
  <node id='2' lat='43.735' lon='7.420'/>
  <node id='3' lat='43.735' lon='7.433'/>
  <node id='4' lat='43.740' lon='7.422'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='primary'/></way>
  <way id='11'><nd ref='1'/><nd ref='3'/><tag k='highway' v='primary'/></way>
  <way id='12'><nd ref='4'/><nd ref='1'/><tag k='highway' v='primary'/></way>
</osm>
)";

// Each element finds the junction at each of its ends where the readers
// look for it, at every level: its start in its own QNode, its end in the
// QNode its end qnr names. Way 10's start junction lies in the QNode of
// node 1's point, one column east of way 10's own, and is written in both.
TEST_F(Osm2CdtTest, AJunctionOnAQNodeBorderIsReadFromEveryElementMeetingIt) {
  const std::string in = write("border.osm", kBorderFixture), out = dir.path("border.cdt");
  convert(in, out);
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(in);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
  const zgeo_osm::TiledRoads roads = zgeo_osm::tile_road_network(net, extract);
  ASSERT_EQ(net.elements.size(), 3u);
  std::map<int64_t, zcore::ElementId> by_way;
  for (uint32_t e = 0; e < net.elements.size(); ++e) by_way[net.elements[e].way_id] = roads.ids[e];
  const zcore::ElementId west = by_way[10], east = by_way[11], north = by_way[12];
  const PackedGeoCoordinate node1 = at(43.735, 7.4267578);
  ASSERT_EQ(node1.x, 8530u << 18);  // on the border
  uint32_t column = 0, row = 0;
  zcore::qnr_split(west.qnr, column, row);
  ASSERT_EQ(column, 8529u);
  ASSERT_EQ(zcore::qnr_from_point(node1, 14), east.qnr);
  using Link = std::pair<uint32_t, uint8_t>;  // (index word, end)
  struct Case {
    zcore::ElementId id;
    uint8_t end;
    std::set<Link> links;
  };
  const Case cases[] = {
      {west, 0, {{east.index_word, 0}, {north.index_word, 1}}},
      {east, 0, {{west.index_word, 0}, {north.index_word, 1}}},
      {north, 1, {{west.index_word, 0}, {east.index_word, 0}}},
      {west, 1, {}},  // the far ends are dead ends
      {east, 1, {}},
      {north, 0, {}},
  };
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    for (uint32_t level : {14u, 13u, 12u}) {
      const zcore::StreetAttrPackages packages = zcore::street_attr_packages(level);
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << level << " element " << std::hex << c.id.index_word << "/"
                                        << c.id.qnr << " end " << int(c.end));
        zcore::GStreetAttrReader attrs(&manager);
        ASSERT_EQ(attrs.load(zcore::qnr_to_level(c.id.qnr, level)), 0u);
        zcore::GSegmentAttrPart a;
        ASSERT_EQ(attrs.find(c.id, a), 0u);
        zcore::GSegIdMap links(&manager);
        ASSERT_EQ(links.load(c.end ? a.end_qnr : zcore::qnr_to_level(c.id.qnr, level), packages.links), 0u);
        zcore::GSegmentAttr attr;
        ASSERT_EQ(links.get_links(c.id, c.end, attr, true), 0u);
        std::set<Link> got;
        for (uint32_t i = 0; i < attr.link_count; ++i) got.insert({attr.links[i].segment.index_word, attr.links[i].end});
        EXPECT_EQ(got, c.links);
      }
    }
  });
}

// `count` ways of two nodes (4 m) with one highway value, on a grid inside
// one level-14 QNode (7.40479 to 7.42676 east, 43.72559 to 43.74756 north),
// none touching another.
std::string many_ways(const char* highway, uint32_t count) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(7) << "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='test'>\n";
  const uint32_t side = static_cast<uint32_t>(std::ceil(std::sqrt(count)));
  for (uint32_t i = 0; i < count; ++i) {
    const double lat = 43.7275 + 0.0175 * (i / side) / side, lon = 7.4060 + 0.0175 * (i % side) / side;
    s << "<node id='" << 2 * i + 1 << "' lat='" << lat << "' lon='" << lon << "'/>\n";
    s << "<node id='" << 2 * i + 2 << "' lat='" << lat << "' lon='" << lon + 0.00005 << "'/>\n";
  }
  for (uint32_t i = 0; i < count; ++i) {
    s << "<way id='" << i + 1 << "'><nd ref='" << 2 * i + 1 << "'/><nd ref='" << 2 * i + 2 << "'/><tag k='highway' v='"
      << highway << "'/></way>\n";
  }
  s << "</osm>\n";
  return s.str();
}

// The routing key of level 13 keeps 10 bits for the level-14 index, that of
// level 12 8 bits: elements indexed beyond are left out of that network, and
// the records of the finer level lose their coarser flag.
TEST_F(Osm2CdtTest, ElementsIndexedBeyondACoarserKeyAreLeftOutOfThatNetwork) {
  struct Case {
    const char* highway;
    uint32_t count;
    uint32_t held[3];     // records at levels 14, 13 and 12
    uint32_t coarser[2];  // of them flagged as in the next coarser network, at levels 14 and 13
    uint32_t left_out[2];  // the summary's count for levels 13 and 12
  };
  const Case cases[] = {
      {"primary", 300, {300, 300, 256}, {300, 256}, {0, 44}},
      {"secondary", 1030, {1030, 1024, 0}, {1024, 0}, {6, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highway);
    const std::string out = dir.path("many.cdt");
    const zgeo_osm::ConvertSummary summary = convert(write("many.osm", many_ways(c.highway, c.count)), out);
    for (uint32_t n = 0; n < 2; ++n) {
      const std::string reason = "road element whose level-14 index reaches the class bits of the level-" +
                                 std::to_string(13 - n) + " routing key (left out of that network)";
      EXPECT_EQ(summary.dropped.count(reason) ? summary.dropped.at(reason) : 0u, c.left_out[n]) << reason;
    }
    const uint32_t q = zcore::qnr_from_point(at(43.7365, 7.4135), 14);
    read_dataset(out, at(43.72, 7.40), at(43.75, 7.43), [&](zcore::GMapDataManager& manager) {
      for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t level = 14 - n, limit = n == 0 ? c.count : n == 1 ? 1024 : 256;
        SCOPED_TRACE(level);
        zcore::GStreetAttrReader attrs(&manager);
        if (attrs.load(zcore::qnr_to_level(q, level)) != 0u) {
          EXPECT_EQ(c.held[n], 0u);
          continue;
        }
        EXPECT_EQ(attrs.segment_count(), c.held[n]);
        uint32_t coarser = 0;
        for (uint32_t i = 0; i < attrs.segment_count(); ++i) {
          EXPECT_LT(attrs.segment_id(i)->index(), limit);
          zcore::GSegmentAttrPart a;
          attrs.get(i, a);
          coarser += a.coarser;
        }
        if (n < 2) {
          EXPECT_EQ(coarser, c.coarser[n]);
        }
      }
    });
  }
}

// A crossroads at node 1 of primary roads from the west (way 10) and to the
// east (way 11) and residential streets to the north (12) and south (13).
// From the west only a left turn onto the north street; from the east no
// straight on: both approaches go on over residential streets only.
const char* kMinorTurnFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.735' lon='7.409'/>
  <node id='3' lat='43.735' lon='7.411'/>
  <node id='4' lat='43.736' lon='7.410'/>
  <node id='5' lat='43.734' lon='7.410'/>
  <way id='10'><nd ref='2'/><nd ref='1'/><tag k='highway' v='primary'/></way>
  <way id='11'><nd ref='1'/><nd ref='3'/><tag k='highway' v='primary'/></way>
  <way id='12'><nd ref='1'/><nd ref='4'/><tag k='highway' v='residential'/></way>
  <way id='13'><nd ref='1'/><nd ref='5'/><tag k='highway' v='residential'/></way>
  <relation id='50'><member type='way' ref='10' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='12' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='only_left_turn'/></relation>
  <relation id='51'><member type='way' ref='11' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='10' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_straight_on'/></relation>
</osm>
)";

// The coarser networks hold neither approach's ways on: the approaches are
// left out of that junction there, rather than offering the plain links
// (straight on from the west, or from the east) that level 14 forbids.
TEST_F(Osm2CdtTest, RestrictedApproachesWithoutHeldWaysOnAreLeftOutOfCoarserJunctions) {
  const std::string out = dir.path("minor.cdt");
  const zgeo_osm::ConvertSummary summary = convert(write("minor.osm", kMinorTurnFixture), out);
  EXPECT_EQ(summary.turn_restrictions, 2u);
  for (uint32_t level : {13u, 12u}) {
    const std::string reason = "restricted junction approach whose ways on the level-" + std::to_string(level) +
                               " network does not hold (left out of that junction there)";
    ASSERT_TRUE(summary.dropped.count(reason)) << reason;
    EXPECT_EQ(summary.dropped.at(reason), 2u);
  }
  const uint32_t q = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const zcore::ElementId west{zcore::make_index_word(55, 0), q}, east{zcore::make_index_word(55, 1), q};
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    for (uint32_t level : {14u, 13u, 12u}) {
      SCOPED_TRACE(level);
      zcore::GSegIdMap links(&manager);
      ASSERT_EQ(links.load(zcore::qnr_to_level(q, level), zcore::street_attr_packages(level).links), 0u);
      zcore::GSegmentAttr attr;
      // At level 14 both approaches are at node 1 with their paths; coarser,
      // neither is there, while the east road keeps its far end.
      EXPECT_EQ(links.get_links(west, 1, attr, true) == 0u, level == 14);
      EXPECT_EQ(links.get_links(east, 0, attr, true) == 0u, level == 14);
      EXPECT_EQ(links.get_links(east, 1, attr, true), 0u);
    }
  });
}

// A crossroads at node 1: primary roads from the west (way 10, towards the
// node) and to the east (way 11, away from it), a residential street from
// north to south through the node (way 12), and restrictions over it.
const char* kTurnFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.735' lon='7.409'/>
  <node id='3' lat='43.735' lon='7.411'/>
  <node id='4' lat='43.736' lon='7.410'/>
  <node id='5' lat='43.734' lon='7.410'/>
  <way id='10'><nd ref='2'/><nd ref='1'/><tag k='highway' v='primary'/></way>
  <way id='11'><nd ref='1'/><nd ref='3'/><tag k='highway' v='primary'/></way>
  <way id='12'><nd ref='4'/><nd ref='1'/><nd ref='5'/><tag k='highway' v='residential'/></way>
  <relation id='50'><member type='way' ref='10' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='12' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_left_turn'/></relation>
  <relation id='51'><member type='way' ref='11' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='10' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='only_straight_on'/></relation>
  <relation id='52'><member type='way' ref='12' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='12' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_u_turn'/></relation>
  <relation id='53'><member type='way' ref='10' role='from'/><member type='way' ref='11' role='via'/>
    <member type='way' ref='12' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_right_turn'/></relation>
  <relation id='54'><member type='way' ref='10' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='11' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_entry'/></relation>
  <relation id='55'><member type='way' ref='10' role='from'/><member type='node' ref='3' role='via'/>
    <member type='way' ref='11' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_straight_on'/></relation>
  <relation id='56'><member type='way' ref='11' role='from'/><member type='node' ref='1' role='via'/>
    <member type='way' ref='12' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_straight_on'/></relation>
  <relation id='57'><member type='way' ref='10' role='from'/><member type='node' ref='1' role='via'/>
    <tag k='type' v='restriction'/><tag k='restriction' v='no_left_turn'/></relation>
</osm>
)";

TEST_F(Osm2CdtTest, TurnRestrictionsBecomeThroughPaths) {
  const std::string out = dir.path("turns.cdt");
  const zgeo_osm::ConvertSummary summary = convert(write("turns.osm", kTurnFixture), out);
  EXPECT_EQ(summary.turn_restrictions, 3u);  // 50, 51 and 52
  const std::map<std::string, uint32_t> dropped = {
      {"turn restriction of another kind (not written)", 1},                       // 54
      {"turn restriction whose roads do not meet at its node (not written)", 2},  // 53 (no way 12 at node 3), 55
      {"turn restriction whose turn is unclear at its node (not written)", 1},    // 56: no way ahead
      {"turn restriction without one from way, via and to way (not written)", 1}};  // 57
  for (const auto& [reason, n] : dropped) {
    ASSERT_TRUE(summary.dropped.count(reason)) << reason;
    EXPECT_EQ(summary.dropped.at(reason), n) << reason;
  }

  const uint32_t q = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const zcore::ElementId west{zcore::make_index_word(55, 0), q}, east{zcore::make_index_word(55, 1), q};
  const zcore::ElementId north{zcore::make_index_word(59, 0), q}, south{zcore::make_index_word(59, 1), q};
  using Path = std::vector<std::pair<uint32_t, uint8_t>>;  // (index word, end) per entry
  struct Case {
    uint32_t level;
    zcore::ElementId id;
    uint8_t end;  // the element's end at node 1
    std::set<Path> paths;
  };
  const Case cases[] = {
      // No left turn from the west: east and south stay, north goes.
      {14, west, 1, {{{west.index_word, 1}, {east.index_word, 0}}, {{west.index_word, 1}, {south.index_word, 0}}}},
      // Only straight on from the east: to the west.
      {14, east, 0, {{{east.index_word, 0}, {west.index_word, 1}}}},
      // No U-turn needs no path.
      {14, north, 1, {}},
      {14, south, 0, {}},
      // The primary network at level 13 holds the primary roads' paths only.
      {13, west, 1, {{{west.index_word, 1}, {east.index_word, 0}}}},
      {13, east, 0, {{{east.index_word, 0}, {west.index_word, 1}}}},
  };
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << " element " << std::hex << c.id.index_word);
      zcore::GSegIdMap links(&manager);
      ASSERT_EQ(links.load(zcore::qnr_to_level(q, c.level), zcore::street_attr_packages(c.level).links), 0u);
      zcore::GSegmentAttr attr;
      ASSERT_EQ(links.get_links(c.id, c.end, attr, true), 0u);
      // The junction's paths that start with the element, as the router
      // picks them.
      std::set<Path> got;
      for (uint32_t i = 0; i < attr.path_count; ++i) {
        ASSERT_GE(attr.paths[i].count, 1u);
        if (!(attr.paths[i].entries[0].segment == c.id)) continue;
        Path path;
        for (uint32_t k = 0; k < attr.paths[i].count; ++k) {
          EXPECT_EQ(attr.paths[i].entries[k].segment.qnr, q);
          path.push_back({attr.paths[i].entries[k].segment.index_word, attr.paths[i].entries[k].end});
        }
        EXPECT_EQ(attr.paths[i].length, 75u);  // the arriving element's 80 m
        got.insert(path);
      }
      EXPECT_EQ(got, c.paths);
    }
  });
}

// A dual carriageway: one-way primary roads eastwards (way 20, nodes 21 to
// 23) and westwards (way 21, 24 to 26), a primary connector between them
// (way 22, node 22 to node 25) and a residential street north from node 25
// (way 23). No U-turn from way 20 over the connector onto way 21; from the
// street only a right turn over the connector onto way 20.
const char* kViaWayFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='21' lat='43.7350' lon='7.409'/>
  <node id='22' lat='43.7350' lon='7.410'/>
  <node id='23' lat='43.7350' lon='7.411'/>
  <node id='24' lat='43.7352' lon='7.411'/>
  <node id='25' lat='43.7352' lon='7.410'/>
  <node id='26' lat='43.7352' lon='7.409'/>
  <node id='27' lat='43.7360' lon='7.410'/>
  <way id='20'><nd ref='21'/><nd ref='22'/><nd ref='23'/><tag k='highway' v='primary'/><tag k='oneway' v='yes'/></way>
  <way id='21'><nd ref='24'/><nd ref='25'/><nd ref='26'/><tag k='highway' v='primary'/><tag k='oneway' v='yes'/></way>
  <way id='22'><nd ref='22'/><nd ref='25'/><tag k='highway' v='primary'/></way>
  <way id='23'><nd ref='25'/><nd ref='27'/><tag k='highway' v='residential'/></way>
  <relation id='60'><member type='way' ref='20' role='from'/><member type='way' ref='22' role='via'/>
    <member type='way' ref='21' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_u_turn'/></relation>
  <relation id='61'><member type='way' ref='23' role='from'/><member type='way' ref='22' role='via'/>
    <member type='way' ref='20' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='only_right_turn'/></relation>
  <relation id='62'><member type='way' ref='21' role='from'/><member type='way' ref='20' role='via'/>
    <member type='way' ref='23' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_left_turn'/></relation>
</osm>
)";

TEST_F(Osm2CdtTest, TurnRestrictionsOverAWayBecomeLongerThroughPaths) {
  const std::string out = dir.path("via.cdt");
  const zgeo_osm::ConvertSummary summary = convert(write("via.osm", kViaWayFixture), out);
  EXPECT_EQ(summary.turn_restrictions, 2u);  // 60 and 61
  EXPECT_EQ(summary.dropped.at("turn restriction over a way of more than one element (not written)"), 1u);  // 62

  const uint32_t q = zcore::qnr_from_point(at(43.735, 7.410), 14);
  auto id = [&](uint32_t package, uint32_t index) { return zcore::ElementId{zcore::make_index_word(package, index), q}; };
  const zcore::ElementId east_in = id(55, 0), east_out = id(55, 1), west_in = id(55, 2), connector = id(55, 4),
                         street = id(59, 0);
  using Path = std::vector<std::pair<uint32_t, uint8_t>>;  // (index word, end) per entry
  struct Case {
    uint32_t level;
    zcore::ElementId id;
    uint8_t end;  // the element's end at its junction
    std::set<std::pair<Path, uint32_t>> paths;  // with their lengths
  };
  const Case cases[] = {
      // Straight on, or over the connector to anything but back west.
      {14,
       east_in,
       1,
       {{{{east_in.index_word, 1}, {east_out.index_word, 0}}, 75},
        {{{east_in.index_word, 1}, {connector.index_word, 0}, {west_in.index_word, 1}}, 100},
        {{{east_in.index_word, 1}, {connector.index_word, 0}, {street.index_word, 0}}, 100}}},
      // Over the connector, then right (west) onto way 20 only.
      {14, street, 0, {{{{street.index_word, 0}, {connector.index_word, 1}, {east_in.index_word, 1}}, 100}}},
      // The primary network keeps the paths of primary elements only.
      {13,
       east_in,
       1,
       {{{{east_in.index_word, 1}, {east_out.index_word, 0}}, 75},
        {{{east_in.index_word, 1}, {connector.index_word, 0}, {west_in.index_word, 1}}, 100}}},
  };
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "level " << c.level << " element " << std::hex << c.id.index_word);
      zcore::GSegIdMap links(&manager);
      ASSERT_EQ(links.load(zcore::qnr_to_level(q, c.level), zcore::street_attr_packages(c.level).links), 0u);
      zcore::GSegmentAttr attr;
      ASSERT_EQ(links.get_links(c.id, c.end, attr, true), 0u);
      std::set<std::pair<Path, uint32_t>> got;
      for (uint32_t i = 0; i < attr.path_count; ++i) {
        ASSERT_GE(attr.paths[i].count, 1u);
        if (!(attr.paths[i].entries[0].segment == c.id)) continue;
        Path path;
        for (uint32_t k = 0; k < attr.paths[i].count; ++k) {
          path.push_back({attr.paths[i].entries[k].segment.index_word, attr.paths[i].entries[k].end});
        }
        got.insert({path, attr.paths[i].length});
      }
      EXPECT_EQ(got, c.paths);
    }
  });
}

TEST_F(Osm2CdtTest, CountryPackageGivesRoadTilesTheCountry) {
  const std::string out = dir.path("country.cdt");
  convert(write("fixture.osm", kFixture), out, std::nullopt, "MCO");
  const uint32_t mco = static_cast<uint32_t>(zcore::country_index(u"MCO"));
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    EXPECT_EQ(manager.package_level(82, false), 8u);
    const PackedGeoCoordinate road = at(43.735, 7.410);
    zcore::CountryQuadtree tree;
    ASSERT_TRUE(tree.load(manager, zcore::qnr_to_level(zcore::qnr_from_point(road, 14), 8)));
    EXPECT_EQ(tree.lookup(road), mco);
    EXPECT_EQ(tree.lookup(at(43.77, 7.38)), 245u);  // no road in that tile
  });
}

// One road and points of interest: two restaurants, a restaurant building
// (a closed way) and a hotel in one level-14 tile, a heliport and a station
// in another, an unnamed bakery, an underground car park, and nodes that
// are no points of interest. Phone numbers: a phone tag (Le Louis), a
// contact:phone (the Pavillon building), both (the heliport: phone wins),
// and an empty phone beside a contact:phone (the station).
const char* kPoiFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.736' lon='7.411'/>
  <node id='101' lat='43.7361' lon='7.4121'><tag k='amenity' v='restaurant'/><tag k='name' v='Le Louis'/><tag k='phone' v='+377 98 06 88 64'/></node>
  <node id='102' lat='43.7362' lon='7.4122'><tag k='amenity' v='fast_food'/><tag k='name' v='Quick'/></node>
  <node id='103' lat='43.7363' lon='7.4123'><tag k='tourism' v='hotel'/><tag k='name' v='Hôtel de Paris'/></node>
  <node id='104' lat='43.7364' lon='7.4124'><tag k='shop' v='bakery'/></node>
  <node id='105' lat='43.7260' lon='7.4300'><tag k='aeroway' v='aerodrome'/><tag k='name' v='Héliport'/><tag k='contact:phone' v='+377 92 05 00 50'/><tag k='phone' v='+377 92 05 00 10'/></node>
  <node id='106' lat='43.7265' lon='7.4305'><tag k='railway' v='station'/><tag k='name' v='Gare'/><tag k='phone' v=''/><tag k='contact:phone' v='3635'/></node>
  <node id='107' lat='43.7366' lon='7.4126'><tag k='amenity' v='parking'/><tag k='parking' v='underground'/></node>
  <node id='108' lat='43.7367' lon='7.4127'><tag k='amenity' v='bench'/></node>
  <node id='109' lat='43.7368' lon='7.4128'><tag k='shop' v='no'/><tag k='name' v='Closed'/></node>
  <node id='110' lat='43.7369' lon='7.4129'/>
  <node id='111' lat='43.7369' lon='7.4131'/>
  <node id='112' lat='43.7371' lon='7.4131'/>
  <node id='113' lat='43.7371' lon='7.4129'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='primary'/></way>
  <way id='20'><nd ref='110'/><nd ref='111'/><nd ref='112'/><nd ref='113'/><nd ref='110'/>
    <tag k='building' v='yes'/><tag k='amenity' v='restaurant'/><tag k='name' v='Pavillon'/><tag k='contact:phone' v='+377 93 30 00 00'/></way>
  <way id='21'><nd ref='110'/><nd ref='999'/><tag k='shop' v='bakery'/></way>
  <relation id='40'><member type='way' ref='10' role='from'/><member type='node' ref='2' role='via'/>
    <member type='way' ref='10' role='to'/><tag k='type' v='restriction'/><tag k='restriction' v='no_u_turn'/></relation>
  <relation id='41'><member type='way' ref='10' role='from'/><tag k='type' v='restriction:hgv'/></relation>
  <relation id='42'><member type='way' ref='10' role=''/><tag k='type' v='route'/></relation>
</osm>
)";

TEST_F(Osm2CdtTest, PointsOfInterestReadBackByCategoryWithNamesAndPhones) {
  const std::string out = dir.path("poi.cdt");
  const zgeo_osm::ConvertSummary summary = convert(write("poi.osm", kPoiFixture), out);
  EXPECT_EQ(summary.pois, (std::map<uint32_t, uint32_t>{{16, 1}, {22, 3}, {23, 1}, {38, 1}, {41, 1}, {43, 1}}));
  EXPECT_EQ(summary.dropped.at("point of interest: way with nodes missing from the extract"), 1u);
  EXPECT_EQ(summary.dropped.at("turn restriction for other vehicles only (not written)"), 1u);
  EXPECT_EQ(summary.turn_restrictions, 1u);  // no U-turn, which the links never offer anyway
  auto poi = [&](uint32_t category, const char* name, double lat, double lon, const char* phone = "") {
    return ReadPoi{category, name, at(lat, lon, 0), phone};
  };
  const std::vector<ReadPoi> town = {poi(16, "", 43.7366, 7.4126),
                                     poi(22, "Le Louis", 43.7361, 7.4121, "+377 98 06 88 64"),
                                     poi(22, "Quick", 43.7362, 7.4122),
                                     poi(22, "Pavillon", 43.7370, 7.4130, "+377 93 30 00 00"),
                                     poi(23, "", 43.7364, 7.4124),
                                     poi(38, "Hôtel de Paris", 43.7363, 7.4123)};
  const std::vector<ReadPoi> port = {poi(41, "Gare", 43.7265, 7.4305, "3635"),
                                     poi(43, "Héliport", 43.7260, 7.4300, "+377 92 05 00 10")};
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    EXPECT_EQ(manager.package_level(68, false), 14u);
    EXPECT_EQ(manager.package_level(30, false), 11u);
    EXPECT_EQ(manager.package_level(10, false), 8u);
    const PackedGeoCoordinate t = at(43.736, 7.412), p = at(43.726, 7.430);
    ASSERT_NE(zcore::qnr_from_point(t, 14), zcore::qnr_from_point(p, 14));
    EXPECT_EQ(read_poi_package(manager, zcore::qnr_from_point(t, 14), 68), town);
    EXPECT_EQ(read_poi_package(manager, zcore::qnr_from_point(p, 14), 68), port);
    // The coarser packages keep only their categories: 35 to 45 (the hotel,
    // the station, the heliport) and 43 to 45.
    ASSERT_EQ(zcore::qnr_from_point(t, 11), zcore::qnr_from_point(p, 11));
    EXPECT_EQ(read_poi_package(manager, zcore::qnr_from_point(p, 11), 30),
              (std::vector<ReadPoi>{town[5], port[0], port[1]}));
    EXPECT_EQ(read_poi_package(manager, zcore::qnr_from_point(p, 8), 10), std::vector<ReadPoi>{port[1]});
    // The header's box holds the points as well as the roads.
    const zcore::GMapDataHeader* header = manager.get_main_header();
    ASSERT_NE(header, nullptr);
    for (const std::vector<ReadPoi>* list : {&town, &port}) {
      for (const ReadPoi& r : *list) {
        EXPECT_GE(r.point.x, header->origin_x);
        EXPECT_GE(r.point.y, header->origin_y);
        EXPECT_LE(r.point.x - header->origin_x, header->width);
        EXPECT_LE(r.point.y - header->origin_y, header->height);
      }
    }
  });
}

TEST_F(Osm2CdtTest, BoxKeepsOnlyPointsOfInterestInside) {
  const zgeo_osm::ConvertSummary summary =
      convert(write("poi.osm", kPoiFixture), dir.path("poi.cdt"), zgeo_osm::GeoBox{7.40, 43.73, 7.42, 43.74});
  EXPECT_EQ(summary.pois, (std::map<uint32_t, uint32_t>{{16, 1}, {22, 3}, {23, 1}, {38, 1}}));
}

// A road inside a square country boundary of two ways (the second one
// drawn against the ring's direction) with a square hole, then what the
// relation's members are and its country code tags.
std::string boundary_fixture(const std::string& members,
                             const std::string& codes = "<tag k='ISO3166-1:alpha3' v='MCO'/>") {
  return R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.736' lon='7.411'/>
  <node id='201' lat='43.60' lon='7.30'/>
  <node id='202' lat='43.60' lon='7.60'/>
  <node id='203' lat='43.90' lon='7.60'/>
  <node id='204' lat='43.90' lon='7.30'/>
  <node id='211' lat='43.80' lon='7.50'/>
  <node id='212' lat='43.80' lon='7.55'/>
  <node id='213' lat='43.85' lon='7.55'/>
  <node id='214' lat='43.85' lon='7.50'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='primary'/></way>
  <way id='20'><nd ref='201'/><nd ref='202'/><nd ref='203'/></way>
  <way id='21'><nd ref='201'/><nd ref='204'/><nd ref='203'/></way>
  <way id='22'><nd ref='211'/><nd ref='212'/><nd ref='213'/><nd ref='214'/><nd ref='211'/></way>
  <way id='23'><nd ref='201'/><nd ref='204'/></way>
  <relation id='30'>)" + members + R"(
    <tag k='type' v='boundary'/><tag k='boundary' v='administrative'/><tag k='admin_level' v='2'/>
    )" + codes + R"(<tag k='name' v='Square'/></relation>
</osm>
)";
}

TEST_F(Osm2CdtTest, CountryPackageFromTheExtractsBoundary) {
  const std::string out = dir.path("boundary.cdt");
  const zgeo_osm::ConvertSummary summary = convert(
      write("boundary.osm", boundary_fixture("<member type='way' ref='20' role='outer'/>"
                                             "<member type='way' ref='21' role='outer'/>"
                                             "<member type='way' ref='22' role='inner'/>")),
      out);
  ASSERT_EQ(summary.notes.size(), 1u);
  EXPECT_NE(summary.notes[0].find("country package from MCO (relation 30 (Square)"), std::string::npos)
      << summary.notes[0];
  const uint32_t mco = static_cast<uint32_t>(zcore::country_index(u"MCO"));
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    EXPECT_EQ(manager.package_level(82, false), 8u);
    EXPECT_EQ(zcore::countryAt(&manager, at(43.735, 7.410)), mco);  // the road
    EXPECT_EQ(zcore::countryAt(&manager, at(43.65, 7.55)), mco);    // no road, inside
    EXPECT_EQ(zcore::countryAt(&manager, at(43.825, 7.525)), 245u);  // the hole
    EXPECT_EQ(zcore::countryAt(&manager, at(43.95, 7.45)), 245u);   // north of the square
    EXPECT_EQ(zcore::countryAt(&manager, at(43.75, 7.25)), 245u);   // west of it
  });
}

TEST_F(Osm2CdtTest, BoundaryCountryFromItsAlpha3ElseItsAlpha2Code) {
  const std::string ring = "<member type='way' ref='20' role='outer'/><member type='way' ref='21' role='outer'/>";
  const struct {
    const char* codes;
    const char* note;  // the first note
  } cases[] = {
      {"<tag k='ISO3166-1:alpha2' v='MC'/>", "country package from MCO"},
      {"<tag k='ISO3166-1' v='MC'/>", "country package from MCO"},
      {"<tag k='ISO3166-1:alpha3' v='XYZ'/><tag k='ISO3166-1:alpha2' v='MC'/>", "country package from MCO"},
      {"<tag k='ISO3166-1:alpha3' v='AND'/><tag k='ISO3166-1:alpha2' v='MC'/>", "country package from AND"},
      {"<tag k='ISO3166-1' v='mc'/>", "country package from MCO"},
      {"<tag k='ISO3166-1:alpha3' v='mco'/>", "country package from MCO"},
      {"<tag k='ISO3166-1:alpha2' v='XK'/>", "no known ISO3166-1:alpha3 or alpha-2 code"},
      {"", "no known ISO3166-1:alpha3 or alpha-2 code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codes);
    const zgeo_osm::ConvertSummary summary =
        convert(write("codes.osm", boundary_fixture(ring, c.codes)), dir.path("codes.cdt"));
    ASSERT_FALSE(summary.notes.empty());
    EXPECT_NE(summary.notes[0].find(c.note), std::string::npos) << summary.notes[0];
  }
  EXPECT_EQ(zgeo_osm::alpha3_from_alpha2("AD"), "AND");
  EXPECT_EQ(zgeo_osm::alpha3_from_alpha2("ZW"), "ZWE");
  EXPECT_EQ(zgeo_osm::alpha3_from_alpha2("AN"), "ANT");  // withdrawn, in the engine's table
  // Every country of the engine's table has exactly one two-letter code.
  std::set<std::string> seen;
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      const std::string iso3 = zgeo_osm::alpha3_from_alpha2(std::string{a, b});
      if (iso3.empty()) continue;
      EXPECT_GE(zcore::country_index(std::u16string(iso3.begin(), iso3.end()).c_str()), 0) << iso3;
      EXPECT_TRUE(seen.insert(iso3).second) << iso3;
    }
  }
  EXPECT_EQ(seen.size(), zcore::kCountryCount);
  EXPECT_EQ(zgeo_osm::alpha3_from_alpha2("A"), "");
  EXPECT_EQ(zgeo_osm::alpha3_from_alpha2("ADX"), "");
}

TEST_F(Osm2CdtTest, IncompleteBoundaryGivesAMessageAndNoCountryPackage) {
  const struct {
    const char* members;
    const char* note;
  } cases[] = {
      {"<member type='way' ref='20' role='outer'/>", "its ways do not close into rings"},
      {"<member type='way' ref='20' role='outer'/><member type='way' ref='99' role='outer'/>",
       "1 member ways not in the extract"},
      {"<member type='way' ref='20' role='outer'/><member type='way' ref='23' role='outer'/>",
       "its ways do not close into rings"},
      {"<member type='way' ref='22' role='inner'/>", "its ways do not close into rings"},  // no outer ring
  };
  for (const auto& c : cases) {
    const std::string out = dir.path("incomplete.cdt");
    const zgeo_osm::ConvertSummary summary = convert(write("incomplete.osm", boundary_fixture(c.members)), out);
    ASSERT_EQ(summary.notes.size(), 2u) << c.members;
    EXPECT_NE(summary.notes[0].find(c.note), std::string::npos) << summary.notes[0];
    EXPECT_NE(summary.notes[1].find("no country package"), std::string::npos) << summary.notes[1];
    read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
      EXPECT_EQ(manager.package_level(82, false), 255u) << c.members;  // not in the table
      EXPECT_EQ(zcore::countryAt(&manager, at(43.735, 7.410)), 245u);
    });
  }
}

TEST(OsmBoundary, RingAssembly) {
  using Ways = std::vector<std::vector<int64_t>>;
  const struct {
    Ways ways;
    std::optional<Ways> rings;
  } cases[] = {
      {{{1, 2, 3, 1}}, Ways{{1, 2, 3, 1}}},
      {{{1, 2}, {3, 2}, {3, 1}}, Ways{{1, 2, 3, 1}}},  // the second and third reversed
      {{{1, 2, 3, 1}, {4, 5, 6, 4}}, Ways{{1, 2, 3, 1}, {4, 5, 6, 4}}},
      {{{1, 2}, {2, 3}}, std::nullopt},  // open
      {{{1, 2, 1}}, std::nullopt},       // no area
      {{}, Ways{}},
  };
  for (const auto& c : cases) EXPECT_EQ(zgeo_osm::assemble_rings(c.ways), c.rings);
}

// (The heading octant is the engine's heading_octant, tested with it.)
// The builder stores lengths as the road-network writer does; a length
// halfway between two storable ones is stored as the shorter.
TEST(OsmAttributes, StoredLength) {
  const std::pair<double, uint32_t> lengths[] = {{-5, 0},    {0, 0},     {6, 0},     {7, 12},      {260, 250},
                                                 {275, 250}, {290, 300}, {325, 300}, {330, 350},   {375, 350},
                                                 {376, 400}, {12725, 12700}, {12740, 12750}, {20000, 12750}};
  for (const auto& [metres, stored] : lengths) EXPECT_EQ(zgeo_fixtures::nearest_stored_length(metres), stored) << metres;
}

// Ways longer than 12,750 m in one segment: split at new points into pieces
// of equal length that meet at those points only.
TEST(OsmRoadNetwork, LongSegmentsAreSplitAtNewPoints) {
  const struct {
    double north;  // degrees of latitude from 43.0
    size_t pieces;
  } cases[] = {{0.11, 1}, {0.13, 2}, {0.33, 3}, {0.50, 5}};
  for (const auto& c : cases) {
    zgeo_osm::OsmExtract extract;
    extract.nodes[1] = {74000000, 430000000};
    extract.nodes[2] = {74000000, 430000000 + static_cast<int32_t>(c.north * 1e7)};
    zgeo_osm::OsmWay way;
    way.id = 7;
    way.road.road_class = 5;
    way.nodes = {1, 2};
    extract.ways.push_back(way);
    const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
    ASSERT_EQ(net.elements.size(), c.pieces) << c.north;
    const double total = c.north * 111195.0;
    std::set<int64_t> inner;
    for (size_t i = 0; i < net.elements.size(); ++i) {
      const auto& e = net.elements[i];
      EXPECT_NEAR(zgeo_osm::polyline_metres(e.points), total / c.pieces, 2.0) << c.north << " piece " << i;
      EXPECT_LE(zgeo_osm::polyline_metres(e.points), 12750.5);
      EXPECT_EQ(e.first_node, i == 0 ? 1 : net.elements[i - 1].last_node);
      if (i + 1 < net.elements.size()) {
        EXPECT_LT(e.last_node, 0);  // below every OSM id
        EXPECT_TRUE(inner.insert(e.last_node).second);
        EXPECT_EQ(e.points.back(), net.elements[i + 1].points.front());
      } else {
        EXPECT_EQ(e.last_node, 2);
      }
    }
  }
}

TEST_F(Osm2CdtTest, StreetNamesRouteNamesAndGeometryThroughTheEngine) {
  const std::string out = dir.path("fixture.cdt");
  convert(write("fixture.osm", kFixture), out);
  const uint32_t q1 = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const uint32_t q7 = zcore::qnr_from_point(at(43.740, 7.395), 14);
  const uint32_t q9 = zcore::qnr_from_point(at(43.730, 7.420), 14);
  struct Case {
    zcore::ElementId id;
    const char* name;
    const char* route;  // null: no route name
  };
  const Case cases[] = {
      {{zcore::make_index_word(55, 0), q1}, "Rue Grimaldi", "D6007"},
      {{zcore::make_index_word(55, 1), q1}, "Rue Grimaldi", "D6007"},
      {{zcore::make_index_word(59, 0), q1}, "Rue Émile", nullptr},
      {{zcore::make_index_word(56, 0), q7}, "Boulevard", nullptr},
      {{zcore::make_index_word(62, 0), q9}, "", nullptr},
  };
  const ReadDataset d = read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    EXPECT_EQ(manager.package_level(63, false), 13u);
    zcore::GStreetInfoCache cache(&manager);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(c.id.index_word, c.id.qnr, info, zcore::kWantTexts), 0u);
      EXPECT_EQ(utf8(info.name), c.name);
      EXPECT_EQ(info.has_route, c.route != nullptr);
      if (c.route) {
        EXPECT_EQ(utf8(info.route_name), c.route);
      }
    }
  });
  // The engine's geometry walk gives the polylines the read-back walk gave.
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    expect_engine_walks(manager, d);
  });
}

// Three residential streets in one level-14 tile. Rue Longue runs east:
// odd numbers on its left (north), among them a restaurant and "7b", even
// ones on its right, one of them a building; Rue Morte runs west with both
// parities on its left (south) and numbers falling along it on its right.
// Boulevard Loin, 280 m north of Rue Longue, has one address beside Rue
// Longue; others name no road, have no street or no number.
const char* kHouseNumberFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.735' lon='7.414'/>
  <node id='3' lat='43.740' lon='7.416'/>
  <node id='4' lat='43.740' lon='7.412'/>
  <node id='5' lat='43.7375' lon='7.410'/>
  <node id='6' lat='43.7375' lon='7.414'/>
  <node id='101' lat='43.7352' lon='7.4105'><tag k='addr:housenumber' v='1'/><tag k='addr:street' v='Rue Longue'/></node>
  <node id='102' lat='43.7352' lon='7.4115'><tag k='amenity' v='restaurant'/><tag k='name' v='Chez Trois'/>
    <tag k='addr:housenumber' v='3'/><tag k='addr:street' v='Rue Longue'/></node>
  <node id='103' lat='43.7352' lon='7.4125'><tag k='addr:housenumber' v='5'/><tag k='addr:street' v='Rue Longue'/></node>
  <node id='104' lat='43.7352' lon='7.4135'><tag k='addr:housenumber' v='7b'/><tag k='addr:street' v='Rue Longue'/></node>
  <node id='105' lat='43.7348' lon='7.4106'><tag k='addr:housenumber' v='2'/><tag k='addr:street' v='Rue Longue'/></node>
  <node id='106' lat='43.7348' lon='7.4116'><tag k='addr:housenumber' v='4'/><tag k='addr:street' v='Rue Longue'/></node>
  <node id='111' lat='43.7349' lon='7.4128'/>
  <node id='112' lat='43.7349' lon='7.4132'/>
  <node id='113' lat='43.7347' lon='7.4132'/>
  <node id='114' lat='43.7347' lon='7.4128'/>
  <node id='121' lat='43.7398' lon='7.4155'><tag k='addr:housenumber' v='2'/><tag k='addr:street' v='Rue Morte'/></node>
  <node id='122' lat='43.7398' lon='7.4145'><tag k='addr:housenumber' v='3'/><tag k='addr:street' v='Rue Morte'/></node>
  <node id='123' lat='43.7398' lon='7.4135'><tag k='addr:housenumber' v='5'/><tag k='addr:street' v='Rue Morte'/></node>
  <node id='124' lat='43.7402' lon='7.4155'><tag k='addr:housenumber' v='20'/><tag k='addr:street' v='Rue Morte'/></node>
  <node id='125' lat='43.7402' lon='7.4125'><tag k='addr:housenumber' v='10-12'/><tag k='addr:street' v='Rue Morte'/></node>
  <node id='131' lat='43.7352' lon='7.4120'><tag k='addr:housenumber' v='9'/><tag k='addr:street' v='Boulevard Loin'/></node>
  <node id='132' lat='43.7352' lon='7.4110'><tag k='addr:housenumber' v='11'/><tag k='addr:street' v='Rue Inconnue'/></node>
  <node id='133' lat='43.7348' lon='7.4110'><tag k='addr:housenumber' v='13'/></node>
  <node id='134' lat='43.7348' lon='7.4120'><tag k='addr:housenumber' v='bis'/><tag k='addr:street' v='Rue Longue'/></node>
  <way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='residential'/><tag k='name' v='Rue Longue'/></way>
  <way id='11'><nd ref='3'/><nd ref='4'/><tag k='highway' v='residential'/><tag k='name' v='Rue Morte'/></way>
  <way id='12'><nd ref='5'/><nd ref='6'/><tag k='highway' v='residential'/><tag k='name' v='Boulevard Loin'/></way>
  <way id='20'><nd ref='111'/><nd ref='112'/><nd ref='113'/><nd ref='114'/><nd ref='111'/>
    <tag k='building' v='yes'/><tag k='addr:housenumber' v='8'/><tag k='addr:street' v='Rue Longue'/></way>
  <way id='21'><nd ref='111'/><nd ref='199'/><tag k='building' v='yes'/>
    <tag k='addr:housenumber' v='6'/><tag k='addr:street' v='Rue Longue'/></way>
</osm>
)";

TEST_F(Osm2CdtTest, HouseNumberRangesPerSideThroughTheEngine) {
  const std::string out = dir.path("numbers.cdt");
  const zgeo_osm::ConvertSummary summary = convert(write("numbers.osm", kHouseNumberFixture), out);
  EXPECT_EQ(summary.addresses, 17u);
  EXPECT_EQ(summary.addresses_attached, 12u);
  EXPECT_EQ(summary.elements_with_numbers, 2u);
  const std::map<std::string, uint32_t> drops = {
      {"address: no road of its street name", 1},
      {"address: no street of its name within 100 m", 1},
      {"address: no addr:street", 1},
      {"address: house number without leading digits", 1},
      {"address: way with nodes missing from the extract", 1},
  };
  uint32_t dropped = 0;
  for (const auto& [reason, n] : summary.dropped) {
    if (reason.rfind("address: ", 0) == 0) dropped += n;
  }
  for (const auto& [reason, n] : drops) {
    ASSERT_TRUE(summary.dropped.count(reason)) << reason;
    EXPECT_EQ(summary.dropped.at(reason), n) << reason;
  }
  EXPECT_EQ(summary.addresses, summary.addresses_attached + dropped);
  EXPECT_EQ(summary.pois, (std::map<uint32_t, uint32_t>{{22, 1}}));  // the restaurant is both

  const uint32_t q = zcore::qnr_from_point(at(43.735, 7.410), 14);
  struct Case {
    const char* street;
    uint32_t index;  // in package 59, by way id
    uint8_t scheme;
    int32_t first[2];
    int32_t second[2];
  };
  const Case cases[] = {
      {"Rue Longue", 0, 1, {1, 2}, {6, 6}},
      {"Rue Morte", 1, 2, {2, 20}, {3, -10}},
      {"Boulevard Loin", 2, 0, {-1, -1}, {0, 0}},
  };
  read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.street);
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(zcore::make_index_word(59, c.index), q, info, zcore::kWantHouseNumbers), 0u);
      EXPECT_EQ(utf8(info.name), c.street);
      EXPECT_EQ(info.scheme, c.scheme);
      for (uint32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(info.house_first[side], c.first[side]) << "side " << side;
        EXPECT_EQ(info.house_second[side], c.second[side]) << "side " << side;
      }
    }
  });
}

// With a box around Rue Longue only, its addresses still attach; those of
// Rue Morte count as outside the box, and the one of Boulevard Loin (whose
// road is not written) inside it as naming no road.
TEST_F(Osm2CdtTest, BoxKeepsHouseNumbersOfTheElementsWritten) {
  const zgeo_osm::ConvertSummary summary = convert(write("numbers.osm", kHouseNumberFixture), dir.path("box.cdt"),
                                                   zgeo_osm::GeoBox{7.4095, 43.7340, 7.4145, 43.7360});
  EXPECT_EQ(summary.elements, 1u);
  EXPECT_EQ(summary.addresses_attached, 7u);
  EXPECT_EQ(summary.elements_with_numbers, 1u);
  EXPECT_EQ(summary.dropped.at("address: outside the box"), 5u);
  EXPECT_EQ(summary.dropped.at("address: no road of its street name"), 2u);
}

// A 3.2 km road of one segment, addresses beside its middle 95 m and 105 m
// away: the first attaches, the second is beyond the limit.
TEST_F(Osm2CdtTest, AddressesAttachUpTo100MetresFromALongSegment) {
  const char* osm = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.400'/>
  <node id='2' lat='43.735' lon='7.440'/>
  <node id='3' lat='43.735854' lon='7.420'><tag k='addr:housenumber' v='41'/><tag k='addr:street' v='Route'/></node>
  <node id='4' lat='43.734056' lon='7.420'><tag k='addr:housenumber' v='42'/><tag k='addr:street' v='Route'/></node>
  <way id='10'><nd ref='1'/><nd ref='2'/><tag k='highway' v='secondary'/><tag k='name' v='Route'/></way>
</osm>
)";
  const zgeo_osm::ConvertSummary summary = convert(write("long.osm", osm), dir.path("long.cdt"));
  EXPECT_EQ(summary.addresses_attached, 1u);
  EXPECT_EQ(summary.dropped.at("address: no street of its name within 100 m"), 1u);
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(dir.path("long.osm"));
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
  const zgeo_osm::HouseNumberRanges numbers =
      zgeo_osm::build_house_numbers(net, zgeo_osm::tile_road_network(net, extract), extract, std::nullopt);
  ASSERT_EQ(numbers.placements.size(), 2u);
  EXPECT_EQ(numbers.placements[0].element, 0u);
  EXPECT_EQ(numbers.placements[0].side, 0u);  // north of an eastward road: left
  EXPECT_NEAR(numbers.placements[0].fraction, 0.5, 0.001);
  EXPECT_NEAR(numbers.placements[0].metres, 95.0, 0.5);
  EXPECT_EQ(numbers.placements[1].element, zgeo_osm::kNoElement);
}

TEST(OsmMapping, HouseNumberValues) {
  const struct {
    const char* text;
    std::optional<uint32_t> number;
    const char* reason;
  } cases[] = {
      {"12", 12u, ""},
      {"12a", 12u, ""},
      {"12-14", 12u, ""},
      {"007", 7u, ""},
      {"1048576", 1048576u, ""},
      {"1048577", std::nullopt, "address: house number beyond 2^20"},
      {"99999999999999999999", std::nullopt, "address: house number beyond 2^20"},
      {"0", std::nullopt, "address: house number 0"},
      {"0a", std::nullopt, "address: house number 0"},
      {"bis", std::nullopt, "address: house number without leading digits"},
      {" 12", std::nullopt, "address: house number without leading digits"},
      {"", std::nullopt, "address: house number without leading digits"},
  };
  for (const auto& c : cases) {
    std::string reason;
    EXPECT_EQ(zgeo_osm::parse_house_number(c.text, &reason), c.number) << c.text;
    EXPECT_EQ(reason, c.reason) << c.text;
  }
}

// The range of a side runs from its smallest to its largest number, first at
// the element's start when the numbers grow along it; scheme 1 only when
// each side has one parity.
TEST(OsmHouseNumbers, SideRanges) {
  using Points = std::vector<std::pair<double, uint32_t>>;
  const struct {
    const char* name;
    Points left, right;
    uint8_t scheme;
    int32_t first[2];
    int32_t second[2];
  } cases[] = {
      {"none", {}, {}, 0, {-1, -1}, {0, 0}},
      {"left only", {{0.1, 1}, {0.9, 9}, {0.5, 5}}, {}, 1, {1, -1}, {8, 0}},
      {"falling along", {}, {{0.1, 10}, {0.6, 4}, {0.9, 2}}, 1, {-1, 10}, {0, -8}},
      {"one number", {{0.5, 7}}, {{0.5, 7}}, 1, {7, 7}, {0, 0}},
      {"a parity per side", {{0.2, 1}, {0.8, 5}}, {{0.2, 2}, {0.8, 8}}, 1, {1, 2}, {4, 6}},
      {"mixed on one side", {{0.2, 1}, {0.8, 5}}, {{0.2, 2}, {0.8, 5}}, 2, {1, 2}, {4, 3}},
      // The covariance weighs a far point: 1 at the end outweighs 2, 4, 6 rising.
      {"far point sets the trend", {{0.1, 2}, {0.2, 4}, {0.3, 6}, {0.9, 1}}, {}, 2, {6, -1}, {-5, 0}},
      {"no trend ascends", {{0.5, 4}, {0.5, 2}}, {}, 1, {2, -1}, {2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const zgeo_fixtures::HouseNumberSpec n = zgeo_osm::side_ranges({c.left, c.right});
    EXPECT_EQ(n.scheme, c.scheme);
    for (uint32_t side = 0; side < 2; ++side) {
      EXPECT_EQ(n.first[side], c.first[side]) << "side " << side;
      EXPECT_EQ(n.second[side], c.second[side]) << "side " << side;
    }
  }
}

TEST_F(Osm2CdtTest, SameInputGivesSameBytes) {
  for (const char* fixture : {kFixture, kHouseNumberFixture}) {
    const std::string in = write("fixture.osm", fixture);
    convert(in, dir.path("a.cdt"));
    convert(in, dir.path("b.cdt"));
    EXPECT_EQ(read_file(dir.path("a.cdt")), read_file(dir.path("b.cdt")));
  }
}

// A box around node 3, where the primary road's two elements and the side
// road meet: each is cut where it leaves the box, and the three still join
// at node 3 while the cut ends join nothing.
TEST_F(Osm2CdtTest, BoxCutsElementsAtItsBorder) {
  const std::string out = dir.path("box.cdt");
  const zgeo_osm::GeoBox box{7.4115, 43.7365, 7.4125, 43.7375};
  const zgeo_osm::ConvertSummary summary = convert(write("fixture.osm", kFixture), out, box);
  EXPECT_EQ(summary.elements, 3u);
  EXPECT_EQ(summary.dropped.at("road elements cut at the box border (parts outside left out)"), 3u);
  const uint32_t q1 = zcore::qnr_from_point(at(43.735, 7.410), 14);
  const zcore::ElementId first{zcore::make_index_word(55, 0), q1};
  const zcore::ElementId second{zcore::make_index_word(55, 1), q1};
  const zcore::ElementId side{zcore::make_index_word(59, 0), q1};
  ReadDataset d = read_dataset(out, at(43.72, 7.39), at(43.75, 7.45), [&](zcore::GMapDataManager& manager) {
    const zcore::GMapDataHeader* header = manager.get_main_header();
    ASSERT_NE(header, nullptr);
    // The header's box is the roads' box: within the box, reaching its corners.
    const PackedGeoCoordinate low{header->origin_x, header->origin_y};
    const PackedGeoCoordinate high{header->origin_x + header->width, header->origin_y + header->height};
    EXPECT_LT(metres_between(low, at(43.7365, 7.4115)), 0.5);
    EXPECT_LT(metres_between(high, at(43.7375, 7.4125)), 0.5);

    zcore::GSegIdMap links(&manager);
    ASSERT_EQ(links.load(q1, 69), 0u);
    struct End {
      zcore::ElementId id;
      uint8_t end;
      uint32_t links;
    };
    for (const End& e : {End{first, 1, 2}, End{second, 0, 2}, End{side, 0, 2}, End{first, 0, 0}, End{second, 1, 0},
                         End{side, 1, 0}}) {
      zcore::GSegmentAttr at_end;
      ASSERT_EQ(links.get_links(e.id, e.end, at_end, false), 0u);
      EXPECT_EQ(at_end.link_count, e.links) << e.id.index_word << " end " << int{e.end};
    }
  });
  ASSERT_EQ(d.elements.size(), 3u);
  struct Expected {
    zcore::ElementId id;
    PackedGeoCoordinate from, to;
  };
  for (const Expected& e : {Expected{first, at(43.7365, 7.4115), at(43.737, 7.412)},
                            Expected{second, at(43.737, 7.412), at(43.7375, 7.4125)},
                            Expected{side, at(43.737, 7.412), at(43.736875, 7.4125)}}) {
    const auto& points = d.elements.at({e.id.qnr, e.id.index_word});
    ASSERT_EQ(points.size(), 2u);
    EXPECT_LT(metres_between(points.front(), e.from), 0.5);
    EXPECT_LT(metres_between(points.back(), e.to), 0.5);
  }
}

// A way that leaves the box and comes back is two elements; a box that
// misses every road is an error.
TEST_F(Osm2CdtTest, BoxCutsAWayThatLeavesAndReturnsIntoTwoElements) {
  const char* zigzag = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.737' lon='7.411'/>
  <node id='3' lat='43.735' lon='7.412'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><nd ref='3'/><tag k='highway' v='residential'/></way>
</osm>
)";
  const std::string in = write("zigzag.osm", zigzag);
  const zgeo_osm::ConvertSummary summary = convert(in, dir.path("zigzag.cdt"), zgeo_osm::GeoBox{7.409, 43.734, 7.413, 43.736});
  EXPECT_EQ(summary.elements, 2u);
  EXPECT_THROW(convert(in, dir.path("none.cdt"), zgeo_osm::GeoBox{7.5, 43.0, 7.6, 43.1}), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir.path("none.cdt")));
}

TEST_F(Osm2CdtTest, BadInputFailsAndLeavesNoContainer) {
  const std::string fixture = kFixture;
  struct Case {
    const char* name;
    std::string input;
    std::optional<zgeo_osm::GeoBox> box;
    const char* message;
    const char* country = "";
  };
  const Case cases[] = {
      {"truncated", fixture.substr(0, fixture.find("<way id='11'") + 20), std::nullopt, "cannot read"},
      {"box outside", fixture, zgeo_osm::GeoBox{10, 10, 11, 11}, "box"},
      {"no roads", "<osm version='0.6'><node id='1' lat='1' lon='1'/></osm>", std::nullopt, "no road"},
      {"unknown country", fixture, std::nullopt, "country code", "XYZ"},
      {"crowded QNode", many_ways("residential", 8192), std::nullopt, "8191"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = dir.path("out.cdt");
    std::ofstream(out) << "old";
    try {
      convert(write("bad.osm", c.input), out, c.box, c.country);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(out), "old");
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
    }
  }
}

TEST(OsmMapping, MaxspeedValues) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"50", 50}, {"50 km/h", 50}, {"30 mph", 48}, {"walk", 5}, {"none", 0},
      {"DE:urban", 50}, {"DE:rural", 100}, {"fast", 0}, {"", 0}, {"70;50", 0},
  };
  for (const auto& [text, kmh] : cases) EXPECT_EQ(zgeo_osm::parse_maxspeed_kmh(text), kmh) << text;
}

class MapTags : public zgeo_osm::TagSource {
 public:
  MapTags(std::initializer_list<std::pair<const std::string, std::string>> t) : m_tags(t) {}
  const char* get(const char* key) const override {
    auto it = m_tags.find(key);
    return it == m_tags.end() ? nullptr : it->second.c_str();
  }

 private:
  std::map<std::string, std::string> m_tags;
};

TEST(OsmMapping, ClassesAndAttributes) {
  auto road = zgeo_osm::map_road_tags(MapTags{{"highway", "motorway_link"}, {"toll", "yes"}});
  ASSERT_TRUE(road);
  EXPECT_EQ(road->road_class, 0u);
  EXPECT_TRUE(road->link);
  EXPECT_TRUE(road->toll);
  road = zgeo_osm::map_road_tags(MapTags{{"highway", "tertiary"}, {"junction", "roundabout"}, {"tunnel", "yes"}});
  ASSERT_TRUE(road);
  EXPECT_EQ(road->road_class, 4u);
  EXPECT_EQ(road->oneway, 1);
  EXPECT_TRUE(road->tunnel);
  road = zgeo_osm::map_road_tags(MapTags{{"highway", "residential"}, {"oneway", "-1"}, {"maxspeed", "30"}});
  ASSERT_TRUE(road);
  EXPECT_EQ(road->oneway, -1);
  EXPECT_EQ(road->maxspeed_kmh, 30u);
  road = zgeo_osm::map_road_tags(MapTags{{"route", "ferry"}});
  ASSERT_TRUE(road);
  EXPECT_EQ(road->road_class, 9u);
  EXPECT_TRUE(road->ferry);
  std::string reason;
  EXPECT_FALSE(zgeo_osm::map_road_tags(MapTags{{"highway", "steps"}}, &reason));
  EXPECT_EQ(reason, "highway=steps");
  EXPECT_FALSE(zgeo_osm::map_road_tags(MapTags{{"highway", "pedestrian"}, {"area", "yes"}}, &reason));
  EXPECT_FALSE(zgeo_osm::map_road_tags(MapTags{{"building", "yes"}}));
}

TEST(OsmMapping, AttributeFlagsAndDirectionCodes) {
  using Tags = std::initializer_list<std::pair<const std::string, std::string>>;
  const struct {
    Tags tags;
    uint16_t flags;
    uint8_t direction;
  } cases[] = {
      {{{"highway", "primary"}}, 0, 3},
      {{{"highway", "tertiary"}, {"junction", "roundabout"}}, 0x0001, 1},
      {{{"highway", "primary_link"}}, 0x0002, 3},
      {{{"highway", "primary"}, {"toll", "yes"}}, 0x0004, 3},
      {{{"highway", "motorway"}}, 0x0008, 1},
      {{{"highway", "motorway_link"}, {"oneway", "yes"}}, 0x000A, 1},
      {{{"highway", "trunk"}, {"motorroad", "yes"}}, 0x0008, 3},
      {{{"highway", "trunk"}, {"motorroad", "no"}}, 0, 3},
      {{{"highway", "secondary"}, {"tunnel", "yes"}}, 0x0010, 3},
      {{{"highway", "secondary"}, {"tunnel", "building_passage"}}, 0, 3},
      {{{"highway", "secondary"}, {"bridge", "yes"}}, 0, 3},
      {{{"highway", "track"}}, 0x0020, 3},
      {{{"highway", "service"}}, 0, 3},
      {{{"highway", "service"}, {"service", "driveway"}}, 0x0020, 3},
      {{{"highway", "residential"}, {"access", "destination"}}, 0x0020, 3},
      {{{"highway", "residential"}, {"motor_vehicle", "delivery"}}, 0x0020, 3},
      {{{"highway", "residential"}, {"vehicle", "customers"}, {"motorcar", "yes"}}, 0, 3},  // the most specific
      {{{"highway", "living_street"}}, 0x1000, 3},
      {{{"highway", "pedestrian"}}, 0, 0},
      {{{"highway", "residential"}, {"access", "private"}}, 0, 0},
      {{{"highway", "residential"}, {"access", "no"}, {"oneway", "yes"}}, 0, 0},
      {{{"highway", "residential"}, {"motorcar", "no"}, {"access", "yes"}}, 0, 0},
      {{{"highway", "residential"}, {"access", "no"}, {"motor_vehicle", "yes"}}, 0, 3},
      {{{"highway", "residential"}, {"access", "private"}, {"motorcar", "destination"}}, 0x0020, 3},
      {{{"highway", "residential"}, {"oneway", "-1"}}, 0, 2},
  };
  for (const auto& c : cases) {
    const auto road = zgeo_osm::map_road_tags(MapTags(c.tags));
    ASSERT_TRUE(road);
    std::string tags;
    for (const auto& [k, v] : c.tags) tags += k + "=" + v + " ";
    EXPECT_EQ(zgeo_osm::attribute_flags(*road), c.flags) << tags;
    EXPECT_EQ(zgeo_osm::direction_code(*road), c.direction) << tags;
  }
}

TEST(OsmMapping, PoiCategories) {
  const struct {
    MapTags tags;
    std::optional<uint32_t> category;
  } cases[] = {
      {{{"amenity", "restaurant"}}, 22u},
      {{{"amenity", "pub"}}, 33u},
      {{{"amenity", "parking"}}, 39u},
      {{{"amenity", "parking"}, {"parking", "multi-storey"}}, 16u},
      {{{"tourism", "guest_house"}}, 38u},
      {{{"shop", "supermarket"}}, 23u},
      {{{"shop", "mall"}}, 24u},
      {{{"shop", "no"}}, std::nullopt},
      {{{"shop", "bakery"}, {"amenity", "cafe"}}, 23u},  // cafes have no category of their own
      {{{"railway", "station"}, {"shop", "kiosk"}}, 41u},  // the station rule comes first
      {{{"amenity", "bench"}}, std::nullopt},
      {{{"name", "Nothing"}}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<uint32_t> got = zgeo_osm::map_poi_category(c.tags);
    EXPECT_EQ(got, c.category) << (got ? zgeo_osm::poi_category_name(*got) : "none");
  }
}

TEST(OsmBox, Parse) {
  EXPECT_TRUE(zgeo_osm::parse_box("7.349,43.715,7.491,43.770"));
  EXPECT_FALSE(zgeo_osm::parse_box("7.491,43.715,7.349,43.770"));  // west east of east
  EXPECT_FALSE(zgeo_osm::parse_box("7,43,8"));
  EXPECT_FALSE(zgeo_osm::parse_box("7,43,8,44,9"));
  EXPECT_FALSE(zgeo_osm::parse_box("-181,43,8,44"));
}

TEST(QNodeCut, BorderPointsAreSharedAndOnTheBorder) {
  // A diagonal across one column border and one row border of level 14.
  const uint32_t t = 1u << 18;
  const std::vector<PackedGeoCoordinate> line = {{100 * t + 1000 * 32, 50 * t + 1000 * 32},
                                                 {101 * t + 2000 * 32, 51 * t + 500 * 32}};
  const auto parts = zgeo_fixtures::cut_at_qnode_borders(line, 14, 5);
  ASSERT_EQ(parts.size(), 3u);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    EXPECT_EQ(parts[i].points.back(), parts[i + 1].points.front());
    EXPECT_NE(parts[i].qnr, parts[i + 1].qnr);
  }
  EXPECT_EQ(parts[0].qnr, zcore::qnr_from_point(line[0], 14));
  EXPECT_EQ(parts[2].qnr, zcore::qnr_from_point(line[1], 14));
  for (const auto& part : parts) {
    for (const PackedGeoCoordinate& p : part.points) EXPECT_EQ(p.x % 32 + p.y % 32, 0u);
  }
}

// The real extract: every road way in the box is present as elements whose
// polylines pass within a metre of each of its nodes inside the box, and
// whose names the engine reads back as the way's.
TEST(Osm2CdtMonaco, EveryRoadWayIsPresentWithinAMetre) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (monaco.osm.pbf)";
  TempDir dir;
  const zgeo_osm::GeoBox box{7.40, 43.72, 7.44, 43.76};
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = dir.path("monaco.cdt");
  options.box = box;
  zgeo_osm::convert_osm(options);

  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(input);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, box);
  const zgeo_osm::TiledRoads roads = zgeo_osm::tile_road_network(net, extract);
  PackedGeoCoordinate low{~0u, ~0u}, high{0, 0};
  for (const auto& e : net.elements) {
    for (const auto& p : e.points) {
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  }
  const ReadDataset d = read_dataset(options.output, low, high);
  EXPECT_EQ(d.elements.size(), net.elements.size());

  // Elements by way.
  std::map<int64_t, std::vector<uint32_t>> by_way;
  for (uint32_t e = 0; e < net.elements.size(); ++e) by_way[net.elements[e].way_id].push_back(e);
  uint32_t ways_in_box = 0;
  for (const zgeo_osm::OsmWay& way : extract.ways) {
    bool inside = false;
    for (int64_t n : way.nodes) {
      const auto loc = extract.nodes.at(n);
      inside = inside || box.contains(loc.lon * 1e-7, loc.lat * 1e-7);
    }
    if (!inside || way.nodes.size() < 2) continue;
    ++ways_in_box;
    ASSERT_TRUE(by_way.count(way.id)) << "way " << way.id << " has no element";
    // Every node and every fifth of every segment inside the box lies on
    // one of the way's elements, those of segments that cross the border too.
    for (size_t k = 0; k + 1 < way.nodes.size(); ++k) {
      const auto a = extract.nodes.at(way.nodes[k]);
      const auto b = extract.nodes.at(way.nodes[k + 1]);
      for (int step = 0; step <= 5; ++step) {
        const double lon = (a.lon + (b.lon - a.lon) * step / 5.0) * 1e-7;
        const double lat = (a.lat + (b.lat - a.lat) * step / 5.0) * 1e-7;
        if (!box.contains(lon, lat)) continue;
        const PackedGeoCoordinate p = at(lat, lon, 0);
        double best = 1e30;
        for (uint32_t e : by_way[way.id]) {
          const zcore::ElementId id = roads.ids[e];
          auto it = d.elements.find({id.qnr, id.index_word});
          if (it != d.elements.end()) best = std::min(best, metres_to_polyline(p, it->second));
        }
        EXPECT_LT(best, 1.0) << "way " << way.id << " node " << way.nodes[k] << " step " << step;
      }
    }
  }
  EXPECT_GT(ways_in_box, 1000u);
  // Nothing lies outside the box (beyond the quantisation step).
  uint32_t cut = 0;
  for (const auto& [key, points] : d.elements) {
    for (const PackedGeoCoordinate& p : points) {
      double lon, lat;
      zgeo_osm::map_point_degrees(p, lon, lat);
      EXPECT_TRUE(zgeo_osm::GeoBox({box.west - 3e-6, box.south - 3e-6, box.east + 3e-6, box.north + 3e-6}).contains(lon, lat))
          << lon << " " << lat;
    }
  }
  for (const auto& e : net.elements) cut += e.first_node < 0 || e.last_node < 0;
  EXPECT_GT(cut, 10u);  // roads that leave the box are cut at its border

  // Through the engine: the geometry walk of every element and its street
  // name and route name.
  read_dataset(options.output, low, high, [&](zcore::GMapDataManager& manager) {
    expect_engine_walks(manager, d);
    zcore::GStreetInfoCache cache(&manager);
    uint32_t named = 0;
    for (uint32_t e = 0; e < net.elements.size(); ++e) {
      const zgeo_osm::RoadTags& road = extract.ways[net.elements[e].way_index].road;
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(roads.ids[e].index_word, roads.ids[e].qnr, info, zcore::kWantTexts), 0u);
      EXPECT_EQ(utf8(info.name), road.name) << "way " << net.elements[e].way_id;
      if (!road.ref.empty()) {
        EXPECT_TRUE(info.has_route) << "way " << net.elements[e].way_id;
      }
      named += !road.name.empty();
    }
    EXPECT_GT(named, 1000u);
  });
}

TEST(Osm2CdtMonaco, PointsOfInterestPerCategoryMatchTheTaggedNodesAndWays) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (monaco.osm.pbf)";
  TempDir dir;
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = dir.path("monaco.cdt");
  const zgeo_osm::ConvertSummary summary = zgeo_osm::convert_osm(options);

  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(input);
  std::map<uint32_t, uint32_t> tagged;
  std::vector<ReadPoi> expected;
  PackedGeoCoordinate low{~0u, ~0u}, high{0, 0};
  for (const zgeo_osm::OsmPoi& p : extract.pois) {
    ++tagged[p.category];
    const PackedGeoCoordinate at = zgeo_osm::map_point(p.location, 0);
    expected.push_back({p.category, p.name, at, p.phone});
    low = {std::min(low.x, at.x), std::min(low.y, at.y)};
    high = {std::max(high.x, at.x), std::max(high.y, at.y)};
  }
  EXPECT_EQ(summary.pois, tagged);
  EXPECT_GT(tagged[22], 50u);  // restaurants
  EXPECT_GT(tagged[38], 10u);  // hotels
  EXPECT_GT(tagged[23], 50u);  // shops

  for (const auto& [id, loc] : extract.nodes) {
    const PackedGeoCoordinate at = zgeo_osm::map_point(loc, 0);
    low = {std::min(low.x, at.x), std::min(low.y, at.y)};
    high = {std::max(high.x, at.x), std::max(high.y, at.y)};
  }
  std::vector<ReadPoi> got;
  read_dataset(options.output, low, high, [&](zcore::GMapDataManager& manager) {
    const uint32_t q0 = zcore::qnr_from_point(low, 14), q1 = zcore::qnr_from_point(high, 14);
    uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    zcore::qnr_split(q0, x0, y0);
    zcore::qnr_split(q1, x1, y1);
    for (uint32_t y = y0; y <= y1; ++y) {
      for (uint32_t x = x0; x <= x1; ++x) {
        for (ReadPoi& p : read_poi_package(manager, zcore::qnr_make(x, y, 14), 68)) got.push_back(std::move(p));
      }
    }
  });
  std::sort(expected.begin(), expected.end());
  std::sort(got.begin(), got.end());
  std::map<uint32_t, uint32_t> read;
  for (const ReadPoi& p : got) ++read[p.category];
  EXPECT_EQ(read, tagged);
  EXPECT_TRUE(got == expected);
}

// The three real extracts, each converted once for the suite and checked
// against its source: geometry and names of every element, the nearest-road
// search at nodes inside named streets, junction links and one-way
// directions for a fixed sample.
struct ConvertedExtract {
  TempDir dir;
  std::string output;
  zgeo_osm::OsmExtract extract;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;
  zgeo_osm::HouseNumberRanges numbers;
  zgeo_osm::ConvertSummary summary;
  PackedGeoCoordinate low{~0u, ~0u}, high{0, 0};
  ReadDataset d;
};

class Osm2CdtExtracts : public ::testing::TestWithParam<const char*> {
 protected:
  static void TearDownTestSuite() { s_converted.clear(); }

  // The converted extract, or null (the test then skips) when the shared
  // data is absent.
  static const ConvertedExtract* converted(const std::string& file) {
    auto it = s_converted.find(file);
    if (it != s_converted.end()) return it->second.get();
    const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + file;
    if (!std::filesystem::exists(input)) return nullptr;
    auto c = std::make_unique<ConvertedExtract>();
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = c->output = c->dir.path("extract.cdt");
    c->summary = zgeo_osm::convert_osm(options);
    c->extract = zgeo_osm::read_osm_file(input);
    c->net = zgeo_osm::build_road_network(c->extract, std::nullopt);
    c->roads = zgeo_osm::tile_road_network(c->net, c->extract);
    c->numbers = zgeo_osm::build_house_numbers(c->net, c->roads, c->extract, std::nullopt);
    EXPECT_EQ(c->summary.elements, c->net.elements.size());
    for (const auto& e : c->net.elements) {
      for (const auto& p : e.points) {
        c->low = {std::min(c->low.x, p.x), std::min(c->low.y, p.y)};
        c->high = {std::max(c->high.x, p.x), std::max(c->high.y, p.y)};
      }
    }
    c->d = read_dataset(c->output, c->low, c->high);
    std::printf("%s: %zu ways, %zu elements, %zu read back\n", file.c_str(), c->extract.ways.size(),
                c->net.elements.size(), c->d.elements.size());
    return (s_converted[file] = std::move(c)).get();
  }

  // A fixed sample of at most n of the items: evenly spaced over them.
  template <class T>
  static std::vector<T> sample(const std::vector<T>& all, size_t n) {
    if (all.size() <= n) return all;
    std::vector<T> out;
    for (size_t i = 0; i < n; ++i) out.push_back(all[i * all.size() / n]);
    return out;
  }

  static std::map<std::string, std::unique_ptr<ConvertedExtract>> s_converted;
};

std::map<std::string, std::unique_ptr<ConvertedExtract>> Osm2CdtExtracts::s_converted;

#define ZGEO_CONVERTED(c)                                                                        \
  const ConvertedExtract* c = converted(GetParam());                                             \
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << GetParam() << ")"

// Every road way is present as elements whose polylines pass within a metre
// of each of its nodes and whose names the engine reads back as the way's.
TEST_P(Osm2CdtExtracts, EveryRoadWayIsPresentWithinAMetreWithItsName) {
  ZGEO_CONVERTED(c);
  EXPECT_EQ(c->d.elements.size(), c->net.elements.size());
  std::map<int64_t, std::vector<uint32_t>> by_way;
  for (uint32_t e = 0; e < c->net.elements.size(); ++e) by_way[c->net.elements[e].way_id].push_back(e);
  uint32_t ways = 0, nodes = 0;
  for (const zgeo_osm::OsmWay& way : c->extract.ways) {
    if (way.nodes.size() < 2) continue;
    ++ways;
    ASSERT_TRUE(by_way.count(way.id)) << "way " << way.id << " has no element";
    for (int64_t n : way.nodes) {
      const PackedGeoCoordinate p = zgeo_osm::map_point(c->extract.nodes.at(n), 0);
      double best = 1e30;
      for (uint32_t e : by_way[way.id]) {
        auto it = c->d.elements.find({c->roads.ids[e].qnr, c->roads.ids[e].index_word});
        if (it != c->d.elements.end()) best = std::min(best, metres_to_polyline(p, it->second));
      }
      EXPECT_LT(best, 1.0) << "way " << way.id << " node " << n;
      ++nodes;
    }
  }
  EXPECT_GT(ways, 500u);
  uint32_t named = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    expect_engine_walks(manager, c->d);
    zcore::GStreetInfoCache cache(&manager);
    for (uint32_t e = 0; e < c->net.elements.size(); ++e) {
      const zgeo_osm::RoadTags& road = c->extract.ways[c->net.elements[e].way_index].road;
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(c->roads.ids[e].index_word, c->roads.ids[e].qnr, info, zcore::kWantTexts), 0u);
      EXPECT_EQ(utf8(info.name), road.name) << "way " << c->net.elements[e].way_id;
      if (!road.ref.empty()) {
        EXPECT_TRUE(info.has_route) << "way " << c->net.elements[e].way_id;
      }
      named += !road.name.empty();
    }
  });
  EXPECT_GT(named, 300u);
  std::printf("%s: %u ways, %u nodes within a metre, %u named elements\n", GetParam(), ways, nodes, named);
}

// At the position of a node inside a named street (used by no other way and
// not its end) the nearest road element is one of that street.
TEST_P(Osm2CdtExtracts, NearestRoadAtANodeOfANamedStreetIsThatStreet) {
  ZGEO_CONVERTED(c);
  std::map<int64_t, uint32_t> uses;
  for (const zgeo_osm::OsmWay& way : c->extract.ways) {
    for (int64_t n : way.nodes) ++uses[n];
  }
  struct Probe {
    int64_t node;
    uint32_t way_index;
  };
  std::vector<Probe> all;
  for (uint32_t w = 0; w < c->extract.ways.size(); ++w) {
    const zgeo_osm::OsmWay& way = c->extract.ways[w];
    if (way.road.name.empty() || way.road.ferry) continue;
    for (size_t i = 1; i + 1 < way.nodes.size(); ++i) {
      if (uses[way.nodes[i]] == 1) all.push_back({way.nodes[i], w});
    }
  }
  std::sort(all.begin(), all.end(), [](const Probe& a, const Probe& b) { return a.node < b.node; });
  const std::vector<Probe> probes = sample(all, 50);
  ASSERT_EQ(probes.size(), 50u);
  uint32_t passed = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (const Probe& p : probes) {
      const zgeo_osm::OsmWay& way = c->extract.ways[p.way_index];
      zcore::ElementId found;
      ASSERT_EQ(zcore::find_nearest_road_element(&manager, zgeo_osm::map_point(c->extract.nodes.at(p.node), 0), 0x1FF,
                                                 found, nullptr, nullptr),
                0u)
          << "node " << p.node;
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(found.index_word, found.qnr, info, zcore::kWantTexts), 0u);
      EXPECT_EQ(utf8(info.name), way.road.name) << "node " << p.node << " of way " << way.id;
      passed += utf8(info.name) == way.road.name;
    }
  });
  std::printf("%s: nearest road named right at %u of %zu nodes (of %zu candidates)\n", GetParam(), passed,
              probes.size(), all.size());
}

// The elements of the ways tagged tunnel=yes in the file (read here
// with libosmium, not through the builder) carry flag 0x10, and no others.
TEST_P(Osm2CdtExtracts, TunnelFlagOnTheElementsOfTunnelWaysOnly) {
  ZGEO_CONVERTED(c);
  const std::map<int64_t, std::string> tunnel =
      way_tag_values(std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + GetParam(), "tunnel");
  uint32_t tunnels = 0, checked = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetAttrReader attrs(&manager);
    for (uint32_t e = 0; e < c->net.elements.size(); ++e) {
      const zcore::ElementId id = c->roads.ids[e];
      zcore::GSegmentAttrPart a;
      ASSERT_EQ(attrs.load(id.qnr), 0u);
      ASSERT_EQ(attrs.find(id, a), 0u);
      auto it = tunnel.find(c->net.elements[e].way_id);
      const bool is_tunnel = it != tunnel.end() && it->second == "yes";
      EXPECT_EQ((a.flags & zcore::kAttrFlagTunnel) != 0, is_tunnel) << "way " << c->net.elements[e].way_id;
      tunnels += is_tunnel;
      ++checked;
    }
  });
  std::printf("%s: %u of %u elements in tunnels\n", GetParam(), tunnels, checked);
  if (std::string(GetParam()) == "monaco.osm.pbf") {
    EXPECT_GT(tunnels, 50u);
  }
}

// No element is longer than the longest storable length (Andorra has a way
// of 13.5 km), and each stores the nearest length to its polyline's.
TEST_P(Osm2CdtExtracts, EveryElementFitsItsStoredLength) {
  ZGEO_CONVERTED(c);
  double longest = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetAttrReader attrs(&manager);
    for (uint32_t e = 0; e < c->net.elements.size(); ++e) {
      const zcore::ElementId id = c->roads.ids[e];
      const auto& line = c->d.elements.at({id.qnr, id.index_word});
      double metres = 0;
      for (size_t i = 0; i + 1 < line.size(); ++i) metres += metres_between(line[i], line[i + 1]);
      longest = std::max(longest, metres);
      zcore::GSegmentAttrPart a;
      ASSERT_EQ(attrs.load(id.qnr), 0u);
      ASSERT_EQ(attrs.find(id, a), 0u);
      EXPECT_NEAR(a.length, metres, 25.5) << "way " << c->net.elements[e].way_id;
    }
  });
  EXPECT_LE(longest, 12775.0);
  std::printf("%s: longest element %.0f m\n", GetParam(), longest);
}

// At 1,000 random positions, each within 300 m of a point of a road of the
// classes asked (so that the nearest lies within the tiles searched), the
// nearest-road search gives a road as near as the nearest of every decoded
// polyline of those classes.
TEST_P(Osm2CdtExtracts, NearestRoadAgreesWithABruteForceSearch) {
  ZGEO_CONVERTED(c);
  std::mt19937 random(20261227);
  std::vector<std::pair<std::pair<uint32_t, uint32_t>, const std::vector<PackedGeoCoordinate>*>> lines;
  for (const auto& [key, line] : c->d.elements) lines.push_back({key, &line});
  auto distance_to = [](const std::vector<PackedGeoCoordinate>& line, const PackedGeoCoordinate& p) {
    std::vector<PackedGeoCoordinate> rel;
    for (const auto& q : line) rel.push_back({q.x - p.x, q.y - p.y});
    uint32_t best = 0x7FFFFFFF;
    zcore::nearest_on_relative_polyline(rel.data(), static_cast<uint32_t>(rel.size()), best, nullptr, nullptr);
    return best;
  };
  uint32_t agreed = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    for (int i = 0; i < 1000; ++i) {
      const uint32_t mask = i % 4 == 3 ? 0x1FFu & ~(0x7u << (random() % 7)) : 0x1FFu;
      const auto& [key, line] = lines[random() % lines.size()];
      const uint32_t cls = (key.second >> 24) - 53;
      if (cls > 8 || !(mask & 1u << cls)) {
        --i;
        continue;
      }
      const PackedGeoCoordinate& base = (*line)[random() % line->size()];
      // Up to about 300 m in each direction.
      const PackedGeoCoordinate p{base.x + static_cast<uint32_t>(static_cast<int32_t>(random() % 60001) - 30000),
                                  base.y + static_cast<uint32_t>(static_cast<int32_t>(random() % 60001) - 30000)};
      uint32_t best = 0x7FFFFFFF;
      for (const auto& [k, l] : lines) {
        const uint32_t c2 = (k.second >> 24) - 53;
        if (c2 <= 8 && (mask & 1u << c2)) best = std::min(best, distance_to(*l, p));
      }
      zcore::ElementId found;
      ASSERT_EQ(zcore::find_nearest_road_element(&manager, p, mask, found, nullptr, nullptr), 0u) << i;
      const uint32_t got = distance_to(c->d.elements.at({found.qnr, found.index_word}), p);
      EXPECT_EQ(got, best) << "position " << i << " at " << p.x << "," << p.y << " mask " << mask;
      agreed += got == best;
    }
  });
  std::printf("%s: the nearest road agrees with the brute-force search at %u of 1000 positions\n", GetParam(), agreed);
}

// The junction at each end of a sample of elements links exactly the other
// elements that start or end at that OSM node; a one-way element's
// direction follows its way's node order.
TEST_P(Osm2CdtExtracts, JunctionLinksAndOneWayDirections) {
  ZGEO_CONVERTED(c);
  const auto& elements = c->net.elements;
  std::map<int64_t, std::set<std::pair<uint32_t, uint8_t>>> touches;  // node -> (element, end)
  for (uint32_t e = 0; e < elements.size(); ++e) {
    touches[elements[e].first_node].insert({e, 0});
    touches[elements[e].last_node].insert({e, 1});
  }
  auto key = [](const zcore::ElementId& id) { return std::make_pair(id.qnr, id.index_word); };
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> by_id;
  for (uint32_t e = 0; e < elements.size(); ++e) by_id[key(c->roads.ids[e])] = e;

  std::vector<uint32_t> junction_elements, oneway_elements;
  for (uint32_t e = 0; e < elements.size(); ++e) {
    if (elements[e].first_node == elements[e].last_node) continue;  // a closed loop: both ends at one node
    if (touches[elements[e].first_node].size() > 1 || touches[elements[e].last_node].size() > 1) {
      junction_elements.push_back(e);
    }
    if (c->extract.ways[elements[e].way_index].road.oneway != 0) oneway_elements.push_back(e);
  }
  const std::vector<uint32_t> linked = sample(junction_elements, 100), oneway = sample(oneway_elements, 50);
  ASSERT_EQ(linked.size(), 100u);
  ASSERT_GE(oneway.size(), 20u);
  uint32_t links_ok = 0, oneway_ok = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    for (uint32_t e : linked) {
      const zcore::ElementId id = c->roads.ids[e];
      for (uint8_t end = 0; end < 2; ++end) {
        const int64_t node = end ? elements[e].last_node : elements[e].first_node;
        std::set<std::pair<uint32_t, uint8_t>> expected = touches[node];
        expected.erase({e, end});
        zcore::GSegIdMap links(&manager);
        const PackedGeoCoordinate at = end ? elements[e].points.back() : elements[e].points.front();
        ASSERT_EQ(links.load(zcore::qnr_from_point(at, 14), 69), 0u);
        zcore::GSegmentAttr attr;
        std::set<std::pair<uint32_t, uint8_t>> got;
        if (links.get_links(id, end, attr, false) == 0) {
          for (uint32_t i = 0; i < attr.link_count; ++i) {
            auto it = by_id.find(key(attr.links[i].segment));
            got.insert({it == by_id.end() ? ~0u : it->second, attr.links[i].end});
          }
        }
        EXPECT_EQ(got, expected) << "element " << e << " of way " << elements[e].way_id << " end " << int(end)
                                 << " node " << node;
        links_ok += got == expected;
      }
    }
    zcore::GStreetAttrReader attrs(&manager);
    for (uint32_t e : oneway) {
      const zcore::ElementId id = c->roads.ids[e];
      const zgeo_osm::OsmWay& way = c->extract.ways[elements[e].way_index];
      // The element runs in the way's node order: it starts at its first
      // node, which comes before its last one in the way.
      const auto first = std::find(way.nodes.begin(), way.nodes.end(), elements[e].first_node);
      const auto last = std::find(first, way.nodes.end(), elements[e].last_node);
      EXPECT_NE(last, way.nodes.end()) << "way " << way.id;
      const std::vector<PackedGeoCoordinate>& line = c->d.elements.at(key(id));
      EXPECT_LT(metres_between(line.front(), zgeo_osm::map_point(c->extract.nodes.at(elements[e].first_node), 0)), 1.0);
      EXPECT_LT(metres_between(line.back(), zgeo_osm::map_point(c->extract.nodes.at(elements[e].last_node), 0)), 1.0);
      ASSERT_EQ(attrs.load(id.qnr), 0u);
      zcore::GSegmentAttrPart a;
      ASSERT_EQ(attrs.find(id, a), 0u);
      // A one-way road closed to cars has direction code 0.
      const uint32_t want = way.road.no_cars ? 0u : way.road.oneway > 0 ? 1u : 2u;
      EXPECT_EQ(a.direction, want) << "way " << way.id;
      oneway_ok += a.direction == want;
    }
  });
  std::printf("%s: links right at %u of %zu element ends, direction right for %u of %zu one-way elements\n",
              GetParam(), links_ok, 2 * linked.size(), oneway_ok, oneway.size());
}

// Metres from p to a polyline on the plane tangent at p (east scaled by the
// cosine of p's latitude): the plain search the attachment is checked by.
double plane_metres_to_polyline(PackedGeoCoordinate p, const std::vector<PackedGeoCoordinate>& line) {
  double lon = 0, lat = 0;
  zgeo_osm::map_point_degrees(p, lon, lat);
  const double ky = 2 * M_PI * 6371000.0 / 4294967296.0, kx = ky * std::cos(lat * M_PI / 180.0);
  double best = 1e30;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const double ax = zcore::coordinate_delta(line[i].x, p.x) * kx, ay = zcore::coordinate_delta(line[i].y, p.y) * ky;
    const double bx = zcore::coordinate_delta(line[i + 1].x, p.x) * kx;
    const double by = zcore::coordinate_delta(line[i + 1].y, p.y) * ky;
    const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    const double t = len > 0 ? std::clamp(-(ax * dx + ay * dy) / len, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(ax + t * dx, ay + t * dy));
  }
  return best;
}

// Every address attaches to the nearest element of its street within 100 m
// (against a plain search over the read-back polylines), its number lies in
// that element's range on its side as the engine decodes it (of the side's
// parity in scheme 1) unless the builder left it out for the numbers of
// another element of its street, and most addresses whose street exists
// attach.
TEST_P(Osm2CdtExtracts, AddressesAttachToTheNearestStreetOfTheirNameWithinItsRange) {
  ZGEO_CONVERTED(c);
  std::map<std::string, std::vector<uint32_t>> by_name;
  for (uint32_t e = 0; e < c->net.elements.size(); ++e) {
    const std::string& name = c->extract.ways[c->net.elements[e].way_index].road.name;
    if (!name.empty()) by_name[name].push_back(e);
  }
  auto line_of = [&](uint32_t e) -> const std::vector<PackedGeoCoordinate>& {
    return c->d.elements.at({c->roads.ids[e].qnr, c->roads.ids[e].index_word});
  };
  uint32_t with_street = 0, attached = 0, in_range = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (uint32_t i = 0; i < c->extract.addresses.size(); ++i) {
      const zgeo_osm::OsmAddress& a = c->extract.addresses[i];
      const zgeo_osm::AddressPlacement& placed = c->numbers.placements[i];
      SCOPED_TRACE((a.way ? "way " : "node ") + std::to_string(a.id) + " " + a.street + " " + std::to_string(a.number));
      auto named = by_name.find(a.street);
      if (named == by_name.end()) {
        EXPECT_EQ(placed.element, zgeo_osm::kNoElement);
        continue;
      }
      ++with_street;
      const PackedGeoCoordinate p = zgeo_osm::map_point(a.location, 0);
      double nearest = 1e30;
      for (uint32_t e : named->second) nearest = std::min(nearest, plane_metres_to_polyline(p, line_of(e)));
      if (nearest > zgeo_osm::kAddressStreetMetres + 0.5) {
        EXPECT_EQ(placed.element, zgeo_osm::kNoElement);
      }
      if (placed.element == zgeo_osm::kNoElement) {
        EXPECT_GT(nearest, zgeo_osm::kAddressStreetMetres - 0.5);
        continue;
      }
      ++attached;
      EXPECT_EQ(c->extract.ways[c->net.elements[placed.element].way_index].road.name, a.street);
      EXPECT_LT(plane_metres_to_polyline(p, line_of(placed.element)), nearest + 0.05);
      EXPECT_GE(placed.fraction, 0.0);
      EXPECT_LE(placed.fraction, 1.0);

      const zcore::ElementId id = c->roads.ids[placed.element];
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(id.index_word, id.qnr, info, zcore::kWantHouseNumbers), 0u);
      const int64_t f = info.house_first[placed.side], d = info.house_second[placed.side];
      ASSERT_GE(f, 0) << "side " << placed.side << " has no numbers";
      const bool inside = a.number >= std::min(f, f + d) && a.number <= std::max(f, f + d) &&
                          (info.scheme != 1 || (a.number - f) % 2 == 0);
      // Outside only when the builder left it out for another element's numbers.
      EXPECT_EQ(inside, placed.in_range)
          << "scheme " << int(info.scheme) << " side " << placed.side << ": " << f << " + " << d;
      in_range += inside;
    }
  });
  EXPECT_EQ(attached, c->numbers.attached);
  EXPECT_EQ(c->summary.addresses_attached, c->numbers.attached);
  EXPECT_GE(attached, 0.95 * with_street);  // seen: 51 of 53, 709 of 722, 3 of 3
  EXPECT_EQ(attached - in_range, c->numbers.outside_ranges);
  EXPECT_EQ(c->summary.addresses_outside_ranges, c->numbers.outside_ranges);
  std::printf("%s: %u addresses (%zu usable), %u with a street of their name, %u attached, %u in range, "
              "%u elements with numbers\n",
              GetParam(), c->summary.addresses, c->extract.addresses.size(), with_street, attached, in_range,
              c->numbers.elements_with_numbers);
}

// Every car restriction over a node whose from and to ways each have one
// element there (the from one drivable towards the node) reads back through
// the engine as through paths from the from element: "no_*" leaves the to
// element out and keeps some other, "only_*" leads to the to element alone.
TEST_P(Osm2CdtExtracts, TurnRestrictionsReadBackAsThroughPaths) {
  ZGEO_CONVERTED(c);
  const auto& elements = c->net.elements;
  std::map<int64_t, std::vector<std::pair<uint32_t, uint8_t>>> touches;  // node -> (element, end)
  for (uint32_t e = 0; e < elements.size(); ++e) {
    touches[elements[e].first_node].push_back({e, 0});
    touches[elements[e].last_node].push_back({e, 1});
  }
  uint32_t checked = 0;
  with_dataset(c->output, [&](zcore::GMapDataManager& manager) {
    for (const zgeo_osm::OsmRestriction& r : c->extract.restrictions) {
      const bool no = r.value.rfind("no_", 0) == 0, only = r.value.rfind("only_", 0) == 0;
      if (!(no || only) || r.value == "no_u_turn" || r.value == "no_entry" || r.value == "no_exit") continue;
      if (r.from.size() != 1 || r.to.size() != 1 || r.via_nodes.size() != 1 || !r.via_ways.empty()) continue;
      if (r.from[0] == r.to[0]) continue;
      std::vector<std::pair<uint32_t, uint8_t>> from, to;
      for (const auto& t : touches[r.via_nodes[0]]) {
        const zgeo_osm::RoadTags& road = c->extract.ways[elements[t.first].way_index].road;
        if (elements[t.first].way_id == r.from[0] && (t.second ? road.oneway >= 0 : road.oneway <= 0)) from.push_back(t);
        if (elements[t.first].way_id == r.to[0]) to.push_back(t);
      }
      if (from.size() != 1 || to.size() != 1) continue;
      const zcore::ElementId a = c->roads.ids[from[0].first], b = c->roads.ids[to[0].first];
      const std::vector<PackedGeoCoordinate>& points = elements[from[0].first].points;
      zcore::GSegIdMap links(&manager);
      ASSERT_EQ(links.load(zcore::qnr_from_point(from[0].second ? points.back() : points.front(), 14), 69), 0u);
      zcore::GSegmentAttr attr;
      ASSERT_EQ(links.get_links(a, from[0].second, attr, true), 0u) << "relation " << r.id;
      std::set<std::pair<uint32_t, uint32_t>> targets;  // (qnr, index word)
      for (uint32_t i = 0; i < attr.path_count; ++i) {
        const zcore::ThroughPath& path = attr.paths[i];
        if (path.count >= 2 && path.entries[0].segment == a) {
          targets.insert({path.entries[path.count - 1].segment.qnr, path.entries[path.count - 1].segment.index_word});
        }
      }
      const std::pair<uint32_t, uint32_t> target{b.qnr, b.index_word};
      if (no) {
        EXPECT_FALSE(targets.empty()) << "relation " << r.id << " " << r.value;
        EXPECT_EQ(targets.count(target), 0u) << "relation " << r.id << " " << r.value;
      } else {
        EXPECT_EQ(targets, (std::set<std::pair<uint32_t, uint32_t>>{target})) << "relation " << r.id << " " << r.value;
      }
      ++checked;
    }
  });
  std::printf("%s: %u turn restrictions checked\n", GetParam(), checked);
  if (std::string(GetParam()) != "andorra.osm.pbf") {
    EXPECT_GE(checked, 10u);
  }
}

INSTANTIATE_TEST_SUITE_P(RealData, Osm2CdtExtracts,
                         ::testing::Values("monaco.osm.pbf", "north-bayreuth.osm.gz", "andorra.osm.pbf"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace zgeo_test
