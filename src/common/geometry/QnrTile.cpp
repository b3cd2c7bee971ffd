/*
 * Expands a tile number into its extent and rebuilds the number from column, row and level.
 */
#include "common/geometry/QnrTile.h"

#include "common/geometry/Qnr.h"

namespace zcore {

uint32_t QnrTile::set_qnr(uint32_t qnr) {
  level = qnr_split(qnr, x, y);
  // Level 0 is separate because a shift by 32 is undefined. Column 1 at level 2 gives left
  // 0x40000000 and half_width 0x20000000.
  left = level == 0 ? 0 : x << (32 - level);
  bottom = level == 0 ? 0 : y << (32 - level);
  half_width = half_height = 0x80000000u >> level;
  return level;
}

uint32_t QnrTile::set_coordinate(const PackedGeoCoordinate& point, uint32_t level2) {
  return set_qnr(qnr_from_point(point, level2));
}

uint32_t QnrTile::qnr_at_level(uint32_t level2) const { return qnr_to_level(qnr(), level2); }

uint32_t QnrTile::qnr() const { return qnr_make(x, y, level); }

}  // namespace zcore
