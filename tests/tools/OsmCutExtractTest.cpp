// Extracts cut by a plain box, whose ways refer to nodes outside it: each
// way is converted in the runs of nodes the extract holds. And the
// builder's command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/names/StreetInfo.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "osm2cdt/Osm2Cdt.h"
#include "osm2cdt/QNodeTiler.h"
#include "tools/DatasetReadBack.h"
#include "tools/OsmTestFiles.h"
#include "tools/OsmPoint.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

// Way 10 runs west to east over nodes 1 to 5; node 3, in its middle, is not
// in the file. Way 11 leaves node 2 to the north. Way 12 keeps only single
// nodes (7, then 8 after the missing 99) and so gives no road.
const char* kSplitWay = R"(<?xml version='1.0' encoding='UTF-8'?>
<osm version='0.6' generator='test'>
  <node id='1' lat='43.735' lon='7.410'/>
  <node id='2' lat='43.735' lon='7.411'/>
  <node id='4' lat='43.735' lon='7.413'/>
  <node id='5' lat='43.735' lon='7.414'/>
  <node id='6' lat='43.736' lon='7.411'/>
  <node id='7' lat='43.737' lon='7.410'/>
  <node id='8' lat='43.737' lon='7.412'/>
  <way id='10'><nd ref='1'/><nd ref='2'/><nd ref='3'/><nd ref='4'/><nd ref='5'/>
    <tag k='highway' v='residential'/><tag k='name' v='Rue Coupée'/></way>
  <way id='11'><nd ref='2'/><nd ref='6'/><tag k='highway' v='residential'/><tag k='name' v='Rue Nord'/></way>
  <way id='12'><nd ref='7'/><nd ref='99'/><nd ref='8'/><tag k='highway' v='residential'/></way>
</osm>
)";

// Sets only the input and output, so every other option keeps its default. The tests rebuild the
// network from the same input and look its ids up in the file written here, which works only while
// the rebuild and these defaults give the same elements.
zgeo_osm::ConvertSummary convert(const std::string& in, const std::string& out) {
  zgeo_osm::ConvertOptions options;
  options.input = in;
  options.output = out;
  return zgeo_osm::convert_osm(options);
}

// Checks the conversion twice: by its summary, then by rebuilding the network in memory to learn
// the ids and reading those ids back from the written dataset.
TEST(OsmCutExtract, AWayMissingItsMiddleNodeGivesTwoRoads) {
  TempDir dir;
  const std::string in = dir.path("split.osm"), out = dir.path("split.cdt");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the converter opens it.
  std::ofstream(in) << kSplitWay;
  const zgeo_osm::ConvertSummary summary = convert(in, out);
  // Way 10 gives 1-2 and 4-5, way 11 gives 2-6 and way 12 nothing, so three elements. The missing
  // nodes are 3 and 99, one each in ways 10 and 12.
  EXPECT_EQ(summary.elements, 3u);
  EXPECT_EQ(summary.missing_nodes, 2u);
  EXPECT_EQ(summary.ways_with_missing_nodes, 2u);
  std::ostringstream printed;
  zgeo_osm::print_summary(printed, summary);
  EXPECT_NE(printed.str().find("  dropped: way nodes missing from the extract: 2 in 2 ways\n"), std::string::npos)
      << printed.str();

  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(in);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
  const zgeo_osm::TiledRoads roads = zgeo_osm::tile_road_network(net, extract);
  // Must stop the test on failure, because the callback below indexes elements and ids 0 to 2
  // without checking.
  ASSERT_EQ(net.elements.size(), 3u);
  struct Expected {
    int64_t way, first, last;
    const char* name;
  };
  // Compared by index, so the order counts: ways as in the file, and the pieces of one way from
  // its first node to its last.
  const Expected expected[] = {{10, 1, 2, "Rue Coupée"}, {10, 4, 5, "Rue Coupée"}, {11, 2, 6, "Rue Nord"}};
  // A failed ASSERT inside this callback returns from the callback only; the checks on d after it
  // still run.
  const ReadDataset d = read_dataset(out, at(43.73, 7.40), at(43.74, 7.42), [&](zcore::GMapDataManager& manager) {
    zcore::GStreetInfoCache cache(&manager);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(net.elements[i].way_id, expected[i].way);
      EXPECT_EQ(net.elements[i].first_node, expected[i].first);
      EXPECT_EQ(net.elements[i].last_node, expected[i].last);
      zcore::StreetInfo info;
      ASSERT_EQ(cache.get_street_info(roads.ids[i].index_word, roads.ids[i].qnr, info, zcore::kWantTexts), 0u);
      EXPECT_EQ(utf8(info.name), expected[i].name);
    }
    // Node 2 joins the end of the western piece to the start of way 11;
    // the eastern piece joins nothing.
    zcore::GSegIdMap links(&manager);
    ASSERT_EQ(links.load(roads.ids[0].qnr, 69), 0u);
    zcore::GSegmentAttr a;
    // End 1 is the last node of an element and end 0 its first, so this asks what meets 1-2 at
    // node 2.
    ASSERT_EQ(links.get_links(roads.ids[0], 1, a, false), 0u);
    ASSERT_EQ(a.link_count, 1u);
    EXPECT_EQ(a.links[0].segment, roads.ids[2]);
    // End 0 is node 4 and end 1 is node 5. A link at end 0 would mean the road had been joined
    // across the missing node 3.
    for (uint8_t end : {0, 1}) {
      zcore::GSegmentAttr b;
      ASSERT_EQ(links.get_links(roads.ids[1], end, b, false), 0u);
      EXPECT_EQ(b.link_count, 0u);
    }
  });
  ASSERT_EQ(d.elements.size(), 3u);
  const auto& east = d.elements.at({roads.ids[1].qnr, roads.ids[1].index_word});
  // Exactly nodes 4 and 5, in way order: an extra point would show that something was put in place
  // of node 3. The size is asserted first because front and back need a non-empty line.
  ASSERT_EQ(east.size(), 2u);
  EXPECT_LT(metres_between(east.front(), at(43.735, 7.413)), 0.5);
  EXPECT_LT(metres_between(east.back(), at(43.735, 7.414)), 0.5);
}

// The Monaco extract cut by a plain box through the city, written here with
// libosmium: it converts, and every segment of a road way between two
// nodes of the box lies on an element of that way.
TEST(OsmCutExtract, ABoxCutOfMonacoConvertsWithEveryRoadInside) {
  const std::string source = std::string(ZGEO_SHARED_DATA_DIR) + "/osm/monaco.osm.pbf";
  if (!std::filesystem::exists(source)) GTEST_SKIP() << "no shared data at " << ZGEO_SHARED_DATA_DIR;
  TempDir dir;
  const double west = 7.410, south = 43.728, east = 7.428, north = 43.742;
  const std::string in = dir.path("cut.osm.pbf"), out = dir.path("cut.cdt");
  write_box_cut(source, in, west, south, east, north);
  const zgeo_osm::ConvertSummary summary = convert(in, out);
  // Lower bounds that prove the box really cut many ways; with hardly any missing nodes the checks
  // below would pass without exercising the splitting.
  EXPECT_GT(summary.missing_nodes, 100u);
  EXPECT_GT(summary.ways_with_missing_nodes, 50u);

  const zgeo_osm::OsmExtract extract = zgeo_osm::read_osm_file(in);
  const zgeo_osm::RoadNetwork net = zgeo_osm::build_road_network(extract, std::nullopt);
  const zgeo_osm::TiledRoads roads = zgeo_osm::tile_road_network(net, extract);
  EXPECT_EQ(summary.elements, net.elements.size());
  // Locations are integers in units of 1e-7 degrees, 7.410 being 74100000. Scaling back to double
  // can land just beside the border, so one unit of slack is allowed on each side.
  for (const auto& [id, loc] : extract.nodes) {
    EXPECT_TRUE(loc.lon * 1e-7 >= west - 1e-7 && loc.lon * 1e-7 <= east + 1e-7 && loc.lat * 1e-7 >= south - 1e-7 &&
                loc.lat * 1e-7 <= north + 1e-7)
        << "node " << id;
  }
  const ReadDataset d = read_dataset(out, at(south, west), at(north, east));
  // Read-back elements are looked up by tile and index, so equal counts show that none was lost
  // and no two share an id.
  EXPECT_EQ(d.elements.size(), net.elements.size());
  // One way can yield several elements, so its segments are measured against all of them and the
  // nearest counts.
  std::map<int64_t, std::vector<uint32_t>> by_way;
  for (uint32_t e = 0; e < net.elements.size(); ++e) by_way[net.elements[e].way_id].push_back(e);
  uint32_t segments = 0, ways_cut = 0;
  for (const zgeo_osm::OsmWay& way : extract.ways) {
    // Adds 0 or 1 per way, however many of its nodes are absent, to match the way count of the
    // summary at the end.
    ways_cut += std::any_of(way.nodes.begin(), way.nodes.end(), [&](int64_t n) { return !extract.nodes.count(n); });
    // Written as k + 1 < size because size() - 1 would wrap around for a way without nodes.
    for (size_t k = 0; k + 1 < way.nodes.size(); ++k) {
      auto a = extract.nodes.find(way.nodes[k]), b = extract.nodes.find(way.nodes[k + 1]);
      // A segment with an absent end has no known position, and no road is expected there.
      if (a == extract.nodes.end() || b == extract.nodes.end()) continue;
      ++segments;
      // Samples both ends and the three quarter points, so an element that merely touches the
      // nodes but strays between them is caught.
      for (int step = 0; step <= 4; ++step) {
        // Dividing by 4.0 keeps the fraction until rounding: from 74100000 to 74100010, step 1
        // gives 74100002.5, rounded to 74100003.
        const int32_t lon = static_cast<int32_t>(std::lround(a->second.lon + (b->second.lon - a->second.lon) * step / 4.0));
        const int32_t lat = static_cast<int32_t>(std::lround(a->second.lat + (b->second.lat - a->second.lat) * step / 4.0));
        const PackedGeoCoordinate p = zgeo_osm::map_point({lon, lat}, 0);
        double best = 1e30;
        // A way without elements gets an empty list here, and an id absent from the dataset is
        // passed over. Either can leave best at 1e30, which fails the check below, so a lost road
        // is reported rather than skipped.
        for (uint32_t e : by_way[way.id]) {
          auto it = d.elements.find({roads.ids[e].qnr, roads.ids[e].index_word});
          if (it != d.elements.end()) best = std::min(best, metres_to_polyline(p, it->second));
        }
        EXPECT_LT(best, 1.0) << "way " << way.id << " node " << way.nodes[k] << " step " << step;
      }
    }
  }
  // Guards against a loop that passes because it found next to nothing to compare.
  EXPECT_GT(segments, 2000u);
  EXPECT_EQ(ways_cut, summary.ways_with_missing_nodes);
}

// Runs the builder's binary with arguments; its exit status and output.
std::pair<int, std::string> run_builder(const std::string& arguments) {
  // Error output is merged into the pipe, so a case can match text from either stream. The shell
  // splits the arguments at spaces, so paths passed in must contain none.
  const std::string command = std::string(ZGEO_OSM2CDT_BINARY) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // No expected status is -1, so a failed start, like an end by signal below, fails the case.
  if (!pipe) return {-1, ""};
  std::string output;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // Called only after reading to the end of the output; closing earlier could break the builder's
  // pipe while it still writes. It returns a wait status, from which the exit code has to be
  // extracted.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Covers the three exit statuses: 0 for help or a finished conversion, 2 for wrong usage, 1 for an
// unreadable input.
TEST(OsmCutExtract, CommandLine) {
  TempDir dir;
  const std::string in = dir.path("split.osm");
  std::ofstream(in) << kSplitWay;
  const struct {
    std::string arguments;
    int status;
    const char* output;
  } cases[] = {
      {"--help", 0, "usage: zgeo-osm2cdt"},
      {"-h", 0, "usage: zgeo-osm2cdt"},
      {"--frobnicate a b", 2, "usage: zgeo-osm2cdt"},
      {"only-one-argument", 2, "usage: zgeo-osm2cdt"},
      {in + " " + dir.path("out.cdt"), 0, "dropped: way nodes missing from the extract: 2 in 2 ways"},
      {dir.path("absent.osm") + " " + dir.path("none.cdt"), 1, "cannot read"},
  };
  for (const auto& c : cases) {
    const auto [status, output] = run_builder(c.arguments);
    EXPECT_EQ(status, c.status) << c.arguments << "\n" << output;
    EXPECT_NE(output.find(c.output), std::string::npos) << c.arguments << "\n" << output;
  }
  // The run with the absent input must not leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path("none.cdt")));
}

}  // namespace
}  // namespace zgeo_test
