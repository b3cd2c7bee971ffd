#include "mapdata/areas/GGeoArea_quadrangle.h"

#include <algorithm>

#include "common/geometry/PolylineGeometry.h"
#include "common/geometry/QnrTile.h"

namespace zcore {
namespace {

// p in [left, left + 2 half) per axis, unsigned differences (64-bit sides,
// so the level-0 tile holds every point).
bool in_square(const QnrTile& t, const PackedGeoCoordinate& p) {
  return uint64_t{p.x - t.left} < uint64_t{t.half_width} * 2 && uint64_t{p.y - t.bottom} < uint64_t{t.half_height} * 2;
}

}  // namespace

GGeoArea_quadrangle::GGeoArea_quadrangle(const std::array<PackedGeoCoordinate, 4>& corners, const GAreaView* view)
    : m_corners(corners), m_view(view) {}

bool GGeoArea_quadrangle::intersects_qnode(const QnrTile& node) const {
  for (const PackedGeoCoordinate& c : m_corners) {
    if (in_square(node, c)) return true;
  }
  if (m_view && in_square(node, m_view->view_center())) return true;
  const uint32_t x1 = node.left + 2 * node.half_width, y1 = node.bottom + 2 * node.half_height;
  const PackedGeoCoordinate probes[5] = {{node.left, node.bottom},
                                         {node.left, y1},
                                         {x1, y1},
                                         {x1, node.bottom},
                                         {node.left + node.half_width, node.bottom + node.half_height}};
  for (const PackedGeoCoordinate& p : probes) {
    if (contains(p)) return true;
  }
  return false;
}

bool GGeoArea_quadrangle::contains(const PackedGeoCoordinate& point) const {
  return point_in_polygon(point, m_corners.data(), 4);
}

void GGeoArea_quadrangle::get_bounds(PackedGeoCoordinate& origin, PackedGeoCoordinate& size) const {
  uint32_t min_x = m_corners[0].x, max_x = min_x, min_y = m_corners[0].y, max_y = min_y;
  for (const PackedGeoCoordinate& c : m_corners) {
    min_x = std::min(min_x, c.x), max_x = std::max(max_x, c.x);
    min_y = std::min(min_y, c.y), max_y = std::max(max_y, c.y);
  }
  const uint32_t extent_x = max_x - min_x;
  // The pixel extent is taken unsigned: read signed, an extent past 2^31
  // would never exceed the width and the seam would never be found.
  const bool seam = static_cast<int32_t>(extent_x) < 0 && m_view &&
                    m_view->horizontal_pixels(extent_x) > 2 * static_cast<uint64_t>(std::max(m_view->view_width(), 0));
  if (seam) {
    // From the westmost corner east of the seam's far side to the eastmost
    // corner past the seam. With only two distinct x values (a box) this
    // is the largest x and min - max; with four it keeps the corners that
    // a box from the largest to the smallest x would cut off.
    uint32_t west = 0xFFFFFFFF, east = 0;
    for (const PackedGeoCoordinate& c : m_corners) {
      if (c.x >= 0x80000000u) west = std::min(west, c.x);
      else east = std::max(east, c.x);
    }
    origin.x = west, size.x = east - west;
  } else {
    origin.x = min_x, size.x = extent_x;
  }
  if (static_cast<int32_t>(max_y - min_y) < 1) {
    origin.y = max_y, size.y = min_y - max_y;
  } else {
    origin.y = min_y, size.y = max_y - min_y;
  }
}

}  // namespace zcore
