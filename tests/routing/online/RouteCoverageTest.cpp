// The coverage test over written containers whose level-10 and level-14
// QNodes are present in chosen patterns, and the leg's choice from it.
#include "routing/online/RouteCoverage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/route/GRouteLeg.h"

namespace {

using zcore::PackedGeoCoordinate;
using zcore::qnr_make;

constexpr uint32_t kX0 = 530, kY0 = 720;  // a level-10 cell in Europe

// The centre of level-10 cell (x, y), shifted by (fx, fy) level-14 cells.
PackedGeoCoordinate cell_point(uint32_t x, uint32_t y, uint32_t fx = 8, uint32_t fy = 8) {
  return {(x << 22) + (fx << 18) + (1u << 17), (y << 22) + (fy << 18) + (1u << 17)};
}

struct Case {
  const char* what;
  PackedGeoCoordinate start, target;
  bool start_local, target_local;
  std::vector<std::pair<uint32_t, uint32_t>> cells;  // further local level-10 cells
  uint32_t sampled, covered;
  bool online;
};

class RouteCoverageTest : public zgeo_test::ManagerTest {
 protected:
  void open(const Case& c) {
    zgeo_fixtures::QNodeTree tree;
    // A level-14 node makes its level-10 ancestor present too.
    if (c.start_local) tree.node(zcore::qnr_from_point(c.start, 14));
    if (c.target_local) tree.node(zcore::qnr_from_point(c.target, 14));
    for (const auto& [x, y] : c.cells) tree.node(qnr_make(x, y, 10));
    manager = std::make_unique<zcore::GMapDataManager>();
    ASSERT_EQ(init(*manager, zgeo_fixtures::RoadNetworkWriter::header_body(), tree), zcore::kOk);
  }
  void TearDown() override {
    manager.reset();
    ManagerTest::TearDown();
  }
  std::unique_ptr<zcore::GMapDataManager> manager;
};

std::vector<std::pair<uint32_t, uint32_t>> row_cells(uint32_t from, uint32_t to) {
  std::vector<std::pair<uint32_t, uint32_t>> v;
  for (uint32_t x = from; x <= to; ++x) v.push_back({kX0 + x, kY0});
  return v;
}

TEST_F(RouteCoverageTest, Decisions) {
  const PackedGeoCoordinate a = cell_point(kX0, kY0), a2 = cell_point(kX0, kY0, 2, 13);
  const PackedGeoCoordinate far = cell_point(kX0 + 9, kY0);
  const Case cases[] = {
      {"one cell, both level-14 nodes local", a, a2, true, true, {}, 0, 0, false},
      {"one cell, the target's level-14 node missing", a, a2, true, false, {}, 0, 0, true},
      {"one cell, the start's level-14 node missing", a2, a, false, true, {}, 0, 0, true},
      {"ten cells, eight local", a, far, true, true, row_cells(1, 6), 10, 8, false},
      {"ten cells, seven local", a, far, true, true, row_cells(1, 5), 10, 7, true},
      {"ten cells backwards, eight local", far, a, true, true, row_cells(3, 8), 10, 8, false},
      {"ten cells, all local", a, far, true, true, row_cells(1, 8), 10, 10, false},
      // A diagonal of 3 x 3 cells: r = 3 (the root of 8 rounded up), every
      // cell has |c| = 2 |x - y| < 12: all nine are sampled.
      {"diagonal, corners only", a, cell_point(kX0 + 2, kY0 + 2), true, true, {}, 9, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(c);
    const zcore::CorridorCoverage got = zcore::corridor_coverage(
        c.start, c.target, [&](uint32_t q) { return manager->is_qnode_local(q); });
    EXPECT_EQ(got.start_local, c.start_local);
    EXPECT_EQ(got.target_local, c.target_local);
    if (c.start_local && c.target_local) {
      EXPECT_EQ(got.sampled, c.sampled);
      EXPECT_EQ(got.covered, c.covered);
    }
    manager->set_online(true);
    EXPECT_EQ(zcore::needs_online_router(manager.get(), c.start, c.target), c.online);
    manager->set_online(false);
    EXPECT_FALSE(zcore::needs_online_router(manager.get(), c.start, c.target)) << "the online switch is off";
  }
}

// A long corridor samples only the cells within four cells of the line.
TEST(RouteCoverage, CorridorWidth) {
  const PackedGeoCoordinate s = cell_point(100, 100), t = cell_point(130, 110);
  uint32_t asked = 0;
  const zcore::CorridorCoverage c = zcore::corridor_coverage(s, t, [&](uint32_t q) {
    ++asked;
    return zcore::qnr_level(q) == 14;
  });
  // r = 32 (the root of 1000 is 31, remainder 39 above 31): |c| < 128.
  uint32_t expect = 0;
  for (int32_t x = 0; x <= 30; ++x)
    for (int32_t y = 0; y <= 10; ++y)
      if (std::abs(x * 10 - y * 30) < 128) ++expect;
  EXPECT_EQ(c.sampled, expect);
  EXPECT_LT(c.sampled, 31u * 11u);
  EXPECT_EQ(c.covered, 0u);
  EXPECT_EQ(asked, 2 + expect);
}

// The leg: automatic mode asks for the online router (result code 128, not
// calculating); a reroute leg and a leg with the switch off route offline,
// where the router answers for the missing data with its own bits.
TEST_F(RouteCoverageTest, LegModes) {
  const Case c{"ten cells, seven local", cell_point(kX0, kY0), cell_point(kX0 + 9, kY0), true, true,
               row_cells(1, 5), 10, 7, true};
  open(c);
  struct LegCase {
    uint32_t mode;
    bool online;
    bool asks;
  } cases[] = {{0, true, true}, {1, true, false}, {0, false, false}};
  for (const LegCase& l : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << l.mode << " online " << l.online);
    manager->set_online(l.online);
    zcore::GRouteLeg leg(manager.get());
    ASSERT_EQ(leg.set_mode(l.mode), zcore::kOk);
    leg.set_start(c.start, nullptr, 0, nullptr);
    leg.set_target(c.target, nullptr);
    bool done = true;
    const zcore::Status s = leg.poll(done, 1000);
    if (l.asks) {
      EXPECT_EQ(s, zcore::kRouteNeedsOnline);
      EXPECT_EQ(leg.result_code(), zcore::kLegNoRoute);
      EXPECT_EQ(leg.set_mode(2), zcore::kOk) << "not calculating: the owner may switch it online";
    } else {
      EXPECT_NE(leg.result_code(), zcore::kLegNoRoute) << "the router ran: its own bits";
    }
  }
}

}  // namespace
