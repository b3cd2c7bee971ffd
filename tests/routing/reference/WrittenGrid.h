#pragma once
// What the reference comparisons ask of a written network: the level-14
// tiles it covers (its dataset has no bounds) and the middle of an
// element's first stretch, where a query point is placed.
#include <algorithm>

#include "common/geometry/Qnr.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/areas/GGeoArea.h"
#include "mapdata/roads/GSegmentGeometryReader.h"

namespace zgeo_test {

inline zcore::GGeoRect box_of(const zgeo_fixtures::RoadNetworkWriter& writer) {
  uint32_t x0 = ~0u, y0 = ~0u, x1 = 0, y1 = 0;
  for (uint32_t q : writer.qnodes()) {
    uint32_t x = 0, y = 0;
    zcore::qnr_split(q, x, y);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  return {x0 << 18, y0 << 18, ((x1 - x0 + 1) << 18) - 1, ((y1 - y0 + 1) << 18) - 1};
}

inline zcore::PackedGeoCoordinate middle(zcore::GMapDataManager& manager, const zcore::ElementId& e) {
  zcore::GSegmentGeometryReader geometry(&manager);
  zcore::GVector<zcore::PackedGeoCoordinate> points;
  if (geometry.get_points(e.segment(), points, nullptr) != zcore::kOk || points.size() < 2) return {};
  const zcore::PackedGeoCoordinate a = points[0], b = points[1];
  return {a.x / 2 + b.x / 2, a.y / 2 + b.y / 2};
}

}  // namespace zgeo_test
