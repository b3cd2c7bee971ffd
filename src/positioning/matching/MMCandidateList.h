#pragma once
// The candidates of the fix being matched, and the road elements loaded
// for an area around earlier fixes, reused while later search boxes lie
// strictly inside that area.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"
#include "mapdata/roads/GRoadElement.h"
#include "positioning/matching/MMCandidate.h"

namespace zcore {
class GMapDataManager;
}

namespace zpos {

class PositionEngine;

class MMCandidateList {
 public:
  MMCandidateList(zcore::GMapDataManager* manager, PositionEngine* engine) : m_manager(manager), m_engine(engine) {}

  // Rebuilds the candidates: from the cached elements when the search box of
  // radius metres around the fix lies strictly inside the cached area, else
  // from the elements collected anew around the fix. With no candidate the
  // cached area is zeroed and the route is the fallback source. 0, or the
  // status of a failed collection when the fallback finds nothing either.
  zcore::Status collect(const GPSPos& fix, uint32_t radius);
  // The candidates of one element: per segment within radius metres of the
  // fix, two (directions 1 and 2) for an element open both ways, else one.
  void add_element_candidates(const zcore::GRoadElement& element, const GPSPos& fix, uint32_t radius);
  // Empties candidates and cached elements and zeroes the cached area.
  void clear();

  zcore::GVector<MMCandidate>& candidates() { return m_candidates; }
  const zcore::GVector<MMCandidate>& candidates() const { return m_candidates; }
  const zcore::GVector<zcore::GRoadElement>& cached_elements() const { return m_cached; }
  bool has_cached_area() const { return m_min.x || m_min.y || m_max.x || m_max.y; }
  zcore::PackedGeoCoordinate area_min() const { return m_min; }
  zcore::PackedGeoCoordinate area_max() const { return m_max; }
  // Loads of the area so far (each collection that missed the cache).
  uint32_t area_loads() const { return m_loads; }

 private:
  // The candidates of every route node's element of the engine's route
  // leg, from the first node along successor 0.
  void add_route_candidates(const GPSPos& fix, uint32_t radius);

  zcore::GVector<MMCandidate> m_candidates;
  zcore::GVector<zcore::GRoadElement> m_cached;
  zcore::PackedGeoCoordinate m_min, m_max;
  zcore::GMapDataManager* m_manager;
  PositionEngine* m_engine;
  uint32_t m_loads = 0;
};

}  // namespace zpos
