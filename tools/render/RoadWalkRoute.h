#pragma once
// A route of real road elements for frames, tests and benchmarks: a plain
// breadth-first walk over the junction links of level-14 QNodes from one
// road element to another (no costs, no turn rules), the elements' own
// polylines joined in walking order as its geometry.
#include <cstdint>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"
#include "render/PlainRoute.h"

namespace zcore {
class GMapDataManager;
}

namespace zgeo_render {

struct RoadWalk {
  std::vector<zcore::ElementId> elements;          // from the first to the last
  std::vector<zcore::PackedGeoCoordinate> points;  // their polylines joined
  std::vector<uint32_t> junctions;                 // index in points of each junction passed
};

// The walk between the road elements nearest to two positions (classes 0
// to 7), at most max_steps elements; empty when none joins them.
RoadWalk walk_roads(zcore::GMapDataManager& manager, const zcore::PackedGeoCoordinate& from,
                    const zcore::PackedGeoCoordinate& to, uint32_t max_steps = 5000);

// A one-leg route of the walk.
PlainLeg walk_leg(const RoadWalk& walk);

}  // namespace zgeo_render
