#include "common/geometry/Qnr.h"

#include "common/geometry/GeoMath.h"
#include "common/geometry/QnrTile.h"

namespace zcore {

namespace {

// Column or row of a tile moved from `level` to `level2`.
uint32_t move_to_level(uint32_t v, uint32_t level, uint32_t level2) {
  return level2 >= level ? v << (level2 - level) : v >> (level - level2);
}

// Top `level` bits of a coordinate word (0 at level 0).
uint32_t top_bits(uint32_t v, uint32_t level) { return level == 0 ? 0 : v >> (32 - level); }

}  // namespace

uint32_t qnr_make(uint32_t x, uint32_t y, uint32_t level) {
  const uint32_t m = (1u << level) - 1u;
  return 1u << (2 * level) | (y & m) << level | (x & m);
}

uint32_t qnr_level(uint32_t qnr) { return log2_floor(qnr) >> 1; }

uint32_t qnr_split(uint32_t qnr, uint32_t& x, uint32_t& y) {
  const uint32_t level = qnr_level(qnr);
  const uint32_t m = (1u << level) - 1u;
  x = qnr & m;
  y = (qnr >> level) & m;
  return level;
}

uint32_t qnr_from_point(const PackedGeoCoordinate& point, uint32_t level) {
  return qnr_make(top_bits(point.x, level), top_bits(point.y, level), level);
}

uint32_t qnr_to_level(uint32_t qnr, uint32_t level2) {
  uint32_t x, y;
  const uint32_t level = qnr_split(qnr, x, y);
  return qnr_make(move_to_level(x, level, level2), move_to_level(y, level, level2), level2);
}

uint32_t qnr_center(uint32_t qnr, PackedGeoCoordinate& out) {
  QnrTile tile;
  const uint32_t level = tile.set_qnr(qnr);
  out = tile.center();
  return level;
}

}  // namespace zcore
