// Road elements loaded from the written 3 x 3 network with its segment and
// street-information packages: records, nearest element, junctions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mapdata/RoadNetworkFixture.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/roads/GSegmentResolver.h"
#include "mapdata/roads/GStreetAttrReader.h"
#include "mapdata/names/GStreetInfoCache.h"
#include "mapdata/roads/RoadElementLookups.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Loads roads through the manager from packages written out of the network description, then
// compares records, names, junctions and nearest-road results with that same description. The
// member net is the shared source of truth: a test that wants another network must replace it
// before open_full(), which writes the packages and opens the manager. Loaded records are matched
// to written roads by id. The nearest-road search is checked against a plain scan over all written
// polylines that uses the same distance measure.
std::string narrow(const GString* s) {
  if (!s) return "<none>";
  std::string out;
  for (uint32_t i = 0; i < s->length(); ++i) out += static_cast<char>(s->data()[i]);
  return out;
}

// An unnamed two-way road.
zgeo_fixtures::RoadSpec plain_road(const ElementId& id, std::vector<PackedGeoCoordinate> points) {
  zgeo_fixtures::RoadSpec r;
  r.id = id;
  r.points = std::move(points);
  return r;
}

// Map units from a point to a polyline, the measure of the nearest-road
// search.
uint32_t distance_to(const std::vector<PackedGeoCoordinate>& line, const PackedGeoCoordinate& p) {
  std::vector<PackedGeoCoordinate> rel;
  // Unsigned subtraction wraps into the signed form the measure expects: a point 5 units west of p
  // gives 0xFFFFFFFB, which is -5.
  for (const auto& q : line) rel.push_back({q.x - p.x, q.y - p.y});
  // Returned unchanged if the line has no points.
  uint32_t best = 0x7FFFFFFF;
  nearest_on_relative_polyline(rel.data(), rel.size(), best, nullptr, nullptr);
  return best;
}

// Gives the text a written route should load as: tabs turn into commas, so "A1\tE45" becomes
// "A1,E45", and a route of nothing but spaces and tabs becomes empty. A route written with real
// commas is kept even if it holds nothing else.
std::string normalised_route(const std::string& route) {
  std::string r = route;
  for (char& ch : r)
    if (ch == '\t') ch = ',';
  return r.find_first_not_of(" ,") == std::string::npos && route.find_first_not_of(" \t") == std::string::npos ? "" : r;
}

// Extends the network fixture with segment and street-information packages, so polylines and names
// can be read through the manager.
class RoadNetworkLoadTest : public RoadNetworkTest {
 protected:
  // Writes whatever net holds at the time of the call; roads added afterwards are not in the
  // packages.
  Status open_full() {
    zgeo_fixtures::QNodeTree tree;
    net.write_segments(tree);
    net.write_street_info(tree);
    return open(tree);
  }
  GVector<ElementId> all_ids() const {
    GVector<ElementId> ids;
    for (const auto& r : net.roads()) ids.push_back(r.id);
    return ids;
  }
  void expect_loaded_as_written();
  const zgeo_fixtures::RoadSpec& road(const ElementId& id) const {
    for (const auto& r : net.roads())
      if (r.id == id) return r;
    // Records the failure but still returns a reference, so the caller's comparisons can go on.
    // This needs a network of at least one road.
    ADD_FAILURE() << "no road";
    return net.roads()[0];
  }
};

}  // namespace

// Loads every road of the network and compares each record with what was
// written.
void RoadNetworkLoadTest::expect_loaded_as_written() {
  GVector<GRoadElement> v;
  // The false asks for names too, and without a source argument the polylines come from the
  // segment packages.
  ASSERT_EQ(load_road_elements(manager.get(), all_ids(), v, false), kOk);
  ASSERT_EQ(v.size(), net.roads().size());
  for (const GRoadElement& e : v) {
    // The result is not in the order asked for, so each record is looked up by id rather than by
    // position.
    const auto& r = road(e.id);
    const std::string where =
        std::to_string(e.id.qnr) + ":" + std::to_string(e.id.package()) + "/" + std::to_string(e.id.index());
    ASSERT_EQ(e.point_count(), r.points.size()) << where;
    for (uint32_t i = 0; i < e.point_count(); ++i) EXPECT_EQ((*e.points())[i], r.points[i]) << where << " " << i;
    // A name of spaces only loads as an empty string, not as a missing one.
    const std::string road_name = r.name.find_first_not_of(' ') == std::string::npos ? "" : r.name;
    EXPECT_EQ(narrow(e.road_name()), road_name) << where;
    EXPECT_EQ(narrow(e.route_name()), r.route.empty() ? "<none>" : normalised_route(r.route)) << where;
    EXPECT_EQ((e.attributes & kRoadNoRouteName) != 0, r.route.empty()) << where;
    EXPECT_EQ(e.attributes & 3, r.direction) << where;
    EXPECT_EQ(e.speed_limit, GRoadElement::kmh_to_ms(r.speed_limit_kmh)) << where;
    // Ferries are expected to carry the ferry flag whatever flags were written for them, and that
    // flag enters the average speed below.
    const uint16_t flags = e.id.package() == 62 ? uint16_t{kAttrFlagFerry} : r.flags;
    EXPECT_EQ(e.average_speed, GRoadElement::kmh_to_ms(GStreetAttrReader::average_speed_kmh(
                                   e.id.package(), flags, static_cast<uint8_t>(r.average_speed_kmh))))
        << where;
    EXPECT_EQ(e.lanes, r.lane_count) << where;
  }
}

TEST_F(RoadNetworkLoadTest, EveryElementLoadsAsWritten) {
  ASSERT_EQ(open_full(), kOk);
  expect_loaded_as_written();
}

TEST_F(RoadNetworkLoadTest, EveryElementOfADenseBlockLoadsAsWritten) {
  // A 4 x 4 junction grid in each QNode of the 3 x 3 block around the centre.
  net = zgeo_fixtures::RoadNetworkWriter::grid(kCol - 1, kRow - 1, 3, 4);
  ASSERT_EQ(open_full(), kOk);
  // A 4 x 4 grid has 4 rows of 3 roads and 4 columns of 3, which makes 24 per QNode.
  ASSERT_EQ(net.roads().size(), 9u * 24u);
  expect_loaded_as_written();
}

TEST_F(RoadNetworkLoadTest, NameLoadersOfOneRecord) {
  ASSERT_EQ(open_full(), kOk);
  GVector<GRoadElement> v;
  // Loaded without names, so that the loaders below have something to do.
  ASSERT_EQ(load_road_elements(manager.get(), all_ids(), v, true), kOk);
  GStreetInfoCache cache(manager.get());
  GRoadElement& r0 = v[0];
  ASSERT_EQ(r0.id, id(53, 0, tile(0, 0)));
  EXPECT_FALSE(r0.has_road_name());
  {
    GRoadElement copy(r0);
    // Loading names through a copy is refused with 5 and sets nothing. The inner block ends the
    // copy's life before r0 itself is loaded.
    EXPECT_EQ(copy.load_names(cache, false), 5u);
    EXPECT_FALSE(copy.has_road_name());
  }
  // Loads the road name alone; the route name has to wait for load_names, here called with the
  // manager instead of the cache.
  ASSERT_EQ(r0.load_road_name(cache, false), kOk);
  EXPECT_EQ(narrow(r0.road_name()), "Main St");
  EXPECT_FALSE(r0.has_route_name());
  ASSERT_EQ(r0.load_names(manager.get(), false), kOk);
  EXPECT_EQ(narrow(r0.route_name()), "A1,E45");
  // Records are sorted by tile and package, so the centre tile's 53, 54 and 55 come before its 62.
  GRoadElement& ferry = v[3];
  ASSERT_EQ(ferry.id, id(62, 0, tile(0, 0)));
  ASSERT_EQ(ferry.load_names(cache, false), kOk);
  EXPECT_EQ(narrow(ferry.road_name()), "Ferry");
  EXPECT_NE(ferry.attributes & kRoadNoRouteName, 0u);
  GRoadElement missing;
  missing.id = id(58, 4, tile(0, 0));
  // An id that no road of the network has returns 1.
  EXPECT_EQ(missing.load_names(cache, false), 1u);
}

TEST_F(RoadNetworkLoadTest, NearestElementOnARoad) {
  ASSERT_EQ(open_full(), kOk);
  // On the bend of 54/0 and on the far end of 53/0.
  const PackedGeoCoordinate on54 = at(200000, 110000);
  struct Case {
    PackedGeoCoordinate where;
    ElementId id;
    uint32_t min_along, max_along;
  } cases[] = {
      {on54, id(54, 0, tile(0, 0)), 1, 4094},
      {at(20000, 100000), id(53, 0, tile(0, 0)), 0, 0},
      {at(kTile + 90000, 120000), id(57, 0, tile(1, 0)), 4095, 4095},
  };
  for (const Case& c : cases) {
    ElementId out;
    uint32_t along = 9999, side = 9;
    ASSERT_EQ(find_nearest_road_element(manager.get(), c.where, 0x1FF, out, &along, &side), kOk);
    EXPECT_EQ(out, c.id);
    EXPECT_GE(along, c.min_along);
    EXPECT_LE(along, c.max_along);
    EXPECT_LT(along, kPositionAlongScale);
  }
  // Distance 0 stops the walk after the centre tile.
  struct Count {
    // The walk hands its callback a single context pointer, so the search state and the counter
    // travel together.
    NearestRoadSearch search;
    int tiles = 0;
  } count;
  count.search.position = on54;
  auto step = [](GMapDataManager* m, uint32_t q, void* ctx) -> Status {
    auto* c = static_cast<Count*>(ctx);
    // Calls that come without a manager are not tile visits and are not counted, but they are
    // still passed on to the search.
    if (m) ++c->tiles;
    return nearest_road_in_tile(m, q, &c->search);
  };
  // Reaches 16 level 14 tiles (0x400000 / 0x40000) to each side, so a count of 1 comes from the
  // early stop and not from a small area.
  GGeoArea_bbox area(PackedGeoCoordinate{on54.x - 0x400000, on54.y - 0x400000},
                     PackedGeoCoordinate{on54.x + 0x400000, on54.y + 0x400000});
  manager->for_each_local_qnode_around(area, 14, step, &count);
  EXPECT_EQ(count.search.best_distance, 0u);
  EXPECT_EQ(count.tiles, 1);
}

TEST_F(RoadNetworkLoadTest, NearestNeverAFerry) {
  ASSERT_EQ(open_full(), kOk);
  // On the ferry's far end.
  for (uint32_t mask : {0x1FFu, 0x3FFu, 0xFFFFFFFFu}) {
    ElementId out;
    ASSERT_EQ(find_nearest_road_element(manager.get(), at(100000, 20000), mask, out, nullptr, nullptr), kOk);
    EXPECT_NE(out.package(), 62u);
  }
  ElementId out;
  // An empty mask leaves no class to search and gives an error of its own.
  EXPECT_EQ(find_nearest_road_element(manager.get(), at(100000, 20000), 0, out, nullptr, nullptr), kNoRoadElementNear);
  // Class 2 (55/0) only.
  ASSERT_EQ(find_nearest_road_element(manager.get(), p1, 1u << 2, out, nullptr, nullptr), kOk);
  EXPECT_EQ(out, id(55, 0, tile(0, 0)));
}

TEST_F(RoadNetworkLoadTest, JunctionSegmentsAsRecords) {
  ASSERT_EQ(open_full(), kOk);
  GSegmentResolver r(manager.get());
  const uint32_t c = tile(0, 0), e = tile(1, 0);
  struct Case {
    ElementId segment;
    // 0 asks for the junction at the segment's first point, 1 for the one at its last.
    uint32_t at_end;
    std::vector<ElementId> ids;
  } cases[] = {
      {id(54, 0, c), 0, {id(54, 0, c), id(62, 0, c), id(53, 0, c)}},
      {id(54, 0, c), 1, {id(54, 0, c), id(57, 0, e)}},
      {id(55, 0, c), 1, {id(55, 0, c)}},
  };
  GVector<GRoadElement> v;
  for (const Case& k : cases) {
    // The same vector is used for all cases, and each call replaces what it held. The segment
    // asked about comes first, then the others at that junction, also from a neighbouring tile
    // such as 57/0. A dead end gives the segment alone.
    ASSERT_EQ(r.get_junction_segments(k.segment, k.at_end, v), kOk);
    ASSERT_EQ(v.size(), k.ids.size());
    for (uint32_t i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].id, k.ids[i]);
      EXPECT_EQ(v[i].point_count(), road(k.ids[i]).points.size());
      EXPECT_TRUE(v[i].has_road_name());
      // No route items: bit 7 and no route name.
      EXPECT_EQ(!v[i].has_route_name(), road(k.ids[i]).route.empty());
      EXPECT_EQ((v[i].attributes & kRoadNoRouteName) != 0, road(k.ids[i]).route.empty());
    }
  }
  ASSERT_EQ(r.get_junction_segments(id(54, 0, c), 1, v), kOk);
  EXPECT_EQ(narrow(v[1].road_name()), "East Rd");
  EXPECT_EQ(narrow(v[1].route_name()), "B7");
  EXPECT_EQ(v[1].attributes & 3, 2u);
  EXPECT_NE(r.get_junction_segments(id(55, 5, c), 1, v), kOk);
  // A failed call leaves the vector empty, without the records of the call before.
  EXPECT_TRUE(v.empty());
}

TEST_F(RoadNetworkLoadTest, CollectsTheRoadsAroundAPosition) {
  ASSERT_EQ(open_full(), kOk);
  GVector<GRoadElement> v;
  PackedGeoCoordinate low, high;
  ASSERT_EQ(collect_road_elements(manager.get(), p1, v, &low, &high, nullptr, true), kOk);
  std::vector<ElementId> got;
  for (const GRoadElement& e : v) got.push_back(e.id);
  const uint32_t c = tile(0, 0);
  // The ferry 62/0 belongs to this tile too but is not collected, and the records come without
  // names.
  EXPECT_EQ(got, (std::vector<ElementId>{id(53, 0, c), id(54, 0, c), id(55, 0, c)}));
  for (const GRoadElement& e : v) EXPECT_FALSE(e.has_road_name());
}

// A position 5 m south of the centre tile's north edge: a road 3 m beyond
// the edge is nearer than the one 40 m away inside the tile, and near roads
// across the edge are found from both sides.
TEST_F(RoadNetworkLoadTest, NearestRoadAcrossATileEdge) {
  constexpr int32_t m = 107;  // map units of y per metre (107.35)
  net = zgeo_fixtures::RoadNetworkWriter();
  const uint32_t c = tile(0, 0), n = tile(0, 1);
  const ElementId inside = id(59, 0, c), across = id(59, 0, n);
  // Both roads span x from 50000 to 150000 and the positions lie at 100000, so the distances are
  // differences in y alone.
  net.add(plain_road(inside, {at(50000, kTile - 45 * m), at(150000, kTile - 45 * m)}));
  net.add(plain_road(across, {at(50000, kTile + 3 * m), at(150000, kTile + 3 * m)}));
  ASSERT_EQ(open_full(), kOk);
  // At 30 m south of the edge the inner road is 15 m away and the edge 30 m, so nothing across can
  // be nearer. At 20 m the inner road is 25 m away, farther than the edge, so the search must look
  // across and finds the other road at 23 m. The two are equally far at 21 m.
  struct Case {
    PackedGeoCoordinate where;
    ElementId nearest;
  } cases[] = {
      {at(100000, kTile - 5 * m), across},
      {at(100000, kTile - 30 * m), inside},  // the edge beyond the road inside
      {at(100000, kTile + 30 * m), across},
      {at(100000, kTile + 10 * m), across},
      {at(100000, kTile - 24 * m - 50), inside},
      {at(100000, kTile - 20 * m), across},
  };
  for (const Case& k : cases) {
    ElementId out;
    ASSERT_EQ(find_nearest_road_element(manager.get(), k.where, 0x1FF, out, nullptr, nullptr), kOk);
    EXPECT_EQ(out, k.nearest) << int32_t(k.where.y - at(0, kTile).y);
  }
}

// Short roads close to the borders of a 3 x 3 block of tiles, on both sides
// of each, and positions near the centre tile's edges: the search gives a
// road as near as the nearest of all polylines of the classes asked.
TEST_F(RoadNetworkLoadTest, NearestAgreesWithABruteForceSearchNearTileEdges) {
  constexpr uint32_t kMetre = 110;  // about a metre in x and in y here
  net = zgeo_fixtures::RoadNetworkWriter();
  // A fixed seed gives the same sequence in each run, so a failing index can be reproduced.
  uint32_t seed = 2024;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    // Drops the low 8 bits, which repeat after short periods in a generator of this kind.
    return (seed >> 8) % n;
  };
  // A coordinate of a tile near one of its edges (within 60 m), or anywhere.
  auto near_edge = [&]() {
    const uint32_t d = 1 + next(60 * kMetre);
    switch (next(3)) {
      case 0: return d;
      case 1: return kTile - d;
      default: return next(kTile);
    }
  };
  for (int ty = -1; ty <= 1; ++ty) {
    for (int tx = -1; tx <= 1; ++tx) {
      std::vector<zgeo_fixtures::RoadSpec> roads;
      // Next free index of each class in this tile, so the ids stay unique and without gaps.
      uint32_t per_class[9] = {};
      for (int i = 0; i < 40; ++i) {
        const uint32_t x = near_edge(), y = near_edge();
        const uint32_t len = 5 * kMetre + next(100 * kMetre);
        const bool along_x = next(2) == 0;
        // Clamped inside the tile.
        const uint32_t x1 = along_x ? std::min(x + len, kTile - 1) : x, y1 = along_x ? y : std::min(y + len, kTile - 1);
        // A start on the tile's last unit is clamped onto itself. Such a road has no length and is
        // skipped before it takes an index.
        if (x1 == x && y1 == y) continue;
        const PackedGeoCoordinate a = at(tx * static_cast<int32_t>(kTile) + static_cast<int32_t>(x),
                                         ty * static_cast<int32_t>(kTile) + static_cast<int32_t>(y));
        const PackedGeoCoordinate b = at(tx * static_cast<int32_t>(kTile) + static_cast<int32_t>(x1),
                                         ty * static_cast<int32_t>(kTile) + static_cast<int32_t>(y1));
        const uint32_t cls = next(9);
        roads.push_back(plain_road(id(53 + cls, per_class[cls]++, tile(tx, ty)), {a, b}));
      }
      // Roads were drawn with random classes; sorting adds them to the network in the order of
      // their index words within the tile.
      std::sort(roads.begin(), roads.end(), [](const auto& a, const auto& b) { return a.id.index_word < b.id.index_word; });
      for (const auto& r : roads) net.add(r);
    }
  }
  ASSERT_EQ(open_full(), kOk);
  uint32_t across = 0;
  for (int i = 0; i < 400; ++i) {
    // One position in four asks for one class or two (the same class may be drawn twice), the rest
    // for classes 0 to 8.
    const uint32_t mask = i % 4 == 3 ? (1u << next(9)) | (1u << next(9)) : 0x1FF;
    const PackedGeoCoordinate p = at(static_cast<int32_t>(near_edge()), static_cast<int32_t>(near_edge()));
    uint32_t best = 0x7FFFFFFF;
    ElementId brute;
    for (const auto& r : net.roads()) {
      if (!(mask & 1u << (r.id.package() - 53))) continue;
      const uint32_t d = distance_to(r.points, p);
      if (d < best) best = d, brute = r.id;
    }
    ElementId out;
    ASSERT_EQ(find_nearest_road_element(manager.get(), p, mask, out, nullptr, nullptr), kOk) << i;
    // Compares distances and not ids, since two roads may be equally near and either is a right
    // answer.
    EXPECT_EQ(distance_to(road(out).points, p), best) << i;
    across += brute.qnr != tile(0, 0);
  }
  // Guards the test itself: if the nearest road nearly always lay in the centre tile, the search
  // across edges would go unchecked.
  EXPECT_GT(across, 40u);  // many of the nearest roads lie across an edge
}

TEST_F(RoadNetworkLoadTest, NearestAgreesWithABruteForceSearch) {
  // Replaced before open_full(), with 5 x 5 junctions in each QNode of the block around the
  // centre.
  net = zgeo_fixtures::RoadNetworkWriter::grid(kCol - 1, kRow - 1, 3, 5);
  ASSERT_EQ(open_full(), kOk);
  uint32_t seed = 12345;
  for (int i = 0; i < 40; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Taken before the seed moves on, so x and y come from two successive draws.
    const uint32_t dx = seed % kTile;
    seed = seed * 1103515245u + 12345u;
    const PackedGeoCoordinate p = at(static_cast<int32_t>(dx), static_cast<int32_t>(seed % kTile));
    uint32_t best = 0x7FFFFFFF;
    for (const auto& r : net.roads()) best = std::min(best, distance_to(r.points, p));
    ElementId out;
    ASSERT_EQ(find_nearest_road_element(manager.get(), p, 0x1FF, out, nullptr, nullptr), kOk);
    // Ties are common around junctions, where several roads share a point, so only the distance
    // has to agree.
    EXPECT_EQ(distance_to(road(out).points, p), best) << i;
  }
}
