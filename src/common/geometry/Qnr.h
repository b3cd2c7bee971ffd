#pragma once
// Quad-tree tile numbers (qnr). For level L (0 to 15) the tile in column x and
// row y (0 to 2^L - 1) is 1 << 2L | y << L | x; the root tile is 1. The tile
// of level L covers the packed coordinates whose top L bits of x and of y are
// x and y. Levels above 15 are the callers' to refuse.
#include <bit>
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// x and y are masked to the level's 2^L - 1.
inline uint32_t qnr_make(uint32_t x, uint32_t y, uint32_t level) {
  const uint32_t m = (1u << level) - 1u;
  return 1u << (2 * level) | (y & m) << level | (x & m);
}

// L such that the highest set bit of qnr is bit 2L or 2L + 1 (0 for 0).
inline uint32_t qnr_level(uint32_t qnr) {
  return qnr == 0 ? 0 : (static_cast<uint32_t>(std::bit_width(qnr)) - 1) >> 1;
}

// Returns the level and stores the column and row.
inline uint32_t qnr_split(uint32_t qnr, uint32_t& x, uint32_t& y) {
  const uint32_t level = qnr_level(qnr);
  const uint32_t m = (1u << level) - 1u;
  x = qnr & m;
  y = (qnr >> level) & m;
  return level;
}

// The level-L tile containing a packed point.
uint32_t qnr_from_point(const PackedGeoCoordinate& point, uint32_t level);

// The related tile at level L2: the ancestor for a coarser level, the first
// (south-west) descendant for a finer one.
inline uint32_t qnr_to_level(uint32_t qnr, uint32_t level2) {
  uint32_t x, y;
  const uint32_t level = qnr_split(qnr, x, y);
  if (level2 >= level) {
    x <<= level2 - level;
    y <<= level2 - level;
  } else {
    x >>= level - level2;
    y >>= level - level2;
  }
  return qnr_make(x, y, level2);
}

// The centre of the tile (lower-left corner plus half sizes); returns the level.
uint32_t qnr_center(uint32_t qnr, PackedGeoCoordinate& out);

}  // namespace zcore
