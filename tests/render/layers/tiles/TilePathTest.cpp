// Tile paths on an image-tile host, host patterns, sub-tiles meeting the
// view, the fade alpha and the missing-tile list.
#include <gtest/gtest.h>

#include "common/geometry/Qnr.h"
#include "render/layers/tiles/TilePath.h"

using namespace zcore;

// Column and row are each written as six hex digits split into two directories. For sub 6 = 1 << 2
// | 1 << 1 | 0 the level is 15 + 1, the column 100 * 2 + 0 = 0x0C8 and the row 200 * 2 + 1 =
// 0x191. At depth 3 the factor is 8: 100 * 8 + 5 = 0x325 and 200 * 8 + 7 = 0x647.
TEST(TilePath, PathsOfTilesAndSubTiles) {
  const uint32_t node = qnr_make(100, 200, 15);
  struct Case {
    uint32_t qnr, sub;
    const char* want;
  } cases[] = {
      {node, 6, "16/000/0C8/000/191.jpg"},  // depth 1, row 1, column 0
      {node, 0, "15/000/064/000/0C8.jpg"},
      {node, 0x40 | 7 << 3 | 5, "18/000/325/000/647.jpg"},
      {qnr_make(0x1234, 0x7ABC, 15), 0, "15/001/234/007/ABC.jpg"},
      {1, 0, "00/000/000/000/000.jpg"},
  };
  for (const Case& c : cases) {
    std::string path;
    tile_path("http://h/jpg/", "jpg", c.qnr, c.sub, path);
    EXPECT_EQ(path, std::string("http://h/jpg/") + c.want) << c.want;
  }
}

TEST(TilePath, HostPatternTakesTheLevelSixAncestor) {
  const uint32_t node = qnr_make(100, 200, 15);
  // Going from level 15 to 6 drops nine bits: 100 >> 9 and 200 >> 9 are both 0, so the ancestor is
  // 1 << 12. Halved, that is 0x800, which the mask clears, leaving host number 0. All tiles under
  // one ancestor share a host.
  const uint32_t ancestor = qnr_to_level(node, 6);
  EXPECT_EQ(tile_host_number(node), (ancestor >> 1) & 0x7FFFF7FFu);
  EXPECT_EQ(tile_host_number(ancestor), tile_host_number(node));
  // Bit 11 is masked away: 1 << 12 | 63 << 6 | 63 is 0x1FFF, >> 1 is 0xFFF.
  EXPECT_EQ(tile_host_number(qnr_make(63, 63, 6)), 0x7FFu);

  std::string path;
  tile_path("http://t%03x.localhost:8080/jpg/", "jpg", node, 0, path);
  char host[64];
  std::snprintf(host, sizeof host, "http://t%03x.localhost:8080/jpg/", tile_host_number(node));
  EXPECT_EQ(path, std::string(host) + "15/000/064/000/0C8.jpg");

  // The number is 0xAB, 171 in decimal. Only one number is supplied, so a second field has nothing
  // to print, and in printf %s or %n would take that number for a pointer.
  struct Case {
    const char* pattern;
    const char* want;
  } cases[] = {
      {"t%03x.h", "t0ab.h"}, {"t%X.h", "tAB.h"}, {"t%d", "t171"}, {"100%%/%x", "100%/ab"},
      {"%s%n", "%s%n"},      // no field the pattern may use: kept as text
      {"%x%x", "ab%x"},      // one field only
      {"end%", "end%"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_host_pattern(c.pattern, 0xAB), c.want) << c.pattern;
}

TEST(TilePath, SubTilesMeetingTheView) {
  // The node covers x from 0x1000 up to but not including 0x1800. A sub-tile is 0x400 wide at
  // depth 1 and 0x100 at depth 3, and its index is 1 << 2 * depth | row << depth | column. The
  // view at 0x16FF, two wide, touches columns 6 and 7 in all eight rows, hence sixteen results in
  // row order. In the wrap case 0xFFFFF000 + 0x2100 overflows to 0x1100, inside the first column.
  const TileRect node{0x1000, 0x2000, 0x800, 0x800};
  struct Case {
    TileRect view;
    uint32_t depth;
    std::vector<uint32_t> want;
  } cases[] = {
      {{0, 0, 0xFFFFFFFF, 0xFFFFFFFF}, 1, {4, 5, 6, 7}},
      {{0x1000, 0x2000, 0x100, 0x100}, 1, {4}},
      {{0x1500, 0x2500, 0x10, 0x10}, 1, {7}},
      {{0x13FF, 0x2000, 2, 1}, 1, {4, 5}},  // straddles the column border
      {{0x1700, 0x2700, 0x100, 0x100}, 3, {0x40 | 7 << 3 | 7}},
      {{0x16FF, 0x2000, 2, 0x800}, 3, {0x46, 0x47, 0x4E, 0x4F, 0x56, 0x57, 0x5E, 0x5F, 0x66, 0x67, 0x6E, 0x6F, 0x76, 0x77, 0x7E, 0x7F}},
      {{0x3000, 0x2000, 0x100, 0x100}, 1, {}},  // right of the node
      // Crossing the wrap: starts left of 0 and ends inside the node.
      {{0xFFFFF000, 0x2000, 0x2100, 0x1}, 1, {4}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> out;
    EXPECT_EQ(enumerate_subtiles(c.view, node, c.depth, out), 0u);
    EXPECT_EQ(out, c.want);
  }
  std::vector<uint32_t> all;
  EXPECT_EQ(enumerate_subtiles({0, 0, 0xFFFFFFFF, 0xFFFFFFFF}, node, 3, all), 0u);
  EXPECT_EQ(all.size(), 64u);
  // Depth 9 is refused with result 2, even though the view is the node itself.
  EXPECT_EQ(enumerate_subtiles(node, node, 9, all), 2u);
}

// Alpha falls linearly from 255 at 9984 to 0 at 262144, a span of 252160. The value 136064 is the
// exact middle, where 127.5 becomes 128, and one step before the end still gives 1, so fractions
// round up.
TEST(TilePath, FadeAlphaAndItsEnds) {
  struct Case {
    uint32_t scale, alpha;
  } cases[] = {{0, 255}, {9983, 255}, {9984, 255}, {136064, 128}, {262143, 1}, {262144, 0}, {0xFFFFFFFF, 0}};
  for (const Case& c : cases) EXPECT_EQ(tile_fade_alpha(c.scale), c.alpha) << c.scale;
}

TEST(TilePath, MissingListDropsItsOldestHalfWhenFull) {
  std::vector<TileKey> missing;
  for (uint32_t i = 0; i < 257; ++i) record_missing_tile(missing, {i, 0});
  ASSERT_EQ(missing.size(), 257u);  // 256 before the last append: nothing dropped
  // The list now holds 257 entries, more than 256, so 257 / 2 = 128 are dropped from the front
  // before the append: 257 - 128 + 1 = 130, with key 128 now the oldest.
  record_missing_tile(missing, {1000, 1});
  ASSERT_EQ(missing.size(), 130u);
  EXPECT_EQ(missing.front(), (TileKey{128, 0}));
  EXPECT_EQ(missing.back(), (TileKey{1000, 1}));
}
