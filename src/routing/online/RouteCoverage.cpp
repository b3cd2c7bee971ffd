/*
 * Measures how much of the straight line between two points the local map data covers, and from
 * that decides whether a leg goes to the online router. The end points are tested first, and the
 * cell walk runs only if both are local. The walk scans the cell rectangle spanned by the two
 * points and counts the cells near the line, leaving the verdict to covers().
 */
#include "routing/online/RouteCoverage.h"

#include <cstdlib>

#include "common/geometry/GeoMath.h"
#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {

constexpr uint32_t kCellShift = 22;  // level-10 cells
constexpr uint32_t kCellLevel = 10;
constexpr uint32_t kEndLevel = 14;

}  // namespace

CorridorCoverage corridor_coverage(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target,
                                   const std::function<bool(uint32_t qnr)>& is_local) {
  CorridorCoverage c;
  c.start_local = is_local(qnr_from_point(start, kEndLevel));
  c.target_local = is_local(qnr_from_point(target, kEndLevel));
  if (!c.start_local || !c.target_local) return c;
  const int32_t sx = static_cast<int32_t>(start.x >> kCellShift), sy = static_cast<int32_t>(start.y >> kCellShift);
  const int32_t tx = static_cast<int32_t>(target.x >> kCellShift), ty = static_cast<int32_t>(target.y >> kCellShift);
  const int32_t dx = tx - sx, dy = ty - sy;
  const int32_t step_x = dx < 0 ? -1 : 1, step_y = dy < 0 ? -1 : 1;
  // At most 1023 cells apart: the squares and cross values fit 32 bits.
  const int64_t limit = 4 * static_cast<int64_t>(isqrt_rounded(static_cast<uint32_t>(dx * dx + dy * dy)));
  for (int32_t x = sx;; x += step_x) {
    for (int32_t y = sy;; y += step_y) {
      // The cross value is the cell's distance from the line times the line's length, so comparing
      // it with four lengths avoids a division. For dx = dy = 10 the length rounds to 14 and the
      // limit is 56: five cells along x gives 50 and counts, six gives 60 and does not. With both
      // points in one cell the limit is 0, nothing is sampled and the ends alone decide.
      const int64_t cross = static_cast<int64_t>(x - sx) * dy - static_cast<int64_t>(y - sy) * dx;
      if (std::llabs(cross) < limit) {
        ++c.sampled;
        if (is_local(qnr_make(static_cast<uint32_t>(x), static_cast<uint32_t>(y), kCellLevel))) ++c.covered;
      }
      if (y == ty) break;
    }
    if (x == tx) break;
  }
  return c;
}

bool needs_online_router(GMapDataManager* manager, const PackedGeoCoordinate& start,
                         const PackedGeoCoordinate& target) {
  if (!manager || !manager->is_online()) return false;
  return !corridor_coverage(start, target, [manager](uint32_t qnr) { return manager->is_qnode_local(qnr); }).covers();
}

}  // namespace zcore
