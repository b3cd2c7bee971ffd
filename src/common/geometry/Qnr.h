#pragma once
// Quad-tree tile numbers (qnr). For level L (0 to 15) the tile in column x and
// row y (0 to 2^L - 1) is 1 << 2L | y << L | x; the root tile is 1. The tile
// of level L covers the packed coordinates whose top L bits of x and of y are
// x and y. Levels above 15 are the callers' to refuse.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// x and y are masked to the level's 2^L - 1.
uint32_t qnr_make(uint32_t x, uint32_t y, uint32_t level);

// L such that the highest set bit of qnr is bit 2L or 2L + 1 (0 for 0).
uint32_t qnr_level(uint32_t qnr);

// Returns the level and stores the column and row.
uint32_t qnr_split(uint32_t qnr, uint32_t& x, uint32_t& y);

// The level-L tile containing a packed point.
uint32_t qnr_from_point(const PackedGeoCoordinate& point, uint32_t level);

// The related tile at level L2: the ancestor for a coarser level, the first
// (south-west) descendant for a finer one.
uint32_t qnr_to_level(uint32_t qnr, uint32_t level2);

// The centre of the tile (lower-left corner plus half sizes); returns the level.
uint32_t qnr_center(uint32_t qnr, PackedGeoCoordinate& out);

}  // namespace zcore
