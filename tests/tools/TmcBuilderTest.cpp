// The builder's TMC tables from OpenStreetMap TMC tags, resolved back by
// the engine: a small written extract, then the real extracts north of
// Bayreuth (the A 9) and at Berlin's Großer Stern (skipped without the
// shared data), and the zgeo-tmc tool over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/PolylineGeometry.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"
#include "osm2cdt/TmcPackages.h"
#include "support/TempDir.h"
#include "tmc/TmcQuery.h"

namespace zgeo_test {
namespace {

using zcore::ElementId;
using zcore::PackedGeoCoordinate;

constexpr uint32_t kAnyCountry = 0xFF;
constexpr uint32_t kNegative = 1;

// A motorway 1-2-3-4 with a link 2-5, TMC nodes 2 (location 100, positive,
// next 101), 3 (101, both, prev 100) and 5 (100 again, negative); node 6
// (on no road) and node 7 (another country's table) are left out.
const char* kTmcFixture = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='49.980' lon='11.600'/>
  <node id='2' lat='49.985' lon='11.601'>
    <tag k='TMC:cid_58:tabcd_1:LocationCode' v='100'/><tag k='TMC:cid_58:tabcd_1:NextLocationCode' v='101'/>
    <tag k='TMC:cid_58:tabcd_1:Direction' v='positive'/></node>
  <node id='3' lat='49.990' lon='11.602'>
    <tag k='TMC:cid_58:tabcd_1:LocationCode' v='101'/><tag k='TMC:cid_58:tabcd_1:PrevLocationCode' v='100'/></node>
  <node id='4' lat='49.995' lon='11.603'/>
  <node id='5' lat='49.9852' lon='11.6012'>
    <tag k='TMC:cid_58:tabcd_1:LocationCode' v='100'/><tag k='TMC:cid_58:tabcd_1:Direction' v='negative'/></node>
  <node id='6' lat='49.970' lon='11.650'><tag k='TMC:cid_58:tabcd_1:LocationCode' v='102'/></node>
  <node id='7' lat='49.995' lon='11.603'><tag k='TMC:cid_40:tabcd_1:LocationCode' v='7'/></node>
  <way id='10'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='4'/>
    <tag k='highway' v='motorway'/><tag k='ref' v='A 9'/></way>
  <way id='11'><nd ref='2'/><nd ref='5'/><tag k='highway' v='motorway_link'/></way>
</osm>
)";

// A converted extract with what the tests look up in it.
struct TmcExtract {
  TempDir dir;
  std::string output;
  zgeo_osm::ConvertSummary summary;
  zgeo_osm::OsmExtract extract;
  zgeo_osm::RoadNetwork net;
  zgeo_osm::TiledRoads roads;

  explicit TmcExtract(const std::string& input) {
    zgeo_osm::ConvertOptions options;
    options.input = input;
    options.output = output = dir.path("extract.cdt");
    summary = zgeo_osm::convert_osm(options);
    extract = zgeo_osm::read_osm_file(input);
    net = zgeo_osm::build_road_network(extract, std::nullopt);
    roads = zgeo_osm::tile_road_network(net, extract);
  }

  // The points of the nodes of a location whose direction is `direction`
  // (0 positive, 1 negative) or both.
  std::vector<PackedGeoCoordinate> nodes_of(uint32_t location, uint32_t direction) const {
    std::vector<PackedGeoCoordinate> out;
    for (const zgeo_osm::OsmTmcPoint& t : extract.tmc) {
      if (t.location != location) continue;
      const bool fits = t.direction == zgeo_osm::OsmTmcPoint::kBoth ||
                        t.direction == (direction == kNegative ? zgeo_osm::OsmTmcPoint::kNegative
                                                               : zgeo_osm::OsmTmcPoint::kPositive);
      if (fits) out.push_back(zgeo_osm::map_point(extract.nodes.at(t.node)));
    }
    return out;
  }
  const std::vector<PackedGeoCoordinate>* points_of(const ElementId& id) const {
    for (size_t i = 0; i < roads.ids.size(); ++i)
      if (roads.ids[i] == id) return &net.elements[i].points;
    return nullptr;
  }
  zgeo_tmc::TmcResolution resolve(uint32_t country, uint32_t location, uint32_t direction, uint32_t extent,
                                  bool expect_resolved = true) const {
    zgeo_tmc::TmcResolution r;
    std::ostringstream err;
    EXPECT_EQ(zgeo_tmc::resolve_tmc_location(output, country, 1, location, direction, extent, r, err),
              expect_resolved)
        << err.str();
    return r;
  }
  // Every resolved element holds one of the points.
  void expect_elements_at(const zgeo_tmc::TmcResolution& r, const std::vector<PackedGeoCoordinate>& at) const {
    ASSERT_FALSE(r.elements.empty());
    ASSERT_FALSE(at.empty());
    for (const ElementId& id : r.elements) {
      const auto* points = points_of(id);
      ASSERT_NE(points, nullptr);
      const bool holds = std::any_of(at.begin(), at.end(), [&](const PackedGeoCoordinate& p) {
        return std::find(points->begin(), points->end(), p) != points->end();
      });
      EXPECT_TRUE(holds) << std::hex << id.qnr << ":" << id.index_word;
    }
  }
};

uint32_t metres_to_polyline(const std::vector<PackedGeoCoordinate>& line, const PackedGeoCoordinate& p) {
  uint32_t best = 0xFFFFFFFFu;
  for (size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, zcore::distance_m(p, zcore::nearest_point_on_segment(p, line[i], line[i + 1])));
  if (line.size() == 1) best = zcore::distance_m(p, line[0]);
  return best;
}

std::string shared(const std::string& file) { return std::string(ZGEO_SHARED_DATA_DIR) + "/osm/" + file; }

// Converted once per extract for the whole suite.
const TmcExtract* converted(const std::string& file) {
  static std::map<std::string, std::unique_ptr<TmcExtract>> done;
  auto it = done.find(file);
  if (it != done.end()) return it->second.get();
  if (!std::filesystem::exists(shared(file))) return nullptr;
  return (done[file] = std::make_unique<TmcExtract>(shared(file))).get();
}

}  // namespace

TEST(TmcBuilderTest, WritesTablesFromTmcTagsThatResolveBack) {
  TempDir dir;
  const std::string input = dir.path("tmc.osm");
  std::ofstream(input, std::ios::binary) << kTmcFixture;
  const TmcExtract c(input);
  EXPECT_EQ(c.summary.tmc_locations, 2u);  // 100 (two nodes, one record) and 101
  EXPECT_EQ(c.summary.dropped.at("TMC location: node on no written road element"), 1u);
  EXPECT_EQ(c.summary.dropped.at("TMC location: location table of country id 40"), 1u);
  std::ostringstream printed;
  zgeo_osm::print_summary(printed, c.summary);
  EXPECT_NE(printed.str().find("TMC locations written: 2"), std::string::npos);

  // Positive: the motorway elements at node 2, then those at node 3.
  const zgeo_tmc::TmcResolution pos = c.resolve(13, 100, 0, 2);
  c.expect_elements_at(pos, {c.nodes_of(100, 0)[0], c.nodes_of(101, 0)[0]});
  EXPECT_EQ(pos.elements.size(), 3u);  // 1-2, 2-3 (both at node 2 and 3), 2-5 at node 2
  EXPECT_NE(std::find(pos.names.begin(), pos.names.end(), "A 9"), pos.names.end());
  // Negative: the elements at node 5 only, the link; 100 has no negative neighbour.
  const zgeo_tmc::TmcResolution neg = c.resolve(kAnyCountry, 100, kNegative, 3);
  c.expect_elements_at(neg, c.nodes_of(100, kNegative));
  EXPECT_EQ(neg.elements.size(), 1u);
  // Not in the tables: exit status 1.
  std::ostringstream out, err;
  EXPECT_EQ(zgeo_tmc::run_tmc_tool({c.output, "13", "1", "102", "0", "1"}, out, err), 1);
  EXPECT_EQ(zgeo_tmc::run_tmc_tool({c.output, "13", "1"}, out, err), 2);
}

// Location 12767 of table 1, negative, extent 2, any country: the A 9 and
// its link at the nodes of 12767 and of its negative neighbour 31750. The
// two pairs of elements do not meet; the chain starts from the last
// element in load order (by id), here the A 9 element that ends at 31750
// (the highest index of their common tile), so the polyline is the one
// through 31750's node and 12767's pair stays out of it.
TEST(TmcBuilderTest, NorthBayreuthA9) {
  const TmcExtract* c = converted("north-bayreuth.osm.gz");
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (north-bayreuth.osm.gz)";
  std::printf("north-bayreuth: %u TMC locations written\n", c->summary.tmc_locations);
  EXPECT_GE(c->summary.tmc_locations, 8u);  // 11 TMC-coded nodes, 8 codes
  const zgeo_tmc::TmcResolution r = c->resolve(kAnyCountry, 12767, kNegative, 2);
  std::vector<PackedGeoCoordinate> at = c->nodes_of(12767, kNegative);
  const std::vector<PackedGeoCoordinate> next = c->nodes_of(31750, kNegative);
  ASSERT_FALSE(at.empty());
  ASSERT_FALSE(next.empty());
  EXPECT_LE(metres_to_polyline(r.points, next[0]), 5u);
  std::printf("polyline to the node of 12767: %u m, of 31750: %u m\n", metres_to_polyline(r.points, at[0]),
              metres_to_polyline(r.points, next[0]));
  at.insert(at.end(), next.begin(), next.end());
  c->expect_elements_at(r, at);
  EXPECT_NE(std::find(r.names.begin(), r.names.end(), "A 9"), r.names.end());
  std::printf("12767 negative: %zu elements, %zu points, %u m\n", r.elements.size(), r.points.size(), r.length_m);

  // The tool prints the same.
  std::ostringstream out, err;
  ASSERT_EQ(zgeo_tmc::run_tmc_tool({c->output, "0xFF", "1", "12767", "1", "2"}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("name: A 9\n"), std::string::npos);
  EXPECT_NE(out.str().find("points: " + std::to_string(r.points.size()) + "\n"), std::string::npos);
  EXPECT_NE(out.str().find("length: " + std::to_string(r.length_m) + " m\n"), std::string::npos);
  size_t lines = 0;
  for (size_t at_line = out.str().find("element: "); at_line != std::string::npos;
       at_line = out.str().find("element: ", at_line + 1))
    ++lines;
  EXPECT_EQ(lines, r.elements.size());
}

// Locations tagged on both carriageways resolve in each direction to the
// elements at that carriageway's node only.
struct CarriagewayCase {
  const char* file;
  uint32_t location;
};

class TmcCarriageways : public ::testing::TestWithParam<CarriagewayCase> {};

TEST_P(TmcCarriageways, EachDirectionAtItsOwnNode) {
  const TmcExtract* c = converted(GetParam().file);
  if (!c) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR << " (" << GetParam().file << ")";
  const uint32_t location = GetParam().location;
  for (uint32_t direction : {0u, kNegative}) {
    SCOPED_TRACE(direction);
    const zgeo_tmc::TmcResolution r = c->resolve(13, location, direction, 1);
    c->expect_elements_at(r, c->nodes_of(location, direction));
    // None holds the other carriageway's node.
    for (const PackedGeoCoordinate& p : c->nodes_of(location, 1 - direction)) {
      const auto own = c->nodes_of(location, direction);
      if (std::find(own.begin(), own.end(), p) != own.end()) continue;  // a node of both directions
      for (const ElementId& id : r.elements) {
        const auto* points = c->points_of(id);
        EXPECT_EQ(std::find(points->begin(), points->end(), p), points->end());
      }
    }
    std::ostringstream out, err;
    EXPECT_EQ(zgeo_tmc::run_tmc_tool({c->output, "13", "1", std::to_string(location), std::to_string(direction), "1"},
                                     out, err),
              0);
    EXPECT_NE(out.str().find("points: " + std::to_string(r.points.size()) + "\n"), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Extracts, TmcCarriageways,
                         ::testing::Values(CarriagewayCase{"north-bayreuth.osm.gz", 12433},
                                           CarriagewayCase{"berlin-siegessaeule.osm.gz", 21543},
                                           CarriagewayCase{"berlin-siegessaeule.osm.gz", 27328}),
                         [](const auto& info) { return "location_" + std::to_string(info.param.location); });

}  // namespace zgeo_test
