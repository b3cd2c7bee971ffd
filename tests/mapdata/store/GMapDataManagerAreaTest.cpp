// The manager's area walks over a dataset with a known set of nodes: the
// present nodes of an area level by level, and the ring walk around a
// point or box with its ring callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/geometry/Qnr.h"
#include "mapdata/areas/GGeoArea_bbox.h"
#include "mapdata/store/GMapDataManager.h"
#include "mapdata/areas/GQNodeAreaIterator.h"
#include "mapdata/ManagerFixture.h"

using namespace zcore;
using namespace zgeo_test;

namespace {

constexpr uint32_t kLevel = 5;
constexpr uint32_t kTile = 1u << (32 - kLevel);  // tile width at level 5

uint32_t q5(uint32_t x, uint32_t y) { return qnr_make(x, y, kLevel); }

// The box of tiles [x0, x1) x [y0, y1) of level 5.
GGeoArea_bbox tiles(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
  return GGeoArea_bbox(x0 * kTile, y0 * kTile, x1 * kTile, y1 * kTile);
}

// What a walk called, as text: a qnr, or "ring N".
struct Calls {
  std::vector<std::string> seen;
  Status tile_answer = 0;       // answered for tiles
  uint32_t stop_at_tile = 0;    // answer tile_answer only for this qnr (0: every tile)
  Status ring_answer = 0;
};

Status record(GMapDataManager* manager, uint32_t qnr_or_ring, void* context) {
  auto* calls = static_cast<Calls*>(context);
  if (!manager) {
    calls->seen.push_back("ring " + std::to_string(qnr_or_ring));
    return calls->ring_answer;
  }
  calls->seen.push_back(std::to_string(qnr_or_ring));
  if (calls->stop_at_tile == 0 || calls->stop_at_tile == qnr_or_ring) return calls->tile_answer;
  return 0;
}

std::string s(uint32_t qnr) { return std::to_string(qnr); }

class AreaTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    // A 3 x 3 block of level-5 nodes around (10, 6), one node at (20, 6),
    // and level-4 node (5, 3) above the block.
    QNodeTree tree;
    for (uint32_t y = 5; y <= 7; ++y) {
      for (uint32_t x = 9; x <= 11; ++x) tree.node(q5(x, y)).add(1, {1});
    }
    tree.node(q5(20, 6)).add(1, {1});
    tree.node(qnr_make(5, 3, 4)).add(1, {1});
    ASSERT_EQ(init(manager, header_body({}), tree), 0u);
    manager.set_online_fetcher(&fetcher);
    manager.set_online(true);
  }

  GMapDataManager manager;
  RecordingFetcher fetcher;
};

}  // namespace

TEST_F(AreaTest, PresentNodesOfAnArea) {
  const struct {
    const char* name;
    GGeoArea_bbox area;
    uint32_t first, last;
    std::vector<std::string> expected;
  } cases[] = {
      {"one tile", tiles(10, 6, 11, 7), 5, 5, {s(q5(10, 6))}},
      // Highest row first, highest column first within a row.
      {"block corner", tiles(10, 6, 12, 8), 5, 5, {s(q5(11, 7)), s(q5(10, 7)), s(q5(11, 6)), s(q5(10, 6))}},
      {"level 4 then 5", tiles(10, 6, 11, 7), 4, 5, {s(qnr_make(5, 3, 4)), s(q5(10, 6))}},
      {"gap between", tiles(12, 5, 20, 8), 5, 5, {}},
      {"far node", tiles(19, 5, 22, 7), 5, 5, {s(q5(20, 6))}},
  };
  for (const auto& c : cases) {
    Calls calls;
    EXPECT_EQ(manager.for_each_qnode_in_area(c.area, c.first, c.last, record, &calls), kEndOfIteration) << c.name;
    EXPECT_EQ(calls.seen, c.expected) << c.name;
  }
}

TEST_F(AreaTest, AnAreaWithoutNodesCallsNothing) {
  Calls calls;
  calls.tile_answer = 7;  // ignored by this walk
  const GGeoArea_bbox empty_area = tiles(25, 2, 28, 4);
  EXPECT_EQ(manager.for_each_qnode_in_area(empty_area, 3, 6, record, &calls), kEndOfIteration);
  EXPECT_TRUE(calls.seen.empty());

  GQNodeAreaIterator it;
  it.begin(empty_area, 5, 5);
  uint32_t qnr = 0;
  EXPECT_EQ(manager.next_available_qnode_in_area(it, &qnr), kEndOfIteration);
  // Without the presence test every tile meeting the area is answered.
  it.begin(empty_area, 5, 5);
  uint32_t count = 0;
  while (manager.next_qnode_in_area(it, &qnr, false) == kOk) ++count;
  EXPECT_EQ(count, 6u);
}

TEST_F(AreaTest, PresenceTestAnswersEachTilesStatus) {
  // Tiles (12, 7) and (11, 7), top row first: absent, then present.
  const GGeoArea_bbox area = tiles(11, 7, 13, 8);
  GQNodeAreaIterator it;
  it.begin(area, 5, 5);
  uint32_t qnr = 0;
  EXPECT_EQ(manager.next_qnode_in_area(it, &qnr, true), kNotYetAvailable);
  EXPECT_EQ(qnr, q5(12, 7));
  EXPECT_EQ(manager.next_qnode_in_area(it, &qnr, true), kOk);
  EXPECT_EQ(qnr, q5(11, 7));
  EXPECT_EQ(manager.next_qnode_in_area(it, &qnr, true), kEndOfIteration);
}

TEST_F(AreaTest, RingWalks) {
  const uint32_t c = q5(10, 6);
  // Ring 1 in walk order: side 0, 1, 2, 3 at step 0, then at step 1.
  const std::vector<std::string> ring1 = {s(q5(9, 5)),  s(q5(11, 5)), s(q5(11, 7)), s(q5(9, 7)),
                                          s(q5(10, 5)), s(q5(11, 6)), s(q5(10, 7)), s(q5(9, 6))};
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const PackedGeoCoordinate centre = {10 * kTile + kTile / 2, 6 * kTile + kTile / 2};
  const struct {
    const char* name;
    GGeoArea_bbox area;
    Status tile_answer;
    uint32_t stop_at_tile;
    Status ring_answer;
    Status result;
    std::vector<std::string> expected;
  } cases[] = {
      // A point: its tile, ring 0; ring 1 meets nothing and is the last.
      {"point", GGeoArea_bbox(centre, centre), 0, 0, 0, 0, {s(c), "ring 0"}},
      // Three tiles wide: two rings after the centre, the last without its
      // ring call.
      {"3 x 3", tiles(9, 5, 12, 8), 0, 0, 0, 0, with(with({s(c), "ring 0"}, ring1), {"ring 1"})},
      {"ring callback ends the walk", tiles(9, 5, 12, 8), 0, 0, 1, 0, {s(c), "ring 0"}},
      {"tile answers end of walk", tiles(9, 5, 12, 8), kEndOfIteration, q5(11, 7), 0, 0,
       with({s(c), "ring 0"}, {s(q5(9, 5)), s(q5(11, 5)), s(q5(11, 7))})},
      {"tile answers an error", tiles(9, 5, 12, 8), 7, c, 0, 7, {s(c)}},
      // Only local tiles: the centre tile (12, 6) is absent and not
      // downloaded; (11, 6) comes in ring 1.
      {"beside the block", tiles(11, 6, 13, 7), 0, 0, 0, 0, {"ring 0", s(q5(11, 6)), "ring 1"}},
  };
  for (const auto& k : cases) {
    Calls calls;
    calls.tile_answer = k.tile_answer;
    calls.stop_at_tile = k.stop_at_tile;
    calls.ring_answer = k.ring_answer;
    EXPECT_EQ(manager.for_each_local_qnode_around(k.area, kLevel, record, &calls), k.result) << k.name;
    EXPECT_EQ(calls.seen, k.expected) << k.name;
  }
  EXPECT_TRUE(fetcher.fetched.empty());
}
