// The area walk over quad-tree tiles, checked in walk order on small cases
// and against every tile of the levels on random boxes.
#include "mapdata/areas/GQNodeAreaIterator.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "mapdata/areas/GGeoArea_bbox.h"

using namespace zcore;

namespace {

std::vector<uint32_t> walk(const GGeoArea& area, uint32_t first, uint32_t last) {
  GQNodeAreaIterator it;
  EXPECT_EQ(it.begin(area, first, last), 0u);
  std::vector<uint32_t> out;
  uint32_t qnr = 0;
  while (it.next_tile(&qnr) == kOk) {
    out.push_back(qnr);
    if (out.size() > 100000) break;
  }
  EXPECT_EQ(it.next_tile(&qnr), kEndOfIteration);
  EXPECT_EQ(it.end(), 0u);
  return out;
}

// Every tile of the level that meets the box and lies in the latitude range.
std::set<uint32_t> tiles_meeting(const GGeoArea& area, uint32_t level) {
  std::set<uint32_t> out;
  const uint32_t n = 1u << level;
  for (uint32_t y = 0; y < n; ++y) {
    for (uint32_t x = 0; x < n; ++x) {
      QnrTile tile;
      tile.set_qnr(qnr_make(x, y, level));
      if (tile.bottom < 0x80000000u && area.intersects_qnode(tile)) out.insert(tile.qnr());
    }
  }
  return out;
}

constexpr uint32_t kT2 = 1u << 30;  // tile width at level 2

}  // namespace

TEST(GQNodeAreaIterator, WalkOrderTable) {
  const struct {
    const char* name;
    GGeoArea_bbox box;
    uint32_t first, last;
    std::vector<uint32_t> expected;
  } cases[] = {
      // Inside tile (1, 1) of level 2: a 2 x 2 block is looked at, one tile meets.
      {"one tile", GGeoArea_bbox(kT2 + 100, kT2 + 100, kT2 + 1100, kT2 + 1100), 2, 2, {21}},
      // Half a tile around the corner of tiles (1..2, 0..1): from the highest
      // row and column offsets down.
      {"four tiles", GGeoArea_bbox(kT2 + kT2 / 2, kT2 / 2, 2 * kT2 + kT2 / 2, kT2 + kT2 / 2), 2, 2, {22, 21, 18, 17}},
      // The same box at levels 1 and 2, level 1 first; at level 1 the block
      // of three columns wraps around the grid of two, each column once.
      {"two levels", GGeoArea_bbox(kT2 + kT2 / 2, kT2 / 2, 2 * kT2 + kT2 / 2, kT2 + kT2 / 2), 1, 2,
       {4, 5, 22, 21, 18, 17}},
      // The whole world: the root once, then the two level-1 tiles of the
      // latitude range, each once although the block is wider than the grid.
      {"world", GGeoArea_bbox(0, 0, 0xFFFFFFFFu, 0x80000000u), 0, 1, {1, 5, 4}},
      // No levels.
      {"first above last", GGeoArea_bbox(0, 0, 100, 100), 3, 2, {}},
      // Levels above 15 are not walked.
      {"level 16", GGeoArea_bbox(0, 0, 100, 100), 16, 20, {}},
      // A box north of the latitude range meets no tile.
      {"beyond the pole", GGeoArea_bbox(0, 0x90000000u, 100, 0x90000100u), 3, 3, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(walk(c.box, c.first, c.last), c.expected) << c.name;
  }
}

TEST(GQNodeAreaIterator, VisitsEveryTileMeetingTheBoxOnce) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 300; ++round) {
    const uint32_t level = rng() % 8;
    const uint32_t tile_width = level == 0 ? 0 : 0x80000000u >> (level - 1);
    // Sizes from a point up to several tiles, and now and then most of the world.
    const uint32_t spread = rng() % 4;
    auto extent = [&]() -> uint32_t {
      if (spread == 0) return rng() % 4;
      if (spread == 3) return static_cast<uint32_t>(rng()) | 0x80000000u;
      return tile_width ? static_cast<uint32_t>(uint64_t{rng()} * (spread * 3) * tile_width >> 32) : rng();
    };
    const uint32_t x = rng();
    const uint32_t y = rng() & 0x7FFFFFFFu;
    GGeoArea_bbox box;
    box.x = x;
    box.y = y;
    box.width = extent();
    box.height = extent() >> 1;
    const std::vector<uint32_t> visited = walk(box, level, level);
    const std::set<uint32_t> unique(visited.begin(), visited.end());
    EXPECT_EQ(unique.size(), visited.size()) << "round " << round << ": a tile was visited twice";
    EXPECT_EQ(unique, tiles_meeting(box, level)) << "round " << round << " level " << level << " box " << x << ","
                                                 << y << " " << box.width << "x" << box.height;
  }
}

TEST(GGeoArea_bbox, OverlapTable) {
  QnrTile tile;
  tile.set_qnr(qnr_make(1, 1, 2));  // [2^30, 2^31) on both axes
  const struct {
    const char* name;
    GGeoArea_bbox box;
    bool meets;
  } cases[] = {
      {"inside", GGeoArea_bbox(kT2 + 5, kT2 + 5, kT2 + 6, kT2 + 6), true},
      {"point inside", GGeoArea_bbox(kT2 + 5, kT2 + 5, kT2 + 5, kT2 + 5), true},
      {"point at the lower corner", GGeoArea_bbox(kT2, kT2, kT2, kT2), true},
      {"point at the upper edge", GGeoArea_bbox(2 * kT2, kT2 + 5, 2 * kT2, kT2 + 5), false},
      {"ends where the tile starts", GGeoArea_bbox(0, kT2, kT2, kT2 + 5), false},
      {"starts where the tile ends", GGeoArea_bbox(2 * kT2, kT2, 3 * kT2, kT2 + 5), false},
      {"covers it", GGeoArea_bbox(0, 0, 3 * kT2, 3 * kT2), true},
      {"crosses the seam into it", GGeoArea_bbox(0xF0000000u, kT2, kT2 + 1, kT2 + 1), true},
      {"crosses the seam short of it", GGeoArea_bbox(0xF0000000u, kT2, kT2, kT2 + 1), false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.box.intersects_qnode(tile), c.meets) << c.name;

  QnrTile root;  // level 0: the whole axis
  EXPECT_TRUE(GGeoArea_bbox(0xFFFFFFF0u, 7, 0xFFFFFFF0u, 7).intersects_qnode(root));
}

TEST(GGeoArea_bbox, ConstructorsAndContains) {
  const GGeoArea_bbox grown(qnr_make(1, 1, 2), 1);
  EXPECT_EQ(grown.x, 0u);
  EXPECT_EQ(grown.y, 0u);
  EXPECT_EQ(grown.width, 3 * kT2);
  EXPECT_EQ(grown.height, 3 * kT2);
  const GGeoRect rect = static_cast<const GGeoArea&>(grown).get_rect();
  EXPECT_EQ(rect.width, 3 * kT2);

  const GGeoArea_bbox seam(PackedGeoCoordinate{0xFFFFFF00u, 10}, PackedGeoCoordinate{0x100u, 20});
  EXPECT_EQ(seam.width, 0x200u);
  EXPECT_TRUE(seam.contains({0x80, 15}));
  EXPECT_FALSE(seam.contains({0x100, 15}));
  EXPECT_TRUE(GGeoArea_bbox(5, 5, 5, 5).is_empty());
}
