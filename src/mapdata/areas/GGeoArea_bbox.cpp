/*
 * Holds a box as an origin and a size per axis and tests overlap and containment with unsigned
 * differences from the origin, so a box may wrap past 2^32. The constructors reduce corners, a
 * tile or a radius to that form. Clipping is the exception: it compares plain values.
 */
#include "mapdata/areas/GGeoArea_bbox.h"

#include <algorithm>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/QnrTile.h"

namespace zcore {
namespace {

// [a, a + a_size) and [b, b + b_size) overlap modulo 2^32. Sizes are 64-bit
// so that a level-0 tile (2^32 units) covers the whole axis.
bool axis_overlap(uint32_t a, uint64_t a_size, uint32_t b, uint64_t b_size) {
  // Two empty ranges meet only at the same point; the tests below would both fail for them.
  if (a_size == 0 && b_size == 0) return a == b;
  const uint32_t b_from_a = b - a;
  const uint32_t a_from_b = a - b;
  // One range must start inside the other. With a = 0xFFFFFFF0, a_size = 0x20 and b = 8, b - a
  // wraps to 0x18, which is below 0x20.
  return (a_size > 0 && b_from_a < a_size) || (b_size > 0 && a_from_b < b_size);
}

}  // namespace

GGeoArea_bbox::GGeoArea_bbox(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1)
    : x(x0), y(y0), width(x1 - x0), height(y1 - y0) {}

GGeoArea_bbox::GGeoArea_bbox(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b)
    : GGeoArea_bbox(a.x, a.y, b.x, b.y) {}

GGeoArea_bbox::GGeoArea_bbox(uint32_t qnr, uint32_t m) {
  QnrTile tile;
  tile.set_qnr(qnr);
  // A tile is two half widths wide: m = 1 moves the origin back one tile and makes the box six
  // half widths, or three tiles, wide.
  x = tile.left - 2 * m * tile.half_width;
  y = tile.bottom - 2 * m * tile.half_height;
  width = (4 * m + 2) * tile.half_width;
  height = (4 * m + 2) * tile.half_height;
}

GGeoArea_bbox::GGeoArea_bbox(const PackedGeoCoordinate& centre, uint32_t radius_metres) {
  const uint64_t delta = metres_to_delta(static_cast<double>(radius_metres), centre);
  const auto dx = static_cast<uint32_t>(delta), dy = static_cast<uint32_t>(delta >> 32);
  x = centre.x - dx;
  y = centre.y - dy;
  width = 2 * dx;
  height = 2 * dy;
}

bool GGeoArea_bbox::intersect(GGeoArea_bbox& other) const {
  // Ends in 64 bits: a box that reaches 2^32 ends there, not at 0.
  const uint32_t x0 = x > other.x ? x : other.x;
  const uint32_t y0 = y > other.y ? y : other.y;
  const uint64_t x1 = std::min(uint64_t{x} + width, uint64_t{other.x} + other.width);
  const uint64_t y1 = std::min(uint64_t{y} + height, uint64_t{other.y} + other.height);
  // Equality passes, so boxes that only touch clip to size 0 on that axis and still answer true.
  if (x0 <= x1 && y0 <= y1) {
    other.x = x0;
    other.y = y0;
    other.width = static_cast<uint32_t>(x1 - x0);
    other.height = static_cast<uint32_t>(y1 - y0);
    return true;
  }
  other.width = 0;
  other.height = 0;
  return false;
}

bool GGeoArea_bbox::intersects_qnode(const QnrTile& node) const {
  return axis_overlap(x, width, node.left, uint64_t{node.half_width} * 2) &&
         axis_overlap(y, height, node.bottom, uint64_t{node.half_height} * 2);
}

bool GGeoArea_bbox::contains(const PackedGeoCoordinate& p) const {
  return p.x - x < width && p.y - y < height;
}

void GGeoArea_bbox::get_bounds(PackedGeoCoordinate& origin, PackedGeoCoordinate& size) const {
  origin = {x, y};
  size = {width, height};
}

}  // namespace zcore
