#include "render/selection/GSelArea.h"

#include <algorithm>

namespace zcore {

bool GSelArea_rect::intersects(const GfxPoint* points, uint32_t n) const {
  if (n == 0) return false;
  int32_t min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
  for (uint32_t i = 1; i < n; ++i) {
    min_x = std::min(min_x, points[i].x), max_x = std::max(max_x, points[i].x);
    min_y = std::min(min_y, points[i].y), max_y = std::max(max_y, points[i].y);
  }
  return min_x < x1 && max_x >= x0 && min_y < y1 && max_y >= y0;
}

GfxPoint GSelArea_rect::get_center() const {
  // Halved in 64 bits: the difference of two far pixels does not wrap.
  return {static_cast<int32_t>((int64_t{x1} - x0) / 2 + x0), static_cast<int32_t>((int64_t{y1} - y0) / 2 + y0)};
}

bool GSelArea_point::intersects(const GfxPoint* points, uint32_t n) const {
  // Crossing number: edges that cross the horizontal ray to the right.
  bool inside = false;
  for (uint32_t i = 0, j = n - 1; i < n; j = i++) {
    const int64_t xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
    if ((yi > y) == (yj > y)) continue;
    // x of the edge at height y, compared without division.
    const int64_t lhs = (int64_t{x} - xi) * (yj - yi), rhs = (xj - xi) * (int64_t{y} - yi);
    if ((yj > yi) ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}

}  // namespace zcore
