/*
 * Supplies the estimates and weights that steer a search to its goal. The estimates are distances
 * from a quad to a point or along a line, and heuristic_h scales an estimate by a vertex's weight.
 */
#include "routing/costs/Heuristic.h"

#include <algorithm>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/PolylineGeometry.h"
#include "common/geometry/Qnr.h"
#include "routing/costs/CostTables.h"

namespace zcore {

uint16_t vertex_weight(const VertexWeightInput& in) {
  const int32_t li = level_index(in.level);
  if (!in.time_mode) {
    if (in.pedestrian) return 10;
    return li == 0 ? 25 : li > 0 ? 24 : 0;
  }
  if (li < 0) return 0;
  const CostTables& t = cost_tables();
  const uint16_t p = in.profile % kProfileCount;
  const int64_t f0 = t.speed_factor[p][0];
  if (in.package == 62 && in.level <= 13) return static_cast<uint16_t>((f0 * t.far_weight[p][1]) >> 8);
  const int64_t n = t.near_weight[p][li], f = t.far_weight[p][li];
  const int64_t d = std::min<uint32_t>(std::min(in.estimate_to_start, in.estimate_to_target), 65535);
  // Moves from the near to the far weight with the square of the distance. Profile 0 at level 14
  // gives 299 for d = 0, 373 for d = 32768 and 596 at the cap of 65535.
  const int64_t w = ((f0 * n) >> 8) + (((((f - n) * f0) >> 8) * d >> 16) * d >> 16);
  return static_cast<uint16_t>(w);
}

uint32_t heuristic_h(uint16_t weight, uint32_t estimate) {
  // Weights are in tenths, so 25 adds 2.5 per unit of estimate.
  const uint64_t h = static_cast<uint64_t>(weight) * estimate / 10;
  return h > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(h);
}

PackedGeoCoordinate quad_centre(uint32_t qnr) {
  uint32_t col = 0, row = 0;
  const uint32_t level = qnr_split(qnr, col, row);
  const uint32_t shift = 32 - level;
  // 64-bit arithmetic is needed because level 0 shifts by 32.
  const uint64_t half = uint64_t{1} << (31 - level);
  return {static_cast<uint32_t>((static_cast<uint64_t>(col) << shift) + half),
          static_cast<uint32_t>((static_cast<uint64_t>(row) << shift) + half)};
}

uint32_t quad_box_estimate(uint32_t qnr, const PackedGeoCoordinate& point) {
  const uint32_t level = qnr_level(qnr);
  if (level == 0) return 0;  // the root covers every point
  const PackedGeoCoordinate c = quad_centre(qnr);
  const int64_t half = int64_t{1} << (31 - level);
  const int64_t dx = coordinate_delta(point.x, c.x), dy = coordinate_delta(point.y, c.y);
  if (dx >= -half && dx <= half && dy >= -half && dy <= half) return 0;
  // Clamping the offset from the centre gives the box point nearest in coordinates; it is 0 away
  // on an axis where the point lies level with the centre.
  const int64_t nx = std::clamp(dx, -half, half), ny = std::clamp(dy, -half, half);
  const PackedGeoCoordinate nearest{static_cast<uint32_t>(c.x + static_cast<uint32_t>(nx)),
                                    static_cast<uint32_t>(c.y + static_cast<uint32_t>(ny))};
  return distance_m(point, nearest);
}

uint32_t via_estimate(uint32_t qnr, const GVector<PackedGeoCoordinate>& line) {
  const PackedGeoCoordinate c = quad_centre(qnr);
  PackedGeoCoordinate out;
  uint16_t k = 0;
  uint32_t dist = 0;
  if (!nearest_point_on_polyline(c, line, out, k, dist) || k + 1u >= line.size()) return 0;
  // Goes straight to the end of the nearest segment, then along the rest. With four points and k =
  // 1 that is centre to line[2] plus line[2] to line[3].
  uint64_t sum = distance_m(c, line[k + 1]);
  for (uint32_t i = k + 1; i + 1 < line.size(); ++i) sum += distance_m(line[i], line[i + 1]);
  return sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
}

}  // namespace zcore
