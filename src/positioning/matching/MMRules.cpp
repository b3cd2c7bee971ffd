/*
 * Scores a candidate by distance to the fix, road membership, connection to the previous match,
 * course and route. MMRule::apply weights each score and adds it to the candidate's total, so the
 * rules influence one another only through that sum. Most scores are penalties of zero or less;
 * being on a road or on the route earns points.
 */
#include "positioning/matching/MMRules.h"

#include <cmath>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"
#include "positioning/engine/PositionEngine.h"
#include "routing/nodes/GRouteNode.h"

namespace zpos {

void MMRule::apply(MMCandidate& candidate, const MMCandidate* previous) const {
  // Truncation comes before doubling: 7 m off at weight 0.3 gives -2.1, so -2. An unconnected
  // element gives -150, or -300 when doubled, which under a limit of 50 takes an accuracy above
  // 25.
  const int32_t w = static_cast<int32_t>(score(candidate, previous) * weight);
  const bool twice = doubling && 2.0 * candidate.fix.accuracy > engine->fix_queue().accuracy_limit;
  candidate.total += twice ? 2 * w : w;
}

int32_t DistToGpsMMRule::score(const MMCandidate& c, const MMCandidate*) const {
  if (c.projected_point() == c.fix.position()) return 0;
  return -static_cast<int32_t>(zcore::distance_m(c.projected_point(), c.fix.position()));
}

int32_t OnStreetMMRule::score(const MMCandidate& c, const MMCandidate*) const { return c.has_element() ? 100 : 0; }

int32_t ConnectedMMRule::score(const MMCandidate& c, const MMCandidate* previous) const {
  if (!previous || !previous->has_element() || !c.has_element()) return 0;
  if (same_road_element(*previous->element, *c.element)) return 0;
  if (c.travel_end() == previous->travel_end()) return -100;
  // Tested before the connection below, so turning back on the previous element, which starts
  // where that match ended, still costs -100.
  if (c.travel_end() == previous->travel_start()) return -100;
  if (c.travel_start() == previous->travel_end()) return 0;
  return -100;
}

int32_t ArcMMRule1::score(const MMCandidate& c, const MMCandidate*) const {
  if (!c.has_element()) return 0;
  if (c.fix.speed < 1.4) return 0;
  // The rule's own 2 pi; NaN and the infinities count as unknown too.
  const double course = c.fix.course;
  if (!(course <= 6.283185306) || !(course >= -6.283185306)) return 0;
  const zcore::PackedGeoCoordinate a = c.segment_start(), b = c.segment_end();
  const double angle = zcore::angle_rad(zcore::coordinate_delta(b.x, a.x), zcore::coordinate_delta(b.y, a.y));
  double diff = std::fabs(course - angle);
  // Takes the shorter way round: course 6.2 against angle 0.1 differs by 6.1, which becomes about
  // 0.183 and scores -5.
  if (diff > 3.141592653) diff = 6.283185306 - diff;
  return static_cast<int32_t>(-100.0 * diff / 3.141592653);
}

int32_t OnRouteMMRule::score(const MMCandidate& c, const MMCandidate*) const {
  if (!c.has_element() || !engine->route_client) return 0;
  // The current maneuver and three nodes after it, else the last route
  // node and 49 after it.
  const zcore::GRouteNode* node = engine->route_client->get_current_maneuver();
  uint32_t count = 4;
  if (!node) {
    node = engine->route_client->get_last_route_node();
    count = 50;
  }
  for (; node && count != 0; node = node->next_node(), --count) {
    // The first node holding the element decides; a later node with the same element in the other
    // direction is not looked at.
    if (!node->element || !(node->element->id == c.element->id)) continue;
    if (node->reversed() != (c.direction() == 2)) return 0;
    return (c.element->attributes & 0x1000) ? 100 : 50;
  }
  return 0;
}

}  // namespace zpos
