/*
 * Turns a fix into scored-from-zero candidates by projecting it onto every segment of nearby road
 * elements. The elements come from a cached area while the search box stays inside it, otherwise
 * from a new load, and from the route leg when neither yields a candidate. The area bounds also
 * serve as state for the engine, whose stationary filter skips matching only while they are set.
 */
#include "positioning/matching/MMCandidateList.h"

#include "common/geometry/GeoDistance.h"
#include "common/geometry/PolylineGeometry.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "positioning/engine/PositionEngine.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace zpos {

zcore::Status MMCandidateList::collect(const GPSPos& fix, uint32_t radius) {
  m_candidates.clear();
  zcore::Status result = zcore::kOk;
  // The packed result holds the x half-width in its low 32 bits and the y half-width in its high
  // 32 bits.
  const uint64_t delta = zcore::metres_to_delta(radius, fix.position());
  const uint32_t dx = static_cast<uint32_t>(delta), dy = static_cast<uint32_t>(delta >> 32);
  const uint32_t lo_x = fix.x - dx, lo_y = fix.y - dy, hi_x = fix.x + dx, hi_y = fix.y + dy;
  bool loaded = true;
  // A zeroed area can never pass, since no unsigned value is below 0, so clearing the bounds is
  // enough to force a load.
  if (!(lo_x > m_min.x && lo_y > m_min.y && hi_x < m_max.x && hi_y < m_max.y)) {
    m_cached.clear();
    m_min = m_max = {};
    ++m_loads;
    // The radius goes in by address, so the distance tests further down use whatever value the
    // call leaves in it.
    if (m_manager)
      result = zcore::collect_road_elements(m_manager, fix.position(), m_cached, &m_min, &m_max, &radius, false);
    loaded = result == zcore::kOk;
  }
  if (loaded) {
    for (const zcore::GRoadElement& e : m_cached) add_element_candidates(e, fix, radius);
    if (!m_candidates.empty()) return zcore::kOk;
  }
  // With the bounds zeroed, the next call loads again, even if this one finds candidates on the
  // route.
  m_min = m_max = {};
  add_route_candidates(fix, radius);
  if (!m_candidates.empty()) return zcore::kOk;
  return result;
}

void MMCandidateList::add_element_candidates(const zcore::GRoadElement& element, const GPSPos& fix,
                                             uint32_t radius) {
  const uint32_t n = element.point_count();
  if (n < 2) return;
  const zcore::PackedGeoCoordinate* p = element.points()->data();
  const uint32_t nibble = element.attributes & 0xF;
  // Segment indexes are 16-bit; a longer shape yields no candidates past them.
  const uint32_t segments = n - 1 < 0x10000 ? n - 1 : 0x10000;
  for (uint32_t i = 0; i < segments; ++i) {
    const zcore::PackedGeoCoordinate q = zcore::nearest_point_on_segment(fix.position(), p[i], p[i + 1]);
    if (static_cast<int32_t>(zcore::distance_m(fix.position(), q)) > static_cast<int32_t>(radius)) continue;
    const uint16_t segment = static_cast<uint16_t>(i);
    // Nibbles 0 and 3 mean open both ways: with 4 points and all 3 segments in range, such an
    // element yields 6 candidates.
    if (nibble == 0 || nibble == 3) {
      const zcore::GRoadElement along(element, 1), against(element, 2);
      m_candidates.push_back(MMCandidate(fix, q, &along, segment));
      m_candidates.push_back(MMCandidate(fix, q, &against, segment));
    } else {
      m_candidates.push_back(MMCandidate(fix, q, &element, segment));
    }
  }
}

void MMCandidateList::add_route_candidates(const GPSPos& fix, uint32_t radius) {
  if (!m_engine->route_leg) return;
  for (const zcore::GRouteNode* n = m_engine->route_leg->first_node(); n; n = n->next_node())
    if (n->element) add_element_candidates(*n->element, fix, radius);
}

void MMCandidateList::clear() {
  m_candidates.clear();
  m_cached.clear();
  m_min = m_max = {};
}

}  // namespace zpos
