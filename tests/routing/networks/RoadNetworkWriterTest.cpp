// The road-network writer read back through the road model: attributes,
// links, coarser networks, through paths and parts across QNode borders of
// generated grids, the per-road fields, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "common/text/GString.h"
#include "fixtures/PolylineMetres.h"
#include "mapdata/roads/GSegIdMap.h"
#include "mapdata/roads/GSegmentResolver.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "routing/networks/NetworkReadBack.h"

namespace {

using zcore::ElementId;
using zgeo_fixtures::GridNetworkSpec;
using zgeo_fixtures::RoadNetworkWriter;
using zgeo_fixtures::RoadSpec;
using zgeo_fixtures::ThroughPathSpec;

using Link = std::pair<ElementId, uint8_t>;

// Orders ids by QNode number first and by index word within one QNode. The link lists below are
// sorted with it before they are compared, so the order in which the store returns links does not
// matter.
bool id_less(const ElementId& a, const ElementId& b) {
  return a.qnr != b.qnr ? a.qnr < b.qnr : a.index_word < b.index_word;
}

// Looks a road up by id with a linear search. The id must belong to the network, because the
// iterator is dereferenced without a check against the end.
const RoadSpec& road_of(const RoadNetworkWriter& net, const ElementId& id) {
  return *std::find_if(net.roads().begin(), net.roads().end(), [&](const RoadSpec& r) { return r.id == id; });
}

// Whether an approach (a road arriving at its junction with that end) has
// through paths of which the network of the level holds none: it is left
// out of that junction there.
bool left_out(const RoadNetworkWriter& net, const ElementId& id, uint8_t end, uint32_t level) {
  // `restricted` becomes true once a path starts with this road at this end, `held` once such a
  // path has its whole chain of roads in the level's network. One held path is enough to keep the
  // approach.
  bool restricted = false, held = false;
  for (const ThroughPathSpec& path : net.paths()) {
    // Only the first entry counts, with both its road and its end: a path that merely runs over
    // this road later on, or starts from its other end, does not restrict the approach.
    if (!(path.entries[0].road == id) || path.entries[0].end != (end != 0)) continue;
    restricted = true;
    held = held || std::all_of(path.entries.begin(), path.entries.end(), [&](const ThroughPathSpec::Entry& e) {
             return RoadNetworkWriter::in_network(road_of(net, e.road), level);
           });
  }
  // A road without paths of its own stays in, since `restricted` is false. Example: a road whose
  // single path leads onto a street that only level 14 holds is kept at level 14 and left out at
  // 13 and 12.
  return restricted && !held;
}

// The roads of the network at a level touching a point, with the end they
// touch it with: the links expected there.
std::vector<Link> touching(const RoadNetworkWriter& net, const zcore::PackedGeoCoordinate& p, uint32_t level,
                           const ElementId& self) {
  // Works out the expected links from the specs alone, so that they can be compared with what the
  // store returns. Roads meet only where their packed end coordinates are exactly equal; bends in
  // between do not count.
  std::vector<Link> out;
  for (const RoadSpec& r : net.roads()) {
    // The road itself is skipped with both its ends, so a road that closes on itself is not
    // expected to link to itself.
    if (!RoadNetworkWriter::in_network(r, level) || r.id == self) continue;
    // Two separate tests rather than an else: another road with both ends on the point gives two
    // links, end 0 and end 1. An approach that is left out disappears from its neighbours' lists
    // too.
    if (r.points.front() == p && !left_out(net, r.id, 0, level)) out.push_back({r.id, 0});
    if (r.points.back() == p && !left_out(net, r.id, 1, level)) out.push_back({r.id, 1});
  }
  // The end breaks ties between two links to the same road, which makes the order unambiguous.
  // `links_of` has to sort by the same rule, or equal sets would compare as different.
  std::sort(out.begin(), out.end(), [](const Link& a, const Link& b) {
    return id_less(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  return out;
}

// Turns the store's link array into the form `touching` returns, id and end in the same sorted
// order, so that the two can be compared as vectors.
std::vector<Link> links_of(const zcore::GSegmentAttr& attr) {
  std::vector<Link> out;
  for (uint32_t i = 0; i < attr.link_count; ++i) out.push_back({attr.links[i].segment, attr.links[i].end});
  std::sort(out.begin(), out.end(), [](const Link& a, const Link& b) {
    return id_less(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  return out;
}

// Shared read-back check for generated and handwritten networks. A test calls `open` first,
// because the check reads through the fixture's manager; the expected values come from the
// writer's specs and helper functions.
class RoadNetworkWriterTest : public zgeo_test::WrittenNetworkTest {
 protected:
  // Every road of the network read back at every level that holds it.
  void expect_attributes_and_links(const RoadNetworkWriter& net) {
    for (uint32_t level : {14u, 13u, 12u}) {
      // The package that holds the links depends on the level, so it is fetched for each one and
      // used for the loads at both ends.
      const zcore::StreetAttrPackages packages = zcore::street_attr_packages(level);
      for (const RoadSpec& r : net.roads()) {
        if (!RoadNetworkWriter::in_network(r, level)) continue;
        SCOPED_TRACE(std::to_string(level) + ": " + std::to_string(r.id.package()) + "/" +
                     std::to_string(r.id.index()));
        // A road keeps its level 14 id at every level. Only the QNode to load changes: here it is
        // the ancestor, at this level, of the QNode in the id.
        const uint32_t q = zcore::qnr_to_level(r.id.qnr, level);
        zcore::GSegIdMap map(manager.get());
        ASSERT_EQ(map.load(q, packages.links), zcore::kOk);
        zcore::GSegmentAttrPart a;
        ASSERT_EQ(map.attributes().find(r.id, a), zcore::kOk);
        EXPECT_EQ(a.direction, r.direction);
        EXPECT_EQ(a.heading, RoadNetworkWriter::heading_of(r));
        EXPECT_EQ(a.length, RoadNetworkWriter::length_of(r));
        EXPECT_EQ(a.access, r.access);
        // Only the low 13 bits are compared; bits above them in the stored word are not checked
        // here.
        EXPECT_EQ(a.flags & 0x1FFF, r.flags);
        EXPECT_EQ(a.speed_limit, r.speed_limit_kmh);
        EXPECT_EQ(a.end_qnr, RoadNetworkWriter::end_qnr(r, level));
        // For level 14 the next network is 13, for level 13 it is 12. Level 12 also yields 12
        // here, but the `level != 12` test below overrules it. A road whose coarsest level is 13
        // must therefore have `coarser` set at level 14 and zero at level 13.
        const uint32_t coarser = level == 14 ? 13 : 12;
        EXPECT_EQ(a.coarser != 0, level != 12 && RoadNetworkWriter::in_network(r, coarser));
        // Links at both ends: the junction of the start in this QNode, the
        // end's in the QNode its end qnr names; none at an end left out.
        for (uint32_t end : {0u, 1u}) {
          const zcore::PackedGeoCoordinate p = end ? r.points.back() : r.points.front();
          // A second map is needed because the road's end may lie in another QNode than its start;
          // the junction is read from the QNode that contains the point.
          zcore::GSegIdMap at(manager.get());
          ASSERT_EQ(at.load(zcore::qnr_from_point(p, level), packages.links), zcore::kOk);
          zcore::GSegmentAttr links;
          // The lookup has to fail for such an end, and the loop moves on because there is then no
          // link list to compare.
          if (left_out(net, r.id, static_cast<uint8_t>(end), level)) {
            EXPECT_NE(at.get_links(r.id, end, links, true), zcore::kOk) << "end " << end << " left out";
            continue;
          }
          ASSERT_EQ(at.get_links(r.id, end, links, true), zcore::kOk) << "end " << end;
          EXPECT_EQ(links_of(links), touching(net, p, level, r.id)) << "end " << end;
        }
      }
    }
  }
};

// Checks one generated grid in three passes: attributes and links, then through paths at each
// level, then the geometry joined across QNode borders. Size and seed are fixed, which the exact
// count of three start QNodes relies on.
TEST_F(RoadNetworkWriterTest, FiveByFiveGridReadsBack) {
  GridNetworkSpec spec;
  spec.size = 5;
  spec.seed = 3;
  const RoadNetworkWriter net = RoadNetworkWriter::generate(spec);
  ASSERT_EQ(open(net), zcore::kOk);
  // The grid spans two level-14 columns: some roads cross the border.
  std::set<uint32_t> first_tiles;
  // Roads whose last point lies in another level 14 QNode than the one in their id. The geometry
  // check further down uses this set to expect an extra point.
  std::set<std::pair<uint32_t, uint32_t>> crossing;
  uint32_t one_way = 0, closed = 0, with_access = 0, links = 0;
  for (const RoadSpec& r : net.roads()) {
    first_tiles.insert(r.id.qnr);
    if (RoadNetworkWriter::tile_of(r.points.back()) != r.id.qnr) crossing.insert({r.id.index_word, r.id.qnr});
    one_way += r.direction == 1 || r.direction == 2;
    closed += r.direction == 0;
    with_access += r.access != 0;
    links += (r.flags & 0x20) != 0;
  }
  // These counts guard the checks that follow: a grid without border crossings, one-way roads or
  // through paths would let them pass without testing anything.
  EXPECT_EQ(first_tiles.size(), 3u);
  EXPECT_GT(crossing.size(), 0u);
  EXPECT_GT(one_way, 0u);
  EXPECT_GT(with_access, 0u);
  EXPECT_GT(links, 0u);
  EXPECT_GT(net.paths().size(), 0u);
  (void)closed;
  expect_attributes_and_links(net);

  // Through paths: at the junction where their first road arrives, at each
  // level holding all their roads.
  uint32_t paths_seen = 0;
  for (const ThroughPathSpec& path : net.paths()) {
    for (uint32_t level : {14u, 13u, 12u}) {
      auto road = [&](const ElementId& id) -> const RoadSpec& {
        return *std::find_if(net.roads().begin(), net.roads().end(), [&](const RoadSpec& r) { return r.id == id; });
      };
      // A level is expected to hold a path only if its network contains the road of each entry;
      // one missing road is enough to drop the path there.
      const bool held = std::all_of(path.entries.begin(), path.entries.end(), [&](const ThroughPathSpec::Entry& e) {
        return RoadNetworkWriter::in_network(road(e.road), level);
      });
      const RoadSpec& first = road(path.entries[0].road);
      // The junction lies where the path's first road arrives: its last point when the entry's end
      // is set, otherwise its first point.
      const auto& p = path.entries[0].end ? first.points.back() : first.points.front();
      zcore::GSegIdMap map(manager.get());
      ASSERT_EQ(map.load(zcore::qnr_from_point(p, level), zcore::street_attr_packages(level).links), zcore::kOk);
      zcore::GSegmentAttr attr;
      // An unreadable approach is accepted only if this path is not held at the level. A held path
      // would have kept its first road in the junction.
      if (map.get_links(first.id, path.entries[0].end, attr, true) != zcore::kOk) {
        EXPECT_FALSE(held);
        continue;
      }
      bool found = false;
      for (uint32_t k = 0; k < attr.path_count; ++k) {
        const zcore::ThroughPath& tp = attr.paths[k];
        // The counts must agree before the entries are compared, since the loop below indexes both
        // lists with the same `e`.
        if (tp.count != path.entries.size()) continue;
        bool same = true;
        double metres = 0;
        for (uint32_t e = 0; e < tp.count; ++e) {
          same = same && tp.entries[e].segment == path.entries[e].road && tp.entries[e].end == path.entries[e].end;
          // The last road is not counted in a path's length. With roads of 100, 200 and 300 m the
          // sum is 300 m, which is then rounded to the nearest length the format can store.
          if (e + 1 < tp.count) metres += RoadNetworkWriter::metres_of(road(path.entries[e].road));
        }
        if (same) {
          found = true;
          EXPECT_EQ(tp.length, zgeo_fixtures::nearest_stored_length(metres));
        }
      }
      // Tests both directions: a held path must be present, and one that is not held must be
      // absent even though the approach could be read.
      EXPECT_EQ(found, held) << "level " << level;
      paths_seen += found;
    }
  }
  EXPECT_GT(paths_seen, net.paths().size());  // some are held by the coarser networks too

  // Parts across borders: the geometry walk gives every road's points from
  // its first to its last, names and speeds with them.
  zcore::GVector<ElementId> ids;
  for (const RoadSpec& r : net.roads()) ids.push_back(r.id);
  zcore::GVector<zcore::GRoadElement> elements;
  ASSERT_EQ(zcore::load_road_elements(manager.get(), ids, elements, false), zcore::kOk);
  ASSERT_EQ(elements.size(), net.roads().size());
  for (uint32_t i = 0; i < elements.size(); ++i) {
    const zcore::GRoadElement& e = elements[i];
    // Elements are matched by id, so the check does not depend on the order in which the loader
    // returns them.
    const RoadSpec& r = *std::find_if(net.roads().begin(), net.roads().end(), [&](const RoadSpec& s) { return s.id == e.id; });
    SCOPED_TRACE(std::to_string(r.id.package()) + "/" + std::to_string(r.id.index()));
    ASSERT_GE(e.point_count(), 2u);
    EXPECT_EQ((*e.points())[0], r.points.front());
    EXPECT_EQ((*e.points())[e.point_count() - 1], r.points.back());
    // A road cut at a border gains the crossing point, and the two parts share it, so it appears
    // once in the joined line: a straight road of two points reads back with three.
    EXPECT_EQ(e.point_count(), r.points.size() + (crossing.count({r.id.index_word, r.id.qnr}) ? 1u : 0u));

    ASSERT_TRUE(e.has_road_name());
    EXPECT_EQ(std::string(e.road_name()->to_narrow()), r.name);
    EXPECT_EQ(e.has_route_name(), !r.route.empty());
    if (e.has_route_name()) {
      EXPECT_EQ(std::string(e.route_name()->to_narrow()), r.route);
    }
  }
}

// A highway junction: H1 arrives from the west and may only turn onto the
// residential street north, H2 (east) and H3 (south) leave it, and an
// approach over H2 may turn north or onto H3. The coarser networks hold no
// way on of H1's: H1 is left out of the junction there, so they offer no
// plain link straight on to H2 that level 14 forbids; H2 keeps its path to
// H3 and loses the one north.
TEST_F(RoadNetworkWriterTest, ApproachesWithoutAHeldWayOnAreLeftOutOfCoarserJunctions) {
  const uint32_t q = zcore::qnr_make(8000, 6000, 14);
  const zcore::PackedGeoCoordinate o{8000u << 18, 6000u << 18};
  // Offsets are taken from the corner of the level 14 QNode, whose side is 1 << 18 = 262,144
  // units. The largest offset used here is 90,000, so the whole junction stays in one QNode.
  auto at = [&](uint32_t x, uint32_t y) { return zcore::PackedGeoCoordinate{o.x + x, o.y + y}; };
  const zcore::PackedGeoCoordinate j = at(50000, 50000);
  auto road = [&](uint32_t package, uint32_t index, zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b,
                  uint32_t coarsest) {
    RoadSpec r;
    r.id = {zcore::make_index_word(package, index), q};
    r.points = {a, b};
    r.coarsest_level = coarsest;
    return r;
  };
  // H1 is drawn towards the junction and touches it with end 1; the other three start there and
  // touch it with end 0. The street exists at level 14 only, which is what breaks two of the three
  // paths on the coarser levels.
  const RoadSpec h1 = road(53, 0, at(10000, 50000), j, 12), h2 = road(53, 1, j, at(90000, 50000), 12);
  const RoadSpec h3 = road(53, 2, j, at(50000, 10000), 12), street = road(59, 0, j, at(50000, 90000), 14);
  RoadNetworkWriter net;
  for (const RoadSpec& r : {h1, h2, h3, street}) net.add(r);
  // The flag in an entry is the end with which that road touches the junction: true for H1, which
  // arrives with its last point, false for the roads that start there.
  net.add_path({{{h1.id, true}, {street.id, false}}, -1});
  net.add_path({{{h2.id, false}, {street.id, false}}, -1});
  net.add_path({{{h2.id, false}, {h3.id, false}}, -1});
  ASSERT_EQ(open(net), zcore::kOk);
  struct Case {
    uint32_t level;
    ElementId id;
    uint8_t end;
    bool readable;
    std::vector<Link> links;
    uint32_t paths;  // starting with the approach
  };
  // At level 14 the plain links still list all three neighbours, whatever the paths say. At levels
  // 13 and 12 H1 and the street are gone, so H2 and H3 see only each other and H2 keeps one of its
  // two paths.
  const Case cases[] = {
      {14, h1.id, 1, true, {{h2.id, 0}, {h3.id, 0}, {street.id, 0}}, 1},
      {14, h2.id, 0, true, {{h1.id, 1}, {h3.id, 0}, {street.id, 0}}, 2},
      {14, h3.id, 0, true, {{h1.id, 1}, {h2.id, 0}, {street.id, 0}}, 0},
      {13, h1.id, 1, false, {}, 0},
      {13, h2.id, 0, true, {{h3.id, 0}}, 1},
      {13, h3.id, 0, true, {{h2.id, 0}}, 0},
      {12, h1.id, 1, false, {}, 0},
      {12, h2.id, 0, true, {{h3.id, 0}}, 1},
      {12, h3.id, 0, true, {{h2.id, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " road " << c.id.index());
    zcore::GSegIdMap map(manager.get());
    ASSERT_EQ(map.load(zcore::qnr_to_level(q, c.level), zcore::street_attr_packages(c.level).links), zcore::kOk);
    zcore::GSegmentAttr attr;
    // Compares success with the expectation, so an approach that should be left out fails the test
    // if it can be read.
    ASSERT_EQ(map.get_links(c.id, c.end, attr, true) == zcore::kOk, c.readable);
    if (!c.readable) continue;
    EXPECT_EQ(links_of(attr), c.links);
    uint32_t paths = 0;
    // Paths that start with another road are skipped. H2 at level 14 therefore gives 2, the paths
    // to the street and to H3, and H3 gives 0 although a path ends on it.
    for (uint32_t k = 0; k < attr.path_count; ++k) paths += attr.paths[k].entries[0].segment == c.id;
    EXPECT_EQ(paths, c.paths);
  }
  expect_attributes_and_links(net);
}

// Writes the same rows once in each store version and reads them back, so that a field lost or
// altered in either layout shows up.
TEST_F(RoadNetworkWriterTest, PerRoadFieldsRoundTrip) {
  const uint32_t q = zcore::qnr_make(8000, 6000, 14);
  const zcore::PackedGeoCoordinate o{8000u << 18, 6000u << 18};
  auto at = [&](uint32_t x, uint32_t y) { return zcore::PackedGeoCoordinate{o.x + x, o.y + y}; };
  struct Row {
    std::string what;
    RoadSpec road;
  };
  // Members are filled by position and the id is left empty, to be set in the loop below. The rows
  // for levels 13 and 12 have to fill the places before the level, with -1 for heading and length.
  std::vector<Row> rows = {
      {"defaults: heading and length from the geometry", {{}, {at(1000, 1000), at(5000, 1000)}}},
      {"given heading and length", {{}, {at(1000, 2000), at(5000, 2000)}, 3, 0, 0, 0, 0, "", "", 0, 5, 1250}},
      {"one-way with access bits and flags", {{}, {at(1000, 3000), at(1000, 9000)}, 1, 0x95, 0, 50, 40, "A", "", 2}},
      {"backward only, speeds, names, route", {{}, {at(2000, 3000), at(9000, 30000)}, 2, 0x20, 2, 80, 70, "B", "E 7"}},
      {"closed", {{}, {at(3000, 3000), at(2000, 1000), at(1000, 100)}, 0, 0x04}},
      {"level 13 network", {{}, {at(4000, 3000), at(4000, 60000)}, 3, 0, 0, 0, 0, "", "", 0, -1, -1, 13}},
      {"level 12 network", {{}, {at(5000, 3000), at(5000, 100000)}, 3, 0, 0, 0, 0, "", "", 1, -1, -1, 12}},
  };
  for (int8_t version : {int8_t{2}, int8_t{3}}) {
    SCOPED_TRACE(int(version));
    RoadNetworkWriter net;
    net.set_version(version);
    uint32_t next = 0;
    for (Row& row : rows) {
      // `row` is a reference, so the id stays in the table. Numbering restarts at 0 in each pass
      // and gives the roads the same ids in both versions.
      row.road.id = {zcore::make_index_word(55, next++), q};
      net.add(row.road);
    }
    ASSERT_EQ(open(net), zcore::kOk);
    expect_attributes_and_links(net);
    // Version 2 lists package 70's segments by class count (the store's
    // element count), version 3 does not.
    {
      // The braces end the reader's life before the manager it was built on is reset below.
      zcore::GStreetAttrReader reader(manager.get());
      ASSERT_EQ(reader.load(q), zcore::kOk);
      uint16_t counts[10];
      ASSERT_EQ(reader.get_class_counts(counts), zcore::kOk);
      // The seven roads all use package 55 and are counted at index 2, which gives 7 in version 2
      // and 0 in version 3.
      EXPECT_EQ(counts[2], version == 2 ? rows.size() : 0u);
    }
    // The manager goes before the process-wide state is reset; the next pass then opens a new
    // dataset that reuses the same ids.
    manager.reset();
    zcore::reset_process_state();
  }
  // The length from the geometry is the nearest storable one.
  const RoadSpec& first = rows[0].road;
  EXPECT_EQ(RoadNetworkWriter::length_of(first),
            zgeo_fixtures::nearest_stored_length(zgeo_fixtures::polyline_metres(first.points)));
  EXPECT_EQ(RoadNetworkWriter::heading_of(first), 2u);  // east
}

// The format version chosen: the header says it, and below 50000 the
// older segment, attribute-count and street-information layouts read back
// with the same points, links and names.
TEST_F(RoadNetworkWriterTest, FormatVersionsReadBack) {
  const uint32_t q = zcore::qnr_make(8000, 6000, 14);
  const zcore::PackedGeoCoordinate o{8000u << 18, 6000u << 18};
  auto at = [&](uint32_t x, uint32_t y) { return zcore::PackedGeoCoordinate{o.x + x, o.y + y}; };
  // 40000 and 39999 lie on either side of a format boundary, and each format is combined with both
  // store versions: six networks in all.
  for (uint32_t format : {50000u, 40000u, 39999u}) {
    for (int8_t version : {int8_t{2}, int8_t{3}}) {
      SCOPED_TRACE(std::to_string(format) + " version " + std::to_string(version));
      RoadNetworkWriter net;
      net.set_version(version);
      net.set_format_version(format);
      // Three roads of two classes meeting at one point, one with a bend.
      const zcore::PackedGeoCoordinate j = at(5000, 5000);
      // The first road ends at `j` and the other two start there, so the junction is reached once
      // with end 1 and twice with end 0. The second road's bend shows that inner points survive.
      std::vector<RoadSpec> roads = {
          {{zcore::make_index_word(55, 0), q}, {at(1000, 5000), j}, 3, 0, 0, 0, 0, "Main", "B 2"},
          {{zcore::make_index_word(55, 1), q}, {j, at(7000, 6000), at(9000, 5000)}, 1, 0x20, 0, 0, 0, "Main"},
          {{zcore::make_index_word(58, 0), q}, {j, at(5000, 9000)}, 2, 0, 0, 0, 0, "Side"},
      };
      for (const RoadSpec& r : roads) net.add(r);
      ASSERT_EQ(open(net), zcore::kOk);
      EXPECT_EQ(manager->format_version(), format);
      expect_attributes_and_links(net);
      // The resolver goes before its manager.
      auto resolver = std::make_unique<zcore::GSegmentResolver>(manager.get());
      for (const RoadSpec& r : roads) {
        zcore::GVector<zcore::GRoadElement> found;
        // Asks at the end that touches `j`: 1 for the first road, 0 for the others. The answer
        // holds the road itself as element 0 and then its neighbours, three in total.
        ASSERT_EQ(resolver->get_junction_segments(r.id, r.points.front() == j ? 0 : 1, found), zcore::kOk);
        ASSERT_EQ(found.size(), roads.size());
        const zcore::GRoadElement& self = found[0];
        // The roads lie inside one QNode, so no border point is added and the points must match
        // one for one.
        ASSERT_EQ(self.point_count(), r.points.size());
        for (uint32_t i = 0; i < self.point_count(); ++i) EXPECT_EQ((*self.points())[i], r.points[i]);
        ASSERT_NE(self.road_name(), nullptr);
        // The spec's name is widened character by character, which is enough for the plain ASCII
        // names used here.
        EXPECT_EQ(std::u16string(self.road_name()->c_str()), std::u16string(r.name.begin(), r.name.end()));
        // The low two bits of the element's attributes carry the direction, from 0 to 3.
        EXPECT_EQ(self.attributes & 3, r.direction);
      }
      resolver.reset();
      manager.reset();
      zcore::reset_process_state();
    }
  }
}

// Pairs the largest accepted value of a limit with the first refused one: segments in a QNode, the
// index allowed on each coarser level, and the entries of a through path.
TEST(RoadNetworkWriterRefusals, WhatTheStoreCannotRead) {
  const uint32_t q = zcore::qnr_make(8000, 6000, 14);
  const zcore::PackedGeoCoordinate o{8000u << 18, 6000u << 18};
  // The index also shifts the road sideways, so thousands of roads get distinct points and still
  // lie within one QNode.
  auto road = [&](uint32_t package, uint32_t index, uint32_t level) {
    RoadSpec r;
    r.id = {zcore::make_index_word(package, index), q};
    r.points = {{o.x + 100 + index, o.y + 100}, {o.x + 100 + index, o.y + 200}};
    r.coarsest_level = level;
    return r;
  };
  struct Row {
    std::string what;
    // Only fills the writer. It runs outside the throw checks, so `add` and `add_path` must accept
    // even the refused rows; the refusal is expected from `write_attributes`.
    std::function<void(RoadNetworkWriter&)> build;
    bool refused;
  };
  const std::vector<Row> rows = {
      {"8,191 segments in one QNode",
       [&](RoadNetworkWriter& n) {
         for (uint32_t i = 0; i < 8191; ++i) n.add(road(59, i, 14));
       },
       false},
      {"8,192 segments in one QNode",
       [&](RoadNetworkWriter& n) {
         for (uint32_t i = 0; i < 8192; ++i) n.add(road(59, i, 14));
       },
       true},
      {"level 13, index 1,023", [&](RoadNetworkWriter& n) { n.add(road(56, 1023, 13)); }, false},
      {"level 13, index 1,024", [&](RoadNetworkWriter& n) { n.add(road(56, 1024, 13)); }, true},
      {"level 12, index 255", [&](RoadNetworkWriter& n) { n.add(road(55, 255, 12)); }, false},
      {"level 12, index 256", [&](RoadNetworkWriter& n) { n.add(road(55, 256, 12)); }, true},
      {"level 14 only, index 5,000", [&](RoadNetworkWriter& n) { n.add(road(55, 5000, 14)); }, false},
      {"a through path of 32 entries",
       [&](RoadNetworkWriter& n) {
         n.add(road(59, 0, 14));
         // The same road is repeated 32 times, as only the number of entries matters for this
         // limit.
         n.add_path({std::vector<ThroughPathSpec::Entry>(32, {road(59, 0, 14).id, false}), 100});
       },
       false},
      {"a through path of 33 entries",
       [&](RoadNetworkWriter& n) {
         n.add(road(59, 0, 14));
         n.add_path({std::vector<ThroughPathSpec::Entry>(33, {road(59, 0, 14).id, false}), 100});
       },
       true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RoadNetworkWriter net;
    row.build(net);
    zgeo_fixtures::QNodeTree tree;
    if (row.refused) {
      // The exception type is part of the check: another type would fail the test as well.
      EXPECT_THROW(net.write_attributes(tree), std::invalid_argument);
    } else {
      EXPECT_NO_THROW(net.write_attributes(tree));
    }
  }
}

// Compares the cut parts with parts worked out by hand. `t` is the side of a level 14 QNode, so
// `x0 + t` is the border to the next column.
TEST(RoadNetworkWriterCuts, PartsAtQNodeBorders) {
  const uint32_t t = 1u << 18;
  const uint32_t x0 = 8000u << 18, y0 = 6000u << 18;
  struct Row {
    std::string what;
    std::vector<zcore::PackedGeoCoordinate> points;
    // Neighbouring parts share the border point. In the second row x runs from t - 100 to t + 100
    // while y rises from 10 to 30; the border is halfway, so the cut falls at y = 20.
    std::vector<std::vector<zcore::PackedGeoCoordinate>> parts;
  } rows[] = {
      {"inside one QNode", {{x0 + 10, y0 + 10}, {x0 + 20, y0 + 30}}, {{{x0 + 10, y0 + 10}, {x0 + 20, y0 + 30}}}},
      {"across the east border",
       {{x0 + t - 100, y0 + 10}, {x0 + t + 100, y0 + 30}},
       {{{x0 + t - 100, y0 + 10}, {x0 + t, y0 + 20}}, {{x0 + t, y0 + 20}, {x0 + t + 100, y0 + 30}}}},
      {"ending on the border stays in its QNode",
       {{x0 + t - 100, y0 + 10}, {x0 + t, y0 + 10}},
       {{{x0 + t - 100, y0 + 10}, {x0 + t, y0 + 10}}}},
      {"through two borders, corners kept",
       {{x0 + 100, y0 + t - 100}, {x0 + 100, y0 + t + 50}, {x0 + t + 200, y0 + t + 50}},
       {{{x0 + 100, y0 + t - 100}, {x0 + 100, y0 + t}},
        {{x0 + 100, y0 + t}, {x0 + 100, y0 + t + 50}, {x0 + t, y0 + t + 50}},
        {{x0 + t, y0 + t + 50}, {x0 + t + 200, y0 + t + 50}}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const auto parts = zgeo_fixtures::cut_at_qnode_borders(row.points, 14);
    ASSERT_EQ(parts.size(), row.parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].points, row.parts[i]) << i;
      // The middle of the first segment identifies the part's QNode, because an end on the border
      // already belongs to the next one: a part from t - 100 to t has its middle at t - 50.
      // Halving before adding keeps the sum within 32 bits.
      const zcore::PackedGeoCoordinate mid{row.parts[i][0].x / 2 + row.parts[i][1].x / 2,
                                           row.parts[i][0].y / 2 + row.parts[i][1].y / 2};
      EXPECT_EQ(parts[i].qnr, zcore::qnr_from_point(mid, 14)) << i;
    }
  }
}

}  // namespace
