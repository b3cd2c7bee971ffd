// The builder's coarse road views and railways, read back through the
// engine's decoders: packages at their documented levels, classes and
// level-14 ids, highway names, rails, and polylines simplified within half
// a pixel at the finest zoom of their layer.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/decoders/GHighwaySegmentDecoder.h"
#include "mapdata/decoders/GSegmentDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "osm2cdt/CoarseViews.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/OsmReader.h"
#include "support/TempDir.h"
#include "tools/DatasetReadBack.h"
#include "tools/OsmPoint.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

// A motorway with two route names, a trunk road, a winding primary road
// with a tunnel, a residential street, and railways: rail, light rail, an
// abandoned line (left out) and a subway whose middle node the file lacks.
const char* kCoarseFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.730' lon='7.400'/>
  <node id='2' lat='43.731' lon='7.420'/>
  <node id='3' lat='43.732' lon='7.440'/>
  <node id='4' lat='43.740' lon='7.400'/>
  <node id='5' lat='43.741' lon='7.430'/>
  <node id='10' lat='43.7350' lon='7.4000'/>
  <node id='11' lat='43.73504' lon='7.4020'/>
  <node id='12' lat='43.73497' lon='7.4040'/>
  <node id='13' lat='43.7355' lon='7.4060'/>
  <node id='14' lat='43.7351' lon='7.4080'/>
  <node id='15' lat='43.7360' lon='7.4100'/>
  <node id='16' lat='43.7352' lon='7.4120'/>
  <node id='17' lat='43.7380' lon='7.4150'/>
  <node id='20' lat='43.745' lon='7.400'/>
  <node id='21' lat='43.746' lon='7.410'/>
  <node id='30' lat='43.720' lon='7.400'/>
  <node id='31' lat='43.725' lon='7.430'/>
  <node id='32' lat='43.721' lon='7.400'/>
  <node id='33' lat='43.726' lon='7.430'/>
  <node id='34' lat='43.760' lon='7.400'/>
  <node id='35' lat='43.761' lon='7.401'/>
  <way id='1'><nd ref='1'/><nd ref='2'/><nd ref='3'/><tag k='highway' v='motorway'/><tag k='ref' v='A8;E80'/>
    <tag k='toll' v='yes'/></way>
  <way id='2'><nd ref='4'/><nd ref='5'/><tag k='highway' v='trunk'/><tag k='ref' v='N7'/></way>
  <way id='3'><nd ref='10'/><nd ref='11'/><nd ref='12'/><nd ref='13'/><nd ref='14'/><nd ref='15'/><nd ref='16'/>
    <nd ref='17'/><tag k='highway' v='primary'/><tag k='tunnel' v='yes'/></way>
  <way id='4'><nd ref='20'/><nd ref='21'/><tag k='highway' v='residential'/></way>
  <way id='5'><nd ref='30'/><nd ref='31'/><tag k='railway' v='rail'/></way>
  <way id='6'><nd ref='32'/><nd ref='33'/><tag k='railway' v='light_rail'/></way>
  <way id='7'><nd ref='34'/><nd ref='35'/><tag k='railway' v='abandoned'/></way>
  <node id='40' lat='43.7235' lon='7.4000'/>
  <node id='42' lat='43.7235' lon='7.4300'/>
  <way id='8'><nd ref='40'/><nd ref='41'/><nd ref='42'/><tag k='railway' v='subway'/></way>
</osm>
)";

class Osm2CdtCoarse : public ::testing::Test {
 protected:
  std::string convert_fixture() {
    std::ofstream(dir.path("in.osm"), std::ios::binary) << kCoarseFixture;
    zgeo_osm::ConvertOptions options;
    options.input = dir.path("in.osm");
    options.output = dir.path("out.cdt");
    summary = zgeo_osm::convert_osm(options);
    return options.output;
  }
  TempDir dir;
  zgeo_osm::ConvertSummary summary;
};

TEST_F(Osm2CdtCoarse, PackagesAtTheirLevelsWithClassesIdsNamesAndRails) {
  const std::string path = convert_fixture();
  const std::vector<PackedGeoCoordinate> motorway = {at(43.730, 7.400), at(43.731, 7.420), at(43.732, 7.440)};
  const std::vector<PackedGeoCoordinate> trunk = {at(43.740, 7.400), at(43.741, 7.430)};
  const std::vector<PackedGeoCoordinate> primary = {at(43.7350, 7.4000), at(43.7380, 7.4150)};
  with_dataset(path, [&](zcore::GMapDataManager& m) {
    const std::map<uint32_t, uint32_t> levels = {{41, 12}, {42, 12}, {81, 11}, {19, 10}, {8, 7}, {20, 10}, {80, 9}, {50, 13}};
    for (const auto& [package, level] : levels) EXPECT_EQ(m.package_level(package, false), level) << package;

    // The coarse views carry the level-14 ids of their class's elements.
    for (const auto& [package, level14] : std::map<uint32_t, uint32_t>{{41, 53}, {42, 54}, {81, 55}}) {
      const std::vector<CoarseItem> items = read_coarse(m, package, package == 41 ? motorway : package == 42 ? trunk : primary);
      ASSERT_FALSE(items.empty()) << package;
      for (const CoarseItem& item : items) {
        EXPECT_EQ(item.id.package(), level14) << package;
        EXPECT_EQ(zcore::qnr_level(item.id.qnr), 14u) << package;
        EXPECT_EQ(read_segment_package(m, item.id.qnr, level14).empty(), false) << package;
      }
    }
    // Highway packages: the first route name, no ids.
    for (uint32_t package : {19u, 8u}) {
      const std::vector<CoarseItem> items = read_coarse(m, package, motorway);
      ASSERT_FALSE(items.empty()) << package;
      for (const CoarseItem& item : items) {
        EXPECT_EQ(item.name, u"A8") << package;
        EXPECT_TRUE(item.id.is_none());
      }
    }
    for (uint32_t package : {20u, 80u}) {
      const std::vector<CoarseItem> items = read_coarse(m, package, trunk);
      ASSERT_FALSE(items.empty()) << package;
      EXPECT_EQ(items[0].name, u"N7");
    }
    // Rail and light rail, not the abandoned line.
    // (the rail lines cross level-13 borders, so each is cut into parts)
    const std::vector<CoarseItem> rail = read_coarse(m, 50, {at(43.720, 7.400), at(43.727, 7.430), at(43.760, 7.400)});
    EXPECT_GE(rail.size(), 2u);
    std::set<uint32_t> starts;
    for (const CoarseItem& item : rail) {
      EXPECT_TRUE(item.id.is_none());
      for (const PackedGeoCoordinate& p : item.points) EXPECT_LT(p.y, at(43.75, 7.4).y);  // not the abandoned line
      if (item.points.front().x == at(43.720, 7.400).x) starts.insert(item.points.front().y);
    }
    EXPECT_EQ(starts.size(), 2u);  // rail and light rail
    // The subway's two present nodes are no line: nothing bridges the gap.
    for (const CoarseItem& item : rail) {
      for (const PackedGeoCoordinate& p : item.points) EXPECT_NE(p.y, at(43.7235, 7.4).y);
    }
    // Every point of the winding primary road within half a pixel at zoom 11.
    const std::vector<CoarseItem> coarse = read_coarse(m, 81, primary);
    const std::vector<std::pair<double, double>> nodes = {{43.7350, 7.4000}, {43.73504, 7.4020}, {43.73497, 7.4040},
                                                          {43.7355, 7.4060}, {43.7351, 7.4080}, {43.7360, 7.4100},
                                                          {43.7352, 7.4120}, {43.7380, 7.4150}};
    size_t coarse_points = 0;
    for (const CoarseItem& item : coarse) coarse_points += item.points.size();
    EXPECT_LT(coarse_points, nodes.size());  // simplified
    for (const auto& [lat, lon] : nodes) EXPECT_LE(units_to_polylines(at(lat, lon), coarse), zgeo_osm::half_pixel_units(11));
  });
  // The summary names each package written.
  std::ostringstream printed;
  zgeo_osm::print_summary(printed, summary);
  EXPECT_NE(printed.str().find("package 41 (level 12): 1 items in "), std::string::npos) << printed.str();
  EXPECT_NE(printed.str().find("package 50 (level 13): "), std::string::npos) << printed.str();
  EXPECT_NE(printed.str().find("package 53 (level 14): "), std::string::npos) << printed.str();
}

// Every motorway, trunk and primary way of Monaco lies within half a pixel,
// at the finest zoom of each coarse layer, of that layer's polylines.
TEST_F(Osm2CdtCoarse, MonacoMajorRoadsWithinHalfAPixelOfTheirCoarseViews) {
  const std::string input = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(input)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (monaco.osm.pbf)";
  zgeo_osm::ConvertOptions options;
  options.input = input;
  options.output = dir.path("monaco.cdt");
  zgeo_osm::convert_osm(options);
  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(input);
  // The way points of each class 0 to 2.
  std::vector<PackedGeoCoordinate> by_class[3];
  for (const zgeo_osm::OsmWay& way : extract.ways) {
    if (way.road.road_class > 2 || way.road.ferry) continue;
    for (int64_t node : way.nodes) {
      const auto it = extract.nodes.find(node);
      if (it != extract.nodes.end()) by_class[way.road.road_class].push_back(zgeo_osm::map_point(it->second));
    }
  }
  ASSERT_FALSE(by_class[2].empty());
  with_dataset(options.output, [&](zcore::GMapDataManager& m) {
    for (const zgeo_osm::CoarsePackageLevel& pkg : zgeo_osm::kCoarsePackages) {
      if (pkg.road_class < 0 || by_class[pkg.road_class].empty()) continue;
      const std::vector<CoarseItem> items = read_coarse(m, pkg.package, by_class[pkg.road_class]);
      ASSERT_FALSE(items.empty()) << pkg.package;
      uint32_t far = 0;
      for (const PackedGeoCoordinate& p : by_class[pkg.road_class]) {
        far += units_to_polylines(p, items) > zgeo_osm::half_pixel_units(pkg.finest_zoom);
      }
      EXPECT_EQ(far, 0u) << "package " << pkg.package << ": of " << by_class[pkg.road_class].size() << " points";
    }
  });
}

TEST(OsmCoarseViews, SimplifyKeepsEveryPointWithinTheTolerance) {
  std::vector<PackedGeoCoordinate> line;
  for (uint32_t i = 0; i <= 100; ++i) {
    line.push_back({1000000 + i * 1000, 5000000 + static_cast<uint32_t>(std::lround(800 * std::sin(i / 7.0)))});
  }
  for (double tolerance : {50.0, 300.0, 2000.0}) {
    const std::vector<PackedGeoCoordinate> kept = zgeo_osm::simplify_polyline(line, tolerance);
    EXPECT_EQ(kept.front(), line.front());
    EXPECT_EQ(kept.back(), line.back());
    std::vector<CoarseItem> as_items = {{{}, u"", kept}};
    for (const PackedGeoCoordinate& p : line) EXPECT_LE(units_to_polylines(p, as_items), tolerance) << tolerance;
    if (tolerance >= 2000) {
      EXPECT_EQ(kept.size(), 2u);
    }
  }
  EXPECT_LT(zgeo_osm::simplify_polyline(line, 300).size(), zgeo_osm::simplify_polyline(line, 50).size());
}

}  // namespace
}  // namespace zgeo_test
