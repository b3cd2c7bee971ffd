// The builder's packages for the road labels, read back with the engine's
// decoders: street information of the coarse views (35 with names and
// route names, 15 with route names) and the motorway exits (71), on a
// fixture extract and on Monaco.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/geometry/QnrTile.h"
#include "mapdata/exits/ExitDecoder5.h"
#include "mapdata/exits/FindExitInfo.h"
#include "mapdata/names/GStreetInfoDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/RoadNetwork.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

// A motorway in two ways meeting at junction 2 (exit 12 "Nice-Est"), where
// a link with two signposted destinations leaves; a named primary road
// with a route name, an unnamed one with none, and a trunk road.
const char* kLabelsFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.730' lon='7.400'/>
  <node id='2' lat='43.731' lon='7.420'>
    <tag k='highway' v='motorway_junction'/><tag k='ref' v='12'/><tag k='name' v='Nice-Est'/></node>
  <node id='3' lat='43.732' lon='7.440'/>
  <node id='4' lat='43.728' lon='7.425'/>
  <node id='5' lat='43.735' lon='7.400'/>
  <node id='6' lat='43.736' lon='7.430'/>
  <node id='7' lat='43.738' lon='7.400'/>
  <node id='8' lat='43.739' lon='7.430'/>
  <node id='9' lat='43.741' lon='7.400'/>
  <node id='10' lat='43.742' lon='7.430'/>
  <node id='11' lat='43.733' lon='7.450'>
    <tag k='highway' v='motorway_junction'/><tag k='ref' v='13'/></node>
  <way id='1'><nd ref='1'/><nd ref='2'/><tag k='highway' v='motorway'/><tag k='ref' v='A 8;E 80'/></way>
  <way id='2'><nd ref='2'/><nd ref='3'/><nd ref='11'/><tag k='highway' v='motorway'/><tag k='ref' v='A 8;E 80'/></way>
  <way id='3'><nd ref='2'/><nd ref='4'/><tag k='highway' v='motorway_link'/><tag k='oneway' v='yes'/>
    <tag k='destination' v='Nice;Monaco'/><tag k='destination:ref' v='A 8'/></way>
  <way id='4'><nd ref='5'/><nd ref='6'/><tag k='highway' v='primary'/><tag k='name' v='Avenue de France'/>
    <tag k='ref' v='D 6007'/></way>
  <way id='5'><nd ref='7'/><nd ref='8'/><tag k='highway' v='primary'/></way>
  <way id='6'><nd ref='9'/><nd ref='10'/><tag k='highway' v='trunk'/><tag k='ref' v='N 7'/><tag k='name' v='Corniche'/></way>
</osm>
)";

PackedGeoCoordinate at(double lat, double lon) {
  return zgeo_osm::map_point({static_cast<int32_t>(std::lround(lon * 1e7)), static_cast<int32_t>(std::lround(lat * 1e7))});
}

uint32_t qnr_at(PackedGeoCoordinate p, uint32_t level) {
  zcore::QnrTile tile;
  tile.set_coordinate(p, level);
  return tile.qnr();
}

struct InfoRecord {
  std::string name, route;
};

// Every record of a street-information package, by segment.
std::map<std::pair<uint32_t, uint32_t>, InfoRecord> read_street_info(zcore::GMapDataManager& m, uint32_t qnr,
                                                                     uint32_t package) {
  std::map<std::pair<uint32_t, uint32_t>, InfoRecord> out;
  zcore::GCachedDecoder* d = m.acquire_decoder(qnr, package);
  auto* decoder = dynamic_cast<zcore::GStreetInfoDecoder*>(d);
  EXPECT_NE(decoder, nullptr) << package << " at " << std::hex << qnr;
  for (uint32_t i = 0; decoder && i < decoder->segment_count(); ++i) {
    zcore::StreetInfo info;
    EXPECT_EQ(decoder->get_info(i, info, zcore::kWantTexts), 0u);
    out[{info.segment.qnr, info.segment.index_word}] = {utf8(info.name), utf8(info.route_name)};
  }
  if (d) d->remove_reference();
  return out;
}

// Each element's first and last map point, by id, from the level-14 road
// packages around the points.
using Ends = std::map<std::pair<uint32_t, uint32_t>, std::pair<PackedGeoCoordinate, PackedGeoCoordinate>>;
Ends element_ends(const std::string& path, PackedGeoCoordinate low, PackedGeoCoordinate high) {
  Ends out;
  const ReadDataset d = read_dataset(path, low, high);
  for (const auto& [id, points] : d.elements) out[id] = {points.front(), points.back()};
  return out;
}

class Osm2CdtRoadLabels : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(Osm2CdtRoadLabels, CoarseStreetInformationAndExitsReadBack) {
  std::ofstream(dir.path("in.osm"), std::ios::binary) << kLabelsFixture;
  zgeo_osm::ConvertOptions options;
  options.input = dir.path("in.osm");
  options.output = dir.path("out.cdt");
  zgeo_osm::convert_osm(options);
  const Ends ends = element_ends(options.output, at(43.727, 7.399), at(43.743, 7.451));
  with_dataset(options.output, [&](zcore::GMapDataManager& m) {
    EXPECT_EQ(m.package_level(35, false), 12u);
    EXPECT_EQ(m.package_level(15, false), 10u);
    EXPECT_EQ(m.package_level(71, false), 14u);
    // Package 35: every motorway, trunk and primary element, with its name
    // and route names.
    const auto coarse = read_street_info(m, qnr_at(at(43.735, 7.420), 12), 35);
    std::multiset<std::string> names, routes;
    for (const auto& [id, r] : coarse) names.insert(r.name), routes.insert(r.route);
    EXPECT_EQ(names.count("Avenue de France"), 1u);
    EXPECT_EQ(names.count("Corniche"), 1u);
    EXPECT_EQ(routes.count("D 6007"), 1u);
    EXPECT_EQ(routes.count("N 7"), 1u);
    EXPECT_EQ(routes.count("A 8/E 80"), 2u);
    EXPECT_EQ(coarse.size(), 6u);  // two motorway elements, the link, two primaries, the trunk
    // Package 15: the primary roads with route names only, no names.
    const auto primaries = read_street_info(m, qnr_at(at(43.735, 7.420), 10), 15);
    ASSERT_EQ(primaries.size(), 1u);
    EXPECT_EQ(primaries.begin()->second.route, "D 6007");
    EXPECT_EQ(primaries.begin()->second.name, "");

    // Package 71: one record for junction 2; junction 11 has no link.
    std::vector<const zcore::GExitInfo*> records;
    zcore::GCachedDecoder* d = nullptr;
    for (const auto& [id, e] : ends) {
      (void)e;
      d = m.acquire_decoder(id.first, 71);
      if (d) break;
    }
    ASSERT_NE(d, nullptr);
    auto* exits = dynamic_cast<zcore::ExitDecoder5*>(d);
    ASSERT_NE(exits, nullptr);
    ASSERT_EQ(exits->record_count(), 1u);
    const zcore::GExitInfo& r = *exits->record(0);
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(utf8(r.first_text), "12");
    EXPECT_EQ(utf8(r.second_text), "Nice-Est");
    ASSERT_EQ(r.entries.size(), 4u);
    const std::pair<const char*, uint8_t> entries[] = {{"Nice", 2}, {"A 8", 3}, {"Monaco", 2}, {"", 3}};
    for (size_t k = 0; k < 4; ++k) {
      EXPECT_EQ(utf8(r.entries[k].text), entries[k].first) << k;
      EXPECT_EQ(r.entries[k].type, entries[k].second) << k;
    }
    // The first id ends at the junction, the second starts there.
    ASSERT_EQ(r.ids.size(), 2u);
    const PackedGeoCoordinate junction = at(43.731, 7.420);
    EXPECT_TRUE(ends.at({r.ids[0].qnr, r.ids[0].index_word}).second == junction);
    EXPECT_TRUE(ends.at({r.ids[1].qnr, r.ids[1].index_word}).first == junction);
    const zcore::ElementId route[] = {r.ids[0], r.ids[1]};
    std::unique_ptr<zcore::GExitInfo> found(zcore::find_exit_info(&m, route, 2, 0, 1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(utf8(found->first_text), "12");
    d->remove_reference();
  });
}

TEST_F(Osm2CdtRoadLabels, MonacoExitsOfTheA8) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR;
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = dir.path("monaco.cdt");
  zgeo_osm::convert_osm(options);
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(input);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, {});
  PackedGeoCoordinate low, high;
  network_box(net, &low, &high);
  const Ends ends = element_ends(options.output, low, high);
  std::set<uint32_t> qnodes;
  for (const auto& [id, e] : ends) qnodes.insert(id.first);
  with_dataset(options.output, [&](zcore::GMapDataManager& m) {
    std::set<std::string> refs;
    for (uint32_t q : qnodes) {
      zcore::GCachedDecoder* d = m.acquire_decoder(q, 71);
      auto* exits = dynamic_cast<zcore::ExitDecoder5*>(d);
      for (uint32_t i = 0; exits && i < exits->record_count(); ++i) {
        const zcore::GExitInfo& r = *exits->record(i);
        const std::string ref = utf8(r.first_text);
        refs.insert(ref);
        ASSERT_EQ(r.ids.size(), 2u) << ref;
        EXPECT_EQ(r.ids[0].qnr, q) << ref;
        // Both on the motorway network; the motorway element ends where the
        // link starts.
        EXPECT_EQ(r.ids[0].index_word >> 24, 53u) << ref;
        EXPECT_EQ(r.ids[1].index_word >> 24, 53u) << ref;
        ASSERT_TRUE(ends.count({r.ids[0].qnr, r.ids[0].index_word})) << ref;
        ASSERT_TRUE(ends.count({r.ids[1].qnr, r.ids[1].index_word})) << ref;
        EXPECT_TRUE(ends.at({r.ids[0].qnr, r.ids[0].index_word}).second ==
                    ends.at({r.ids[1].qnr, r.ids[1].index_word}).first)
            << ref;
        const zcore::ElementId route[] = {r.ids[0], r.ids[1]};
        std::unique_ptr<zcore::GExitInfo> found(zcore::find_exit_info(&m, route, 2, 0, 1));
        ASSERT_NE(found, nullptr) << ref;
        EXPECT_EQ(utf8(found->first_text), ref);
      }
      if (d) d->remove_reference();
    }
    EXPECT_EQ(refs, (std::set<std::string>{"56", "57", "58"}));
  });
}

}  // namespace
}  // namespace zgeo_test
