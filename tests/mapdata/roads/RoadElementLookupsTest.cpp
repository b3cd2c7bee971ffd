// The nearest-point measure, the ring rule of the nearest-road search, the
// collection box and the ids of a tile's road packages.
#include <gtest/gtest.h>

#include <vector>

#include "mapdata/ManagerFixture.h"
#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "fixtures/BitWriter.h"
#include "fixtures/SegmentIdWriter.h"
#include "mapdata/decoders/MapBitCodes.h"
#include "mapdata/roads/RoadElementLookups.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

// Runs the road look-up helpers on literal inputs and compares each result with values worked out
// by hand. The polyline measure takes points relative to the searched position, so the origin is
// that position, and signed offsets travel as two's complement in unsigned coordinates. Its result
// feeds a search state that keeps the nearest road so far, the distance to the tile's edge and the
// ring at which the walk may end. The id collection alone needs an opened manager, which reads a
// tile tree built from hand-written package heads.
PackedGeoCoordinate rel(int32_t x, int32_t y) { return {static_cast<uint32_t>(x), static_cast<uint32_t>(y)}; }

}  // namespace

// The position along the line runs from 0 at its first point to 4095 at its last and is cut, not
// rounded: halfway is 2047.5 and gives 2047. Side is 1 where the origin lies left of the direction
// of travel, so reversing a line swaps it. A line directly through the origin gives 0.
TEST(NearestOnRelativePolylineTest, Cases) {
  struct Case {
    const char* name;
    std::vector<PackedGeoCoordinate> points;
    bool improved;
    uint32_t distance, position, side;
  } cases[] = {
      {"single point", {rel(3, 4)}, true, 5, 0, 0},
      {"on the line", {rel(-100, 0), rel(100, 0)}, true, 0, 2047, 0},
      {"left of an eastward line", {rel(-100, -10), rel(100, -10)}, true, 10, 2047, 1},
      {"right of an eastward line", {rel(-100, 10), rel(100, 10)}, true, 10, 2047, 0},
      {"before the first point", {rel(10, 0), rel(110, 0)}, true, 10, 0, 0},
      {"past the last point", {rel(-110, 0), rel(-10, 0)}, true, 10, 4095, 0},
      {"length 0", {rel(6, 8), rel(6, 8), rel(6, 8)}, true, 10, 0, 1},
      {"zero-length piece", {rel(-100, 5), rel(0, 5), rel(0, 5), rel(100, 5)}, true, 5, 2047, 0},
      {"first point of a bend", {rel(0, 30), rel(40, 30), rel(40, 0)}, true, 30, 0, 0},
      {"left of a westward line", {rel(100, 10), rel(-100, 10)}, true, 10, 2047, 1},
  };
  for (const Case& c : cases) {
    // The largest signed distance lets the first point improve on it, and 9999 lies outside both
    // result ranges, so an output left unwritten shows up.
    uint32_t best = 0x7FFFFFFF, position = 9999, side = 9999;
    EXPECT_EQ(nearest_on_relative_polyline(c.points.data(), c.points.size(), best, &position, &side), c.improved)
        << c.name;
    EXPECT_EQ(best, c.distance) << c.name;
    EXPECT_EQ(position, c.position) << c.name;
    EXPECT_EQ(side, c.side) << c.name;
    EXPECT_LT(position, kPositionAlongScale) << c.name;
  }
}

// A tie does not count: the line runs 20 units from the origin, so a best of 20 stays and both
// outputs keep their 7, while a best of 21 drops to 20. An empty polyline improves nothing, and
// null outputs are accepted.
TEST(NearestOnRelativePolylineTest, KeepsAStrictlySmallerBestOnly) {
  const PackedGeoCoordinate pts[] = {rel(-50, 20), rel(50, 20)};
  uint32_t best = 20, position = 7, side = 7;
  EXPECT_FALSE(nearest_on_relative_polyline(pts, 2, best, &position, &side));
  EXPECT_EQ(best, 20u);
  EXPECT_EQ(position, 7u);
  EXPECT_FALSE(nearest_on_relative_polyline(pts, 0, best, nullptr, nullptr));
  best = 21;
  EXPECT_TRUE(nearest_on_relative_polyline(pts, 2, best, nullptr, nullptr));
  EXPECT_EQ(best, 20u);
}

TEST(NearestOnRelativePolylineTest, LongPolylinesDoNotWrapTheirLength) {
  // Segments of almost half a turn each: their sum exceeds 32 bits.
  const PackedGeoCoordinate pts[] = {rel(-0x7FFFFFF0, 0), rel(0, 0x7FFFFFF0), rel(0x7FFFFFF0, 0), rel(0, 0)};
  uint32_t best = 0x7FFFFFFF, position = 0;
  // The last point is the origin itself, so the distance is 0 at the full length, which must still
  // scale to 4095.
  ASSERT_TRUE(nearest_on_relative_polyline(pts, 4, best, &position, nullptr));
  EXPECT_EQ(best, 0u);
  EXPECT_EQ(position, 4095u);
}

TEST(NearestRoadSearchTest, RingRule) {
  const PackedGeoCoordinate here{0x80000000u, 0xA0000000u};
  // The upper half of the delta is the y part; adding 1 makes up for the fraction cut off.
  const uint32_t metre = static_cast<uint32_t>(metres_to_delta(1.0, here) >> 32) + 1;
  struct Case {
    const char* name;
    uint32_t ring, limit;
    bool found;
    uint32_t distance;
    Status out;
    // The default puts the edge as far away as possible, so cases that leave it out test the ring
    // and distance rules alone.
    uint32_t edge_distance = 0xFFFFFFFF;
  } cases[] = {
      {"ring limit reached", 1, 1, false, 0x7FFFFFFF, kEndOfIteration},
      {"nothing found yet", 0, 1, false, 0x7FFFFFFF, kOk},
      {"near enough", 0, 1, true, 30 * metre, kEndOfIteration},
      {"too far to stop", 0, 1, true, 200 * metre, kOk},
      {"distance 0 lowers the limit to 0", 0, 0, true, 0, kEndOfIteration},
      // A road across the tile's edge could be nearer than one 30 m away.
      {"near enough but the edge is nearer", 0, 1, true, 30 * metre, kOk, 5 * metre},
      {"near enough and the edge as far", 0, 1, true, 30 * metre, kOk, 30 * metre},
      {"near enough and the edge farther", 0, 1, true, 30 * metre, kEndOfIteration, 30 * metre + 1},
      {"distance 0 at the edge", 0, 0, true, 0, kEndOfIteration, 0},
  };
  // The walk ends when the ring has reached the limit, found or not. Before that it ends only for
  // a road that is near enough and strictly nearer than the edge: with both at 30 m it goes on,
  // with the edge one unit farther it stops.
  for (const Case& c : cases) {
    NearestRoadSearch s;
    s.position = here;
    s.ring_limit = c.limit;
    s.edge_distance = c.edge_distance;
    if (c.found) s.best = {make_index_word(53, 0), 0x10000000};
    s.best_distance = c.distance;
    EXPECT_EQ(nearest_road_ring_done(c.ring, s), c.out) << c.name;
  }
}

TEST(NearestRoadSearchTest, TileEdgeDistance) {
  // A level 14 tile is 2^(32-14) = 2^18 units wide, so shifting a tile number by 18 gives its low
  // corner.
  const uint32_t tile = 1u << 18, x0 = 5000u << 18, y0 = 7000u << 18;
  struct Case {
    PackedGeoCoordinate p;
    uint32_t level, distance;
  } cases[] = {
      {{x0 + 100, y0 + tile / 2}, 14, 100},          // west edge
      {{x0 + tile / 2, y0 + tile - 7}, 14, 7},       // north edge
      {{x0 + tile - 1, y0 + 3}, 14, 1},              // east edge, the last unit
      {{x0, y0 + tile / 2}, 14, 0},                  // on the west edge
      {{x0 + tile / 2, y0 + tile / 2}, 14, tile / 2},  // the centre
      {{0xFFFFFFFFu, 0xC0000000u}, 1, 1},
      {{0x12345678u, 0x9ABCDEF0u}, 0, 0xFFFFFFFFu},  // one tile has no edge
  };
  // The low edges belong to the tile and the high ones do not: x0 itself is at distance 0, while
  // the last unit, x0 + tile - 1, is still 1 away from the east edge.
  for (const Case& c : cases) EXPECT_EQ(tile_edge_distance(c.p, c.level), c.distance) << c.p.x << "," << c.p.y;
}

TEST(NearestRoadSearchTest, NearerRoadsLowerTheRingLimit) {
  NearestRoadSearch s;
  const ElementId a{make_index_word(54, 1), 0x10000001}, b{make_index_word(55, 2), 0x10000001};
  note_nearer_road(s, a, 0x30000, 100);
  EXPECT_EQ(s.best, a);
  EXPECT_EQ(s.ring_limit, 1u);  // (0x30000 + 0x1FFFF) >> 17 = 2 is not smaller
  // An equal distance does not replace the road noted first, so a stays the best.
  note_nearer_road(s, b, 0x30000, 5);
  EXPECT_EQ(s.best, a);
  note_nearer_road(s, b, 0, 5);
  EXPECT_EQ(s.best, b);
  EXPECT_EQ(s.best_distance, 0u);
  EXPECT_EQ(s.position_along, 5u);
  // With distance 0 the same formula gives (0 + 0x1FFFF) >> 17 = 0, and no further ring is needed.
  EXPECT_EQ(s.ring_limit, 0u);
}

TEST(RoadCollectionBoxTest, Forms) {
  const uint32_t level = 14, tile = 1u << 18;
  const uint32_t x0 = 5000u << 18, y0 = 7000u << 18;
  // Own tile: the position's tile.
  RoadCollectionBox own = road_collection_box({x0 + 100, y0 + tile - 5}, level, nullptr, true);
  EXPECT_EQ(own.low, (PackedGeoCoordinate{x0, y0}));
  EXPECT_EQ(own.high, (PackedGeoCoordinate{x0 + tile, y0 + tile}));
  // The inner box is not inset evenly: 1 on both low sides, 2 on the high x side and nothing on
  // the high y side. The corner form below keeps the same insets.
  EXPECT_EQ(own.box_low, (PackedGeoCoordinate{x0 + 1, y0 + 1}));
  EXPECT_EQ(own.box_high, (PackedGeoCoordinate{x0 + tile - 2, y0 + tile}));
  // 2 x 2 tiles around the nearest corner (here the upper-left one).
  RoadCollectionBox corner = road_collection_box({x0 + 100, y0 + tile - 5}, level, nullptr, false);
  // The centre is the corner (x0, y0 + tile). Low and high lie half a tile from it, while the
  // inner box spans all four tiles.
  EXPECT_EQ(corner.low, (PackedGeoCoordinate{x0 - tile / 2, y0 + tile / 2}));
  EXPECT_EQ(corner.high, (PackedGeoCoordinate{x0 + tile / 2, y0 + tile + tile / 2}));
  EXPECT_EQ(corner.box_low, (PackedGeoCoordinate{x0 - tile + 1, y0 + 1}));
  EXPECT_EQ(corner.box_high, (PackedGeoCoordinate{x0 + tile - 2, y0 + 2 * tile}));
  // A radius: the corners of the tiles holding the box's corners.
  const uint32_t radius = 100;
  const PackedGeoCoordinate p{x0 + tile / 2, y0 + tile / 2};
  RoadCollectionBox r = road_collection_box(p, level, &radius, false);
  // 100 m around the tile's centre stays within that tile, so low and high are its own corners.
  EXPECT_EQ(r.low, (PackedGeoCoordinate{x0, y0}));
  EXPECT_EQ(r.high, (PackedGeoCoordinate{x0 + tile, y0 + tile}));
  // One value packs both deltas, x in the lower 32 bits and y in the upper 32, hence the cast and
  // the shift below.
  const uint64_t d = metres_to_delta(radius, p);
  EXPECT_EQ(r.box_low.x, p.x - static_cast<uint32_t>(d) + 1);
  EXPECT_EQ(r.box_high.y, p.y + static_cast<uint32_t>(d >> 32));
}

namespace {

// The head of an older road package: the item count (count8) and the
// segment-id list, which is all the id collection reads.
Bytes road_package_head(const std::vector<ElementId>& ids, uint32_t count) {
  zgeo_fixtures::BitWriter w;
  // Counts up to 254 take 8 bits; larger ones are written as 255 followed by 20 bits, so 3 takes
  // one byte and 100000 takes 28 bits.
  if (count < 255) {
    w.write_bits(count, 8);
  } else {
    w.write_bits(255, 8);
    w.write_bits(count, 20);
  }
  // The list is written apart from the count, so a test can make the two disagree.
  zgeo_fixtures::write_segment_ids(w, ids);
  return w.bytes();
}

class CollectTileIdsTest : public ManagerTest {};

}  // namespace

// Classes 0 to 8 are packages 53 to 61, so the ferry in 62 is left out. Ids come in package order,
// not in the order added: 53, 58, 61. An id of another tile is kept if the package lists it.
TEST_F(CollectTileIdsTest, AppendsTheIdsOfClassesZeroToEight) {
  const uint32_t q = qnr_make(9000, 6000, 14);
  const ElementId a{make_index_word(53, 0), q}, b{make_index_word(53, 1), q}, c{make_index_word(61, 4), q},
      foreign{make_index_word(53, 2), q + 1}, ferry{make_index_word(62, 0), q};
  QNodeTree tree;
  tree.node(q)
      .add(53, road_package_head({a, b, foreign}, 3))
      .add(61, road_package_head({c}, 1))
      .add(62, road_package_head({ferry}, 1))
      // A count beyond the bits present: the package is passed over.
      .add(57, road_package_head({c}, 100000))
      // A count below the list's length takes only the first ids.
      .add(58, road_package_head({a, b}, 1));
  GMapDataManager manager;
  ASSERT_EQ(init(manager, header_body({{21, 10, 0, 0}}, 40001), tree), kOk);
  GVector<ElementId> ids;
  EXPECT_EQ(collect_tile_road_ids(&manager, q, &ids), kOk);
  const std::vector<ElementId> got(ids.begin(), ids.end());
  EXPECT_EQ(got, (std::vector<ElementId>{a, b, foreign, a, c}));
  // Without a manager the call succeeds and leaves the five collected ids alone.
  EXPECT_EQ(collect_tile_road_ids(nullptr, 3, &ids), kOk);
  EXPECT_EQ(ids.size(), 5u);
  GVector<ElementId> none;
  // A tile that was never put in the tree is no error; it just has no ids.
  EXPECT_EQ(collect_tile_road_ids(&manager, q + 7, &none), kOk);
  EXPECT_TRUE(none.empty());
}
