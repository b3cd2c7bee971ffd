#include "common/geometry/Qnr.h"

#include "common/geometry/QnrTile.h"

namespace zcore {

namespace {

// Top `level` bits of a coordinate word (0 at level 0).
uint32_t top_bits(uint32_t v, uint32_t level) { return level == 0 ? 0 : v >> (32 - level); }

}  // namespace

uint32_t qnr_from_point(const PackedGeoCoordinate& point, uint32_t level) {
  return qnr_make(top_bits(point.x, level), top_bits(point.y, level), level);
}

uint32_t qnr_center(uint32_t qnr, PackedGeoCoordinate& out) {
  QnrTile tile;
  const uint32_t level = tile.set_qnr(qnr);
  out = tile.center();
  return level;
}

}  // namespace zcore
