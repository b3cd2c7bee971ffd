/*
 * Checks the tile number that packs a level, row and column into one 32-bit word, and the tile
 * object that unpacks it into an extent. Numbers are built from columns and rows or from a packed
 * coordinate, then split, moved between levels or turned into a centre, and the outcome is
 * compared with literals or with a freshly built number. Levels run from 0, where one tile covers
 * the whole range, to 15, where the highest number is 0x7FFFFFFF.
 */
#include "common/geometry/Qnr.h"

#include <gtest/gtest.h>

#include "common/geometry/QnrTile.h"

using namespace zcore;

// A marker bit at position 2 * level stands above level bits of row and level bits of column. The
// marker keeps numbers of different levels apart even when row and column are both 0.
TEST(Qnr, MakeGivesLevelMarkerRowAndColumn) {
  struct {
    uint32_t x, y, level, qnr;
  } cases[] = {
      {0, 0, 0, 1},                  // root
      {7, 9, 0, 1},                  // nothing survives the level-0 mask
      {1, 1, 1, 0x7},                // 1 << 2 | 1 << 1 | 1
      {5, 9, 4, 0x195},              // 1 << 8 | 9 << 4 | 5
      {0x15, 0x19, 4, 0x195},        // column and row are masked to the level
      {0, 0, 15, 0x40000000},
      {1, 0, 15, 0x40000001},
      {0, 1, 15, 0x40008000},
      {0x7FFF, 0x7FFF, 15, 0x7FFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(qnr_make(c.x, c.y, c.level), c.qnr) << c.x << "," << c.y << " L" << c.level;
}

TEST(Qnr, SplitRoundTripsAtEveryLevel) {
  uint32_t x = 0, y = 0;
  EXPECT_EQ(qnr_split(qnr_make(5, 9, 4), x, y), 4u);
  EXPECT_EQ(x, 5u);
  EXPECT_EQ(y, 9u);
  EXPECT_EQ(qnr_split(1, x, y), 0u);
  EXPECT_EQ(x, 0u);
  EXPECT_EQ(y, 0u);
  for (uint32_t level = 0; level <= 15; ++level) {
    const uint32_t top = (1u << level) - 1u;
    // Samples must fit the level, since making a number masks off higher bits and the round trip
    // would then not return them. That is why 5 and 9 are cut with top, the largest column or row.
    const uint32_t samples[][2] = {{0, 0}, {top, top}, {top, 0}, {0, top}, {5 & top, 9 & top}, {top / 3, top / 2}};
    for (const auto& s : samples) {
      const uint32_t qnr = qnr_make(s[0], s[1], level);
      // Junk values make sure that the split writes both outputs, also when the right answer is 0.
      x = 0xDEAD, y = 0xBEEF;
      EXPECT_EQ(qnr_split(qnr, x, y), level);
      EXPECT_EQ(qnr_level(qnr), level);
      EXPECT_EQ(x, s[0]) << "L" << level;
      EXPECT_EQ(y, s[1]) << "L" << level;
      EXPECT_EQ(qnr_make(x, y, level), qnr);
    }
  }
}

// The level is half the position of the highest set bit, rounded down: 0x3FF has bit 9 on top and
// gives 4. Values that no tile has, such as 0 or 0xFFFFFFFF, still give a level within 0 to 15.
TEST(Qnr, LevelFollowsHighestBit) {
  struct {
    uint32_t qnr, level;
  } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {7, 1}, {0x100, 4}, {0x3FF, 4}, {0x40000000, 15}, {0xFFFFFFFF, 15}};
  for (const auto& c : cases) EXPECT_EQ(qnr_level(c.qnr), c.level) << std::hex << c.qnr;
}

// Going up drops low bits of column and row: 5 >> 2 = 1 and 9 >> 2 = 2. Going down appends zeros,
// 5 << 2 = 20 and 9 << 2 = 36, which picks the descendant with the lowest column and row.
TEST(Qnr, ToLevelGivesAncestorOrFirstDescendant) {
  const uint32_t tile = qnr_make(5, 9, 4);
  struct {
    uint32_t level2, x, y;
  } cases[] = {
      {2, 1, 2},    // grandparent
      {3, 2, 4},    // parent
      {4, 5, 9},    // itself
      {6, 20, 36},  // south-west grandchild
      {0, 0, 0},    // root
      {15, 5u << 11, 9u << 11},
  };
  for (const auto& c : cases) EXPECT_EQ(qnr_to_level(tile, c.level2), qnr_make(c.x, c.y, c.level2)) << c.level2;
  EXPECT_EQ(qnr_to_level(1, 3), qnr_make(0, 0, 3));
}

// Column and row are the top level bits of x and y, so 0x5FFFFFFF at level 4 gives 5. Level 0 is
// an edge case, because shifting a 32-bit value by 32 is undefined in C++.
TEST(Qnr, FromPointTakesTopBits) {
  struct {
    PackedGeoCoordinate p;
    uint32_t level, qnr;
  } cases[] = {
      {{0xFFFFFFFF, 0xFFFFFFFF}, 0, 1},
      {{0x80000000, 0x7FFFFFFF}, 1, qnr_make(1, 0, 1)},
      {{0x5FFFFFFF, 0x90000000}, 4, qnr_make(5, 9, 4)},
      {{0xFFFFFFFF, 0x00000000}, 15, qnr_make(0x7FFF, 0, 15)},
      {{0x00020000, 0x0001FFFF}, 15, qnr_make(1, 0, 15)},
  };
  for (const auto& c : cases) EXPECT_EQ(qnr_from_point(c.p, c.level), c.qnr) << c.level;
}

// The centre is the tile's origin plus half its size: at level 4, 5 << 28 plus 2^27 is 0x58000000.
TEST(Qnr, CenterOfTile) {
  struct {
    uint32_t qnr, level;
    PackedGeoCoordinate centre;
  } cases[] = {
      {1, 0, {0x80000000, 0x80000000}},
      {qnr_make(1, 0, 1), 1, {0xC0000000, 0x40000000}},
      {qnr_make(5, 9, 4), 4, {0x58000000, 0x98000000}},
      {qnr_make(0x7FFF, 0, 15), 15, {0xFFFF0000, 0x00010000}},
  };
  for (const auto& c : cases) {
    PackedGeoCoordinate out;
    EXPECT_EQ(qnr_center(c.qnr, out), c.level);
    EXPECT_EQ(out, c.centre) << std::hex << c.qnr;
  }
}

// Extents are kept as halves because the root tile's full size, 2^32, does not fit in 32 bits.
TEST(QnrTile, DefaultIsRootTile) {
  const QnrTile t;
  EXPECT_EQ(t.level, 0u);
  EXPECT_EQ(t.x, 0u);
  EXPECT_EQ(t.y, 0u);
  EXPECT_EQ(t.left, 0u);
  EXPECT_EQ(t.bottom, 0u);
  EXPECT_EQ(t.half_width, 0x80000000u);
  EXPECT_EQ(t.half_height, 0x80000000u);
  EXPECT_EQ(t.qnr(), 1u);
}

TEST(QnrTile, SetQnrFillsExtent) {
  struct {
    uint32_t qnr, level, x, y, left, bottom, half;
  } cases[] = {
      {1, 0, 0, 0, 0, 0, 0x80000000},
      {qnr_make(5, 9, 4), 4, 5, 9, 0x50000000, 0x90000000, 0x08000000},
      {qnr_make(0x7FFF, 1, 15), 15, 0x7FFF, 1, 0xFFFE0000, 0x00020000, 0x00010000},
  };
  for (const auto& c : cases) {
    QnrTile t;
    EXPECT_EQ(t.set_qnr(c.qnr), c.level);
    EXPECT_EQ(t.level, c.level);
    EXPECT_EQ(t.x, c.x);
    EXPECT_EQ(t.y, c.y);
    EXPECT_EQ(t.left, c.left);
    EXPECT_EQ(t.bottom, c.bottom);
    EXPECT_EQ(t.half_width, c.half);
    EXPECT_EQ(t.half_height, c.half);
  }
}

TEST(QnrTile, SetCoordinateContainsPointAtEveryLevel) {
  const PackedGeoCoordinate p{0x9ABCDEF1, 0x3456789A};
  for (uint32_t level = 0; level <= 15; ++level) {
    QnrTile t;
    EXPECT_EQ(t.set_coordinate(p, level), level);
    EXPECT_EQ(t.qnr(), qnr_from_point(p, level));
    // Offsets within the tile are below its full size (2 * half, 2^32 at level 0).
    EXPECT_LT(static_cast<uint64_t>(p.x - t.left), 2ull * t.half_width) << level;
    // The subtraction is unsigned, so a point before the tile's origin wraps to a large offset and
    // fails as well; one comparison covers both sides. The limit is computed in 64 bits for the
    // root tile.
    EXPECT_LT(static_cast<uint64_t>(p.y - t.bottom), 2ull * t.half_height) << level;
  }
}

TEST(QnrTile, QnrAtLevelMatchesToLevel) {
  QnrTile t;
  t.set_qnr(qnr_make(5, 9, 4));
  EXPECT_EQ(t.qnr_at_level(2), qnr_make(1, 2, 2));
  EXPECT_EQ(t.qnr_at_level(6), qnr_make(20, 36, 6));
  EXPECT_EQ(t.qnr_at_level(4), t.qnr());
}
