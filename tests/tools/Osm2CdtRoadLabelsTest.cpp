// The builder's packages for the road labels, read back with the engine's
// decoders: street information of the coarse views (35 with names and
// route names, 15 with route names) and the motorway exits (71), on a
// fixture extract and on Monaco.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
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
#include "tools/OsmPoint.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

// A motorway in two ways meeting at junction 2 (exit 12 "Nice-Est"), where
// a link with three signposted destinations and one road number leaves; a
// second junction (11) with no link; a named primary road with a route
// name, an unnamed one with none, and a trunk road with a link leaving at
// a node that is no motorway junction.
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
  <node id='12' lat='43.743' lon='7.435'/>
  <way id='1'><nd ref='1'/><nd ref='2'/><tag k='highway' v='motorway'/><tag k='ref' v='A 8;E 80'/></way>
  <way id='2'><nd ref='2'/><nd ref='3'/><nd ref='11'/><tag k='highway' v='motorway'/><tag k='ref' v='A 8;E 80'/></way>
  <way id='3'><nd ref='2'/><nd ref='4'/><tag k='highway' v='motorway_link'/><tag k='oneway' v='yes'/>
    <tag k='destination' v='Nice;Monaco;Menton'/><tag k='destination:ref' v='A 8'/></way>
  <way id='4'><nd ref='5'/><nd ref='6'/><tag k='highway' v='primary'/><tag k='name' v='Avenue de France'/>
    <tag k='ref' v='D 6007'/></way>
  <way id='5'><nd ref='7'/><nd ref='8'/><tag k='highway' v='primary'/></way>
  <way id='6'><nd ref='9'/><nd ref='10'/><tag k='highway' v='trunk'/><tag k='ref' v='N 7'/><tag k='name' v='Corniche'/></way>
  <way id='7'><nd ref='10'/><nd ref='12'/><tag k='highway' v='trunk_link'/><tag k='oneway' v='yes'/>
    <tag k='destination' v='Cannes'/><tag k='destination:ref' v='N 7'/></way>
</osm>
)";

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

using Entries = std::vector<std::pair<std::string, uint8_t>>;

// An exit record read back, with the QNode whose package holds it.
struct ReadExit {
  uint32_t qnr = 0;
  uint8_t kind = 0;
  std::vector<zcore::ElementId> ids;
  std::string first_text, second_text;
  Entries entries;                      // (text, type) in record order
  std::vector<std::string> directions;  // as next_direction hands them out, empty texts left aside
};

// Every record of the exit packages (read as version 5) in the QNodes of
// the elements' ids.
std::vector<ReadExit> read_exits(zcore::GMapDataManager& m, const Ends& ends) {
  std::set<uint32_t> qnodes;
  for (const auto& [id, e] : ends) qnodes.insert(id.first);
  std::vector<ReadExit> out;
  for (uint32_t q : qnodes) {
    zcore::GCachedDecoder* d = m.acquire_decoder(q, 71);
    if (!d) continue;
    auto* exits = dynamic_cast<zcore::ExitDecoder5*>(d);
    EXPECT_NE(exits, nullptr) << std::hex << q;
    for (uint32_t i = 0; exits && i < exits->record_count(); ++i) {
      const zcore::GExitInfo& r = *exits->record(i);
      ReadExit e;
      e.qnr = q;
      e.kind = r.kind;
      e.ids.assign(r.ids.begin(), r.ids.end());
      e.first_text = utf8(r.first_text);
      e.second_text = utf8(r.second_text);
      for (const zcore::GExitEntry& entry : r.entries) e.entries.emplace_back(utf8(entry.text), entry.type);
      uint32_t k = 0;
      while (const zcore::GString* text = r.next_direction(k))
        if (text->length() != 0) e.directions.push_back(utf8(*text));
      out.push_back(std::move(e));
    }
    d->remove_reference();
  }
  return out;
}

// The two end points of an element, in either order.
std::set<std::pair<uint32_t, uint32_t>> end_points(const Ends& ends, const zcore::ElementId& id) {
  auto it = ends.find({id.qnr, id.index_word});
  if (it == ends.end()) return {};
  return {{it->second.first.x, it->second.first.y}, {it->second.second.x, it->second.second.y}};
}
std::set<std::pair<uint32_t, uint32_t>> end_points(PackedGeoCoordinate a, PackedGeoCoordinate b) {
  return {{a.x, a.y}, {b.x, b.y}};
}

class Osm2CdtRoadLabels : public ::testing::Test {
 protected:
  TempDir dir;

  // Converts an OSM text; the summary of the conversion.
  zgeo_osm::ConvertSummary convert(const std::string& osm, const std::string& output) {
    std::ofstream(dir.path("in.osm"), std::ios::binary | std::ios::trunc) << osm;
    zgeo_osm::ConvertOptions options;
    options.input = dir.path("in.osm");
    options.output = output;
    return zgeo_osm::convert_osm(options);
  }
};

TEST_F(Osm2CdtRoadLabels, CoarseStreetInformationAndExitsReadBack) {
  const std::string output = dir.path("out.cdt");
  const zgeo_osm::ConvertSummary summary = convert(kLabelsFixture, output);
  const Ends ends = element_ends(output, at(43.727, 7.399), at(43.744, 7.451));
  with_dataset(output, [&](zcore::GMapDataManager& m) {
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
    EXPECT_EQ(coarse.size(), 7u);  // two motorway elements, the link, two primaries, the trunk and its link
    // Package 15: the primary roads with route names only, no names.
    const auto primaries = read_street_info(m, qnr_at(at(43.735, 7.420), 10), 15);
    ASSERT_EQ(primaries.size(), 1u);
    EXPECT_EQ(primaries.begin()->second.route, "D 6007");
    EXPECT_EQ(primaries.begin()->second.name, "");

    // Package 71: exactly one record, for junction 2: junction 11 has no
    // link, and the trunk link leaves at no motorway junction.
    const std::vector<ReadExit> exits = read_exits(m, ends);
    ASSERT_EQ(exits.size(), 1u);
    const ReadExit& r = exits[0];
    EXPECT_EQ(r.kind, 0);
    EXPECT_EQ(r.first_text, "12");
    EXPECT_EQ(r.second_text, "Nice-Est");
    EXPECT_EQ(r.entries, (Entries{{"Nice", 2}, {"A 8", 3}, {"Monaco", 2}, {"", 3}, {"Menton", 2}, {"", 3}}));
    EXPECT_EQ(r.directions, (std::vector<std::string>{"Nice", "A 8", "Monaco", "Menton"}));
    // The first id is the motorway element from node 1 that ends at the
    // junction, the second the link from there to node 4, both of class 0;
    // the record sits in the first id's QNode.
    ASSERT_EQ(r.ids.size(), 2u);
    EXPECT_EQ(r.qnr, r.ids[0].qnr);
    const PackedGeoCoordinate junction = at(43.731, 7.420);
    ASSERT_TRUE(ends.count({r.ids[0].qnr, r.ids[0].index_word}));
    ASSERT_TRUE(ends.count({r.ids[1].qnr, r.ids[1].index_word}));
    EXPECT_TRUE(ends.at({r.ids[0].qnr, r.ids[0].index_word}).first == at(43.730, 7.400));
    EXPECT_TRUE(ends.at({r.ids[0].qnr, r.ids[0].index_word}).second == junction);
    EXPECT_TRUE(ends.at({r.ids[1].qnr, r.ids[1].index_word}).first == junction);
    EXPECT_TRUE(ends.at({r.ids[1].qnr, r.ids[1].index_word}).second == at(43.728, 7.425));
    EXPECT_EQ(r.ids[0].index_word >> 24, 53u);
    EXPECT_EQ(r.ids[1].index_word >> 24, 53u);
    const zcore::ElementId route[] = {r.ids[0], r.ids[1]};
    std::unique_ptr<zcore::GExitInfo> found(zcore::find_exit_info(&m, route, 2, 0, 1));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(utf8(found->first_text), "12");
  });
  const auto no_link = summary.dropped.find("motorway junction where no link leaves the motorway (no exit record)");
  ASSERT_NE(no_link, summary.dropped.end());
  EXPECT_EQ(no_link->second, 1u);  // junction 11
}

// A motorway junction (node 2, "Ost") between a western (node 1) and an
// eastern (node 3) motorway way, with a link to node 4, drawn and tagged in
// several ways, one junction a row in one extract: the record follows the
// direction of travel and pairs the signposts by their place in the two
// lists.
TEST_F(Osm2CdtRoadLabels, ExitRecordFollowsTravelAndPairsSignposts) {
  struct Way {
    const char* nodes;   // node ids in drawing order
    const char* oneway;  // the oneway value, none when empty
  };
  struct Row {
    const char* what;
    Way west, east, link;
    const char* destination;
    const char* destination_ref;
    int from_node;  // the far end of the record's motorway element; 0: no record
    Entries entries;
  };
  const Entries nice = {{"Nice", 2}, {"A 8", 3}};
  const Row rows[] = {
      {"drawn in travel direction", {"1 2", ""}, {"2 3", ""}, {"2 4", "yes"}, "Nice", "A 8", 1, nice},
      {"motorway drawn against travel", {"2 1", "-1"}, {"3 2", "-1"}, {"2 4", "yes"}, "Nice", "A 8", 1, nice},
      {"travel from east to west", {"2 1", ""}, {"3 2", ""}, {"2 4", "yes"}, "Nice", "A 8", 3, nice},
      {"link drawn against travel", {"1 2", ""}, {"2 3", ""}, {"4 2", "-1"}, "Nice", "A 8", 1, nice},
      {"two-way link drawn into the junction", {"1 2", ""}, {"2 3", ""}, {"4 2", ""}, "Nice", "A 8", 1, nice},
      {"a link that only joins the motorway", {"1 2", ""}, {"2 3", ""}, {"4 2", "yes"}, "Nice", "A 8", 0, {}},
      {"road numbers without places", {"1 2", ""}, {"2 3", ""}, {"2 4", "yes"}, "", "A 9", 1, {{"", 2}, {"A 9", 3}}},
      {"more numbers than places", {"1 2", ""}, {"2 3", ""}, {"2 4", "yes"}, "Nice", "A 8;A 500", 1,
       {{"Nice", 2}, {"A 8", 3}, {"", 2}, {"A 500", 3}}},
      {"places pair with numbers by position", {"1 2", ""}, {"2 3", ""}, {"2 4", "yes"}, "Nice;;Menton", ";A 8", 1,
       {{"Nice", 2}, {"", 3}, {"", 2}, {"A 8", 3}, {"Menton", 2}, {"", 3}}},
      {"no signposts", {"1 2", ""}, {"2 3", ""}, {"2 4", "yes"}, "", "", 1, {}},
  };
  // Row i's junction lies 0.01 degrees north of row i - 1's; its nodes are
  // 10 i + 1 to 10 i + 4, its ways 10 i + 1 to 10 i + 3, and its ref is i.
  auto point = [](size_t row, int node) {
    const double lat[] = {0, 43.730, 43.731, 43.732, 43.728}, lon[] = {0, 7.400, 7.420, 7.440, 7.425};
    return std::make_pair(lat[node] + 0.01 * static_cast<double>(row), lon[node]);
  };
  auto way = [](size_t row, int id, const Way& w, const char* highway, const std::string& extra) {
    std::string out = "  <way id='" + std::to_string(10 * row + id) + "'>";
    for (const char* p = w.nodes; *p; ++p)
      if (*p != ' ') out += "<nd ref='" + std::to_string(10 * row + (*p - '0')) + "'/>";
    out += std::string("<tag k='highway' v='") + highway + "'/>";
    if (*w.oneway) out += std::string("<tag k='oneway' v='") + w.oneway + "'/>";
    return out + extra + "</way>\n";
  };
  std::string osm = "<?xml version='1.0' encoding='UTF-8'?>\n<osm version='0.6' generator='test'>\n";
  const size_t n = std::size(rows);
  for (size_t i = 0; i < n; ++i) {
    for (int node = 1; node <= 4; ++node) {
      const auto [lat, lon] = point(i, node);
      char text[160];
      std::snprintf(text, sizeof text, "  <node id='%zu' lat='%.4f' lon='%.4f'>", 10 * i + node, lat, lon);
      osm += text;
      if (node == 2) osm += "<tag k='highway' v='motorway_junction'/><tag k='ref' v='" + std::to_string(i) + "'/>" +
                            "<tag k='name' v='Ost'/>";
      osm += "</node>\n";
    }
    std::string signs;
    if (*rows[i].destination) signs += std::string("<tag k='destination' v='") + rows[i].destination + "'/>";
    if (*rows[i].destination_ref)
      signs += std::string("<tag k='destination:ref' v='") + rows[i].destination_ref + "'/>";
    osm += way(i, 1, rows[i].west, "motorway", "") + way(i, 2, rows[i].east, "motorway", "") +
           way(i, 3, rows[i].link, "motorway_link", signs);
  }
  osm += "</osm>\n";
  const std::string output = dir.path("exits.cdt");
  convert(osm, output);
  const Ends ends = element_ends(output, at(43.727, 7.399), at(43.733 + 0.01 * static_cast<double>(n), 7.441));
  ASSERT_EQ(ends.size(), 3 * n);
  with_dataset(output, [&](zcore::GMapDataManager& m) {
    std::vector<const ReadExit*> by_row(n, nullptr);
    const std::vector<ReadExit> exits = read_exits(m, ends);
    for (const ReadExit& r : exits) {
      const size_t i = static_cast<size_t>(std::stoul(r.first_text));
      ASSERT_LT(i, n);
      EXPECT_EQ(by_row[i], nullptr) << "two records for " << rows[i].what;
      by_row[i] = &r;
    }
    for (size_t i = 0; i < n; ++i) {
      const Row& row = rows[i];
      SCOPED_TRACE(row.what);
      if (row.from_node == 0) {
        EXPECT_EQ(by_row[i], nullptr);
        continue;
      }
      if (!by_row[i]) {
        ADD_FAILURE() << "no record";
        continue;
      }
      const ReadExit& r = *by_row[i];
      EXPECT_EQ(r.second_text, "Ost");
      EXPECT_EQ(r.entries, row.entries);
      if (r.ids.size() != 2) {
        ADD_FAILURE() << r.ids.size() << " ids";
        continue;
      }
      const auto [from_lat, from_lon] = point(i, row.from_node);
      const auto [junction_lat, junction_lon] = point(i, 2);
      const auto [link_lat, link_lon] = point(i, 4);
      EXPECT_EQ(end_points(ends, r.ids[0]), end_points(at(from_lat, from_lon), at(junction_lat, junction_lon)));
      EXPECT_EQ(end_points(ends, r.ids[1]), end_points(at(junction_lat, junction_lon), at(link_lat, link_lon)));
    }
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
  with_dataset(options.output, [&](zcore::GMapDataManager& m) {
    std::set<std::string> refs;
    for (const ReadExit& r : read_exits(m, ends)) {
      const std::string& ref = r.first_text;
      refs.insert(ref);
      ASSERT_EQ(r.ids.size(), 2u) << ref;
      EXPECT_EQ(r.ids[0].qnr, r.qnr) << ref;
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
    EXPECT_EQ(refs, (std::set<std::string>{"56", "57", "58"}));
  });
}

}  // namespace
}  // namespace zgeo_test
