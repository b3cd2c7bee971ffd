// The corridor the router takes from the quad search: when it is kept, the
// quads it marks at levels 14, 13 and 12, its display copy, and the vias
// its shape gives.
#include <gtest/gtest.h>

#include <cmath>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "routing/placement/PlacementNetworks.h"
#include "routing/router/GRouter.h"

namespace {

using zcore::GRouter;
using zcore::GVector;
using zcore::PackedGeoCoordinate;

constexpr uint32_t kX = 8000, kY = 6000;

PackedGeoCoordinate centre(uint32_t x, uint32_t y) { return {(x << 18) + (1u << 17), (y << 18) + (1u << 17)}; }
uint32_t quad(uint32_t x, uint32_t y) { return zcore::qnr_make(x, y, 14); }

// Metres between neighbouring quad centres along a row here.
double step_m() { return zcore::distance_m(centre(kX, kY), centre(kX + 1, kY)); }

GVector<uint32_t> row_chain(uint32_t steps) {
  GVector<uint32_t> q;
  for (uint32_t i = 0; i <= steps; ++i) q.push_back(quad(kX + i, kY));
  return q;
}

class CorridorSetupTest : public ::testing::Test {
 protected:
  // A trip of about `km` kilometres eastwards along the row.
  void trip(double km) {
    const uint32_t quads = static_cast<uint32_t>(std::lround(km * 1000 / step_m()));
    ASSERT_EQ(router.prepare(centre(kX, kY), centre(kX + quads, kY), 0), zcore::kOk);
  }
  GRouter router{nullptr};
};

TEST_F(CorridorSetupTest, FailedSearchLeavesTheCorridorOff) {
  trip(150);
  router.set_corridor(true, 3, 3);
  router.apply_corridor(false, {}, 0, 0);
  EXPECT_FALSE(router.corridor_mode());
  EXPECT_TRUE(router.vias().empty());
  EXPECT_EQ(router.find_quad_dist(quad(kX, kY)), nullptr) << "nothing marked";
}

// The whole setup over a dataset without a corridor file: the quad search
// fails, the corridor stays off and no vias appear.
class CorridorSearchTest : public zgeo_test::RouterNetworkTest {};

TEST_F(CorridorSearchTest, NoCorridorFileLeavesTheSearchUnrestricted) {
  using Net = zgeo_test::PlacementNetwork;
  const zcore::ElementId a = net.road(Net::node(0, 0), Net::node(4, 0), 0);
  const zcore::ElementId b = net.road(Net::node(0, 0, 2), Net::node(4, 0, 2), 0);
  open_router();
  ASSERT_EQ(router->prepare(Net::node(1, 0), Net::node(1, 0, 2), 0), zcore::kOk);
  router->set_endpoints(a, b);
  router->set_corridor(true, 5, 5);
  router->setup_corridor(0);
  EXPECT_FALSE(router->corridor_mode());
  EXPECT_TRUE(router->vias().empty());
  EXPECT_TRUE(router->corridor_points().empty());
}

TEST_F(CorridorSetupTest, PlausibilityOfShortTrips) {
  struct Row {
    double trip_km, corridor_km;
    bool kept;
  } rows[] = {
      {150, 400, false},  // between twice and seven times the trip
      {150, 250, true},   // below twice
      {150, 1100, true},  // above seven times
      {250, 1000, true},  // trips of 200 km or more keep any corridor
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.trip_km << " km trip, " << r.corridor_km << " km corridor");
    trip(r.trip_km);
    GVector<GVector<PackedGeoCoordinate>> display;
    router.set_corridor_display(&display);
    const GVector<uint32_t> chain = row_chain(static_cast<uint32_t>(std::lround(r.corridor_km * 1000 / step_m())));
    router.apply_corridor(true, chain, 2, 3);
    EXPECT_EQ(router.corridor_mode(), r.kept);
    const GRouter::QDist* d = router.find_quad_dist(quad(kX + 1, kY));
    EXPECT_EQ(d != nullptr, r.kept) << "marks only for a kept corridor";
    EXPECT_EQ(display.size(), r.kept ? 1u : 0u);
    if (r.kept) {
      EXPECT_EQ(display[0].size(), chain.size());
    }
    router.set_corridor_display(nullptr);
  }
}

// A staircase (100,100) (101,100) (101,101) (102,101) (102,102) (103,102)
// (103,103), relative to (kX, kY).
TEST_F(CorridorSetupTest, MarksTheEndsWithTheirBlockAndTheOthersWithTheirEdgeNeighbours) {
  trip(250);
  const uint32_t steps[][2] = {{100, 100}, {101, 100}, {101, 101}, {102, 101}, {102, 102}, {103, 102}, {103, 103}};
  GVector<uint32_t> chain;
  for (const auto& s : steps) chain.push_back(quad(kX + s[0], kY + s[1]));
  router.apply_corridor(true, chain, 2, 3);
  ASSERT_TRUE(router.corridor_mode());
  struct Probe {
    int32_t dx, dy;
    bool marked;
  } probes[] = {
      {99, 99, true},    // corner of the first quad's block
      {101, 99, true},   // the other lower corner
      {104, 104, true},  // corner of the last quad's block
      {102, 104, true},
      {100, 101, true},   // edge neighbour of (101,101)
      {102, 103, true},   // edge neighbour of (102,102)
      {100, 102, false},  // diagonal of (101,101)
      {103, 100, false},  // diagonal of (102,101)
      {105, 103, false},  // beside the last block
      {98, 100, false},   // beside the first block
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.dx << ", " << p.dy);
    const uint32_t q14 = quad(kX + p.dx, kY + p.dy);
    const zcore::QEntry* e = router.store().find({0, q14});
    EXPECT_EQ(e != nullptr && (e->flags() & zcore::QEntry::kInCorridor), p.marked);
    const GRouter::QDist* d = router.find_quad_dist(q14);
    EXPECT_EQ(d != nullptr && d->flags == (GRouter::QDist::kLocal | GRouter::QDist::kInCorridor), p.marked);
    if (!p.marked) continue;
    // and the ancestors at levels 13 and 12
    const zcore::ElementId at13{zcore::kLevel13Bit, q14}, at12{zcore::kLevel12Bit, q14};
    for (const zcore::ElementId& a : {at13, at12}) {
      const zcore::QEntry* ae = router.store().find(a);
      ASSERT_NE(ae, nullptr);
      EXPECT_TRUE(ae->flags() & zcore::QEntry::kInCorridor);
      const GRouter::QDist* ad = router.find_quad_dist(zcore::QEntryStorage::routing_qnr(a));
      ASSERT_NE(ad, nullptr);
      EXPECT_EQ(ad->flags & 0x05, 0x05);
    }
  }
}

TEST_F(CorridorSetupTest, PenalisedMajorQuadOrGivenVias) {
  // a corridor through the quad of a penalised motorway is not used
  trip(250);
  GVector<zcore::ElementId> penalties;
  penalties.push_back({zcore::make_index_word(53, 4), quad(kX + 5, kY)});
  ASSERT_EQ(router.set_penalties(penalties), zcore::kOk);
  router.apply_corridor(true, row_chain(40), 2, 3);
  EXPECT_FALSE(router.corridor_mode());
  EXPECT_EQ(router.find_quad_dist(quad(kX + 1, kY)), nullptr);
  // a penalised minor road does not matter
  trip(250);
  penalties[0] = {zcore::make_index_word(58, 4), quad(kX + 5, kY)};
  ASSERT_EQ(router.set_penalties(penalties), zcore::kOk);
  router.apply_corridor(true, row_chain(40), 2, 3);
  EXPECT_TRUE(router.corridor_mode());

  // given vias stay the only vias; the marks still apply. An L-shaped
  // corridor would give its corner as a via otherwise.
  GVector<uint32_t> l_shape;
  for (uint32_t i = 0; i <= 20; ++i) l_shape.push_back(quad(kX + i, kY));
  for (uint32_t i = 1; i <= 20; ++i) l_shape.push_back(quad(kX + 20, kY + i));
  trip(250);
  ASSERT_EQ(router.set_penalties({}), zcore::kOk);
  router.apply_corridor(true, l_shape, 2, 3);
  ASSERT_EQ(router.vias().size(), 1u);
  EXPECT_EQ(router.vias()[0], centre(kX + 20, kY));
  trip(250);
  GVector<PackedGeoCoordinate> given;
  given.push_back(centre(kX + 3, kY + 3));
  ASSERT_EQ(router.set_vias(given), zcore::kOk);
  router.apply_corridor(true, l_shape, 2, 3);
  EXPECT_TRUE(router.corridor_mode());
  ASSERT_EQ(router.vias().size(), 1u);
  EXPECT_EQ(router.vias()[0], given[0]);
  EXPECT_NE(router.find_quad_dist(quad(kX + 20, kY + 10)), nullptr);
}

// Points 1,000 map units apart: below 32,768 units hypot_scaled is the
// rounded root, so collinear points sum to their chord exactly.
GVector<PackedGeoCoordinate> points(const std::vector<std::pair<int32_t, int32_t>>& xy) {
  GVector<PackedGeoCoordinate> p;
  for (const auto& [x, y] : xy)
    p.push_back({(kX << 18) + static_cast<uint32_t>(x) * 1000u, (kY << 18) + static_cast<uint32_t>(y) * 1000u});
  return p;
}

TEST(SimplifyCorridor, HandMadeLists) {
  std::vector<std::pair<int32_t, int32_t>> l_shape, late_corner, straight, bump;
  for (int32_t i = 0; i <= 20; ++i) l_shape.push_back({i, 0});
  for (int32_t i = 1; i <= 20; ++i) l_shape.push_back({20, i});
  for (int32_t i = 0; i <= 32; ++i) late_corner.push_back({i, 0});
  for (int32_t i = 1; i <= 8; ++i) late_corner.push_back({32, i});
  for (int32_t i = 0; i < 30; ++i) straight.push_back({i, 0});
  // a small bump at 4 in a list of 25: below ten points apart the factor is 1.0
  bump = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}};
  for (int32_t i = 10; i < 25; ++i) bump.push_back({i, 0});
  struct Row {
    const char* what;
    const std::vector<std::pair<int32_t, int32_t>>* list;
    uint32_t first, last;
    std::vector<uint32_t> expected;  // indices into the list
  } rows[] = {
      {"the corner of an L", &l_shape, 0, 39, {20}},
      {"a corner among the last ten points is no via", &late_corner, 20, 39, {}},
      {"a straight line", &straight, 0, 28, {}},
      {"fewer than six points", &l_shape, 17, 21, {}},
      {"a bump nine points apart, factor 1.0, then its neighbour", &bump, 0, 9, {4, 5}},
      {"at factor 1.3 the bump is no via, its neighbour then is", &bump, 0, 12, {5}},
  };
  for (const Row& r : rows) {
    const GVector<PackedGeoCoordinate> p = points(*r.list);
    GVector<PackedGeoCoordinate> out;
    GRouter::simplify_corridor(p, r.first, r.last, out);
    ASSERT_EQ(out.size(), r.expected.size()) << r.what;
    for (uint32_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], p[r.expected[i]]) << r.what;
  }
}

}  // namespace
