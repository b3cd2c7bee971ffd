#pragma once
// Whether the local map data covers the straight corridor between two
// points: both points' level-14 QNodes must be local, and at least 80 % of
// the level-10 cells within four cells of the line between them.
#include <cstdint>
#include <functional>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

class GMapDataManager;

struct CorridorCoverage {
  bool start_local = false;
  bool target_local = false;
  uint32_t sampled = 0;  // level-10 cells in the corridor
  uint32_t covered = 0;  // of those, the local ones
  bool covers() const { return start_local && target_local && !(covered * 5 < sampled * 4); }
};

// The counts with `is_local` answering for a qnr; the corridor cells are
// sampled only when both end QNodes are local.
CorridorCoverage corridor_coverage(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target,
                                   const std::function<bool(uint32_t qnr)>& is_local);

// An automatic-mode leg needs the online router: the manager's online
// switch is on and its local data does not cover the corridor.
bool needs_online_router(GMapDataManager* manager, const PackedGeoCoordinate& start,
                         const PackedGeoCoordinate& target);

}  // namespace zcore
