/*
 * Turns queued fixes into a match on a road element, kept in m_match, which the getters read. Each
 * update takes fixes from the queue, optionally moves the newest one ahead by dead reckoning, and
 * passes them to match_fix. If the current fix is invalid but a match exists, update can instead
 * push that match along its element and on through the route nodes of the route client.
 */
#include "positioning/engine/PositionEngine.h"

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"
#include "positioning/fixes/TickCount.h"
#include "routing/nodes/GRouteNode.h"

namespace zpos {

PositionEngine::PositionEngine(zcore::GMapDataManager* manager, zcore::GRouteLeg* leg)
    : route_leg(leg),
      m_manager(manager),
      m_rules(std::make_unique<MMRuleSet>(this)),
      m_candidates(std::make_unique<MMCandidateList>(manager, this)) {}

PositionEngine::~PositionEngine() { reset(); }

// Queued fixes, m_heading and m_dr_steps are left as they are.
void PositionEngine::reset() {
  m_candidates->clear();
  m_reloaded.reset();
  m_match.reset();
  m_rival.reset();
}

void PositionEngine::dead_reckon(GPSPos& fix, uint32_t age) const {
  // NaN, negative and infinite speeds count as 0; at most 25 m/s.
  const double speed = fix.speed;
  const uint64_t v = speed >= 25.0 ? 25 : speed > 0.0 ? static_cast<uint64_t>(speed) : 0;
  // Whole metres: 20.7 m/s counts as 20, so an age plus lead of 1500 ms gives 30 m.
  const uint64_t d = v * (static_cast<uint64_t>(age) + dead_reckoning_lead) / 1000;
  // The result packs the x delta in its low 32 bits and the y delta in its high 32.
  const uint64_t delta = zcore::metres_to_delta(static_cast<double>(d), fix.position());
  const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(delta));
  const int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(delta >> 32));
  const int32_t h = course_to_512(fix.course);
  // The products are formed in 64 bits and keep their low 32 bits, as a
  // wrapping 32-bit product would, then shift arithmetically: a fix a few
  // minutes old would overflow a signed 32-bit product.
  const auto step = [](int32_t trig, int32_t delta_part) {
    const int32_t p = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(trig) * delta_part));
    // The shift divides by 256: a trig value of 128 with a delta of 1000 steps 500.
    return static_cast<uint32_t>(p >> 8);
  };
  // A negative step added as unsigned wraps modulo 2^32, which moves the coordinate back.
  fix.x += step(zcore::sin512(h), dx);
  fix.y += step(zcore::cos512(h), dy);
}

zcore::Status PositionEngine::update(uint32_t& changed) {
  changed = 0;
  m_changed = 0;
  zcore::Status result = zcore::kOk;
  if (m_flags & kNewestFixOnly) {
    GPSPos fix;
    bool fresh = false;
    if (!m_gps.empty()) {
      // Empties the queue and keeps the last fix popped; the earlier ones are never matched.
      while (m_gps.pop(fix) == zcore::kOk) {
      }
      m_dr_steps = 0;
      fresh = fix.is_valid();
    } else {
      fix = m_gps.current_fix();
    }
    bool match = fresh;
    if ((m_flags & kDeadReckoning) && fix.is_valid() && course_known(fix.course)) {
      const uint32_t age = tick_count() - fix.tick;
      // At most one step per update, spaced by the age of the fix: after two steps, an age of 400
      // ms gives 1 and waits, while 500 ms gives 2 and goes ahead. A new fix restarts the count.
      if (age / 250 >= m_dr_steps) {
        ++m_dr_steps;
        // Covers the whole age of the fix, not the time since the previous step, and changes only
        // the local copy.
        dead_reckon(fix, age);
        match = true;
      }
    }
    if (match) {
      const zcore::Status s = match_fix(fix, changed);
      // Leaving here also skips the extrapolation and the simulator speed below.
      if (s != zcore::kOk) return s;
      m_changed = changed;
    }
  } else {
    GPSPos fix;
    while (m_gps.pop(fix) == zcore::kOk) {
      // A fix that fails to match does not end the loop, and a later one without a change does not
      // clear m_changed.
      if (match_fix(fix, changed) == zcore::kOk && (m_changed == 1 || changed == 1)) m_changed = 1;
    }
  }
  if ((m_flags & kRouteExtrapolation) && !m_gps.current_fix().is_valid() && m_match) {
    // Whole seconds only: 2700 ms gives 2000. The candidate's tick advances by the same amount, so
    // the other 700 ms still count at the next update.
    const uint32_t ms = (tick_count() - m_match->fix.tick) / 1000 * 1000;
    // Built apart from m_match, so a failed extrapolation leaves the old match in place.
    auto candidate = std::make_unique<MMCandidate>();
    const zcore::Status s = extrapolate_along_route(*candidate, ms, changed);
    if (s != zcore::kOk) return s;
    if (m_changed == 1 || changed == 1) m_changed = 1;
    m_match = std::move(candidate);
    m_rival.reset();
    m_heading = static_cast<int32_t>(zcore::heading_512(m_match->segment_start(), m_match->segment_end()));
  }
  changed = m_changed;
  if (!m_match) result = kPosNoMatch;
  // No match, no element or an average of 0 all fall back to kDefaultSimulatorSpeed.
  const uint8_t average = m_match && m_match->has_element() ? m_match->element->average_speed : 0;
  m_simulator.set_speed((average != 0 ? average : kDefaultSimulatorSpeed) * speed_factor);
  return result;
}

// Gives a node only if it lies on the candidate's element and runs the same way (direction 2 is
// reversed). With null, extrapolation cannot go past the end of the element.
const zcore::GRouteNode* PositionEngine::continuing_route_node(const MMCandidate& candidate) const {
  if (!route_client || !candidate.has_element()) return nullptr;
  const zcore::GRouteNode* node = route_client->get_last_route_node();
  if (!node || !node->element || !(node->element->id == candidate.element->id)) return nullptr;
  if (node->reversed() != (candidate.direction() == 2)) return nullptr;
  return node;
}

// Walks a copy of the match segment by segment until the distance left fits in one, then
// interpolates there. A failure during the walk leaves candidate partly moved, so the caller must
// discard it.
zcore::Status PositionEngine::extrapolate_along_route(MMCandidate& candidate, uint32_t ms, uint32_t& changed) {
  if (!m_match || !m_match->has_element() || m_match->element->point_count() < 2) return kPosNoMatch;
  candidate = *m_match;
  candidate.fix.tick += ms;
  changed = 0;
  // NaN and negative speeds count as 0; an infinite one runs to the cap
  // (but not in 0 ms, where the product would be NaN).
  const double speed = candidate.fix.speed;
  // For example, 2000 ms at 15 m/s gives 30 m.
  const double metres = speed > 0.0 && ms != 0 ? static_cast<double>(ms) * speed / 1000.0 : 0.0;
  const uint32_t remaining_start = metres >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(metres);
  if (remaining_start == 0) return zcore::kOk;
  changed = 1;
  const zcore::GVector<zcore::PackedGeoCoordinate>* points = candidate.element->points();
  uint32_t n = points->size();
  bool backward = candidate.direction() == 2;
  // A segment past the record's shape (a record changed under the match)
  // starts at its last segment.
  if (static_cast<uint32_t>(candidate.segment) + 1 >= n) candidate.segment = static_cast<uint16_t>(n - 2);
  zcore::PackedGeoCoordinate a = candidate.projected_point();
  // b is the segment's end in the direction of travel; a starts at the projected point, so the
  // first length is only the rest of the segment.
  zcore::PackedGeoCoordinate b = (*points)[backward ? candidate.segment : candidate.segment + 1u];
  uint64_t remaining = remaining_start;
  uint32_t length = zcore::distance_m(a, b);
  const zcore::GRouteNode* node = continuing_route_node(candidate);
  // A distance that ends exactly on b stays on this segment: 50 m over lengths of 30 and 20 takes
  // one step and ends at the second b.
  while (remaining > length) {
    remaining -= length;
    // Segment i joins points i and i + 1, so with 5 points the last one forward is 3.
    const bool last = backward ? candidate.segment == 0 : candidate.segment + 2u >= n;
    if (last) {
      // Leaving the element goes on along successor 0 of the route node,
      // past nodes without a usable shape, in the node's direction.
      if (!node) return kPosNoMatch;
      do {
        node = node->next_node();
      } while (node && node->element && node->element->point_count() < 2);
      // The loop also stops at the end of the route or at a node without an element, and neither
      // can be followed.
      if (!node || !node->element) return kPosNoMatch;
      n = node->element->point_count();
      // Segment indexes are 16-bit: a shape longer than that cannot be
      // entered at its far end.
      backward = node->reversed();
      if (backward && n - 2 > 0xFFFF) return kPosNoMatch;
      candidate.element.emplace(*node->element, backward ? 2 : 1);
      // The element was just replaced, so its points must be fetched again before a and b are
      // read.
      points = candidate.element->points();
      // Backward travel enters at the far end: with 5 points, segment 3, from point 4 to point 3.
      candidate.segment = static_cast<uint16_t>(backward ? n - 2 : 0);
      a = (*points)[backward ? n - 1 : 0];
      b = (*points)[backward ? n - 2 : 1];
    } else if (backward) {
      --candidate.segment;
      a = (*points)[candidate.segment + 1u];
      b = (*points)[candidate.segment];
    } else {
      ++candidate.segment;
      a = (*points)[candidate.segment];
      b = (*points)[candidate.segment + 1u];
    }
    length = zcore::distance_m(a, b);
  }
  // The loop ends with remaining <= length, so a zero length means nothing remains; the test
  // avoids 0 / 0.
  const double f = length == 0 ? 0.0 : static_cast<double>(remaining) / length;
  const auto along = [f](uint32_t from, uint32_t to) {
    // Subtracting the smaller value keeps the unsigned difference from wrapping: from 100 to 60
    // with f = 0.25 gives 90.
    return to > from ? from + static_cast<uint32_t>((to - from) * f) : from - static_cast<uint32_t>((from - to) * f);
  };
  const zcore::PackedGeoCoordinate p{along(a.x, b.x), along(a.y, b.y)};
  candidate.x = candidate.fix.x = p.x;
  candidate.y = candidate.fix.y = p.y;
  // a to b already follows the direction of travel, so a backward walk needs no extra turn.
  candidate.fix.course = zcore::angle_rad(zcore::coordinate_delta(b.x, a.x), zcore::coordinate_delta(b.y, a.y));
  return zcore::kOk;
}

bool PositionEngine::get_matched_point(uint32_t& x, uint32_t& y) const {
  if (!m_match) return false;
  x = m_match->x;
  y = m_match->y;
  return true;
}

bool PositionEngine::get_matched_element(const zcore::GRoadElement*& element, uint16_t& segment) const {
  if (!m_match || !m_match->has_element()) return false;
  // Points at what m_match holds, so callers should not keep it across an update or reset.
  element = &*m_match->element;
  segment = m_match->segment;
  return true;
}

bool PositionEngine::get_position(uint32_t& x, uint32_t& y, int32_t& heading, double& speed) const {
  if (!m_match) return false;
  x = m_match->x;
  y = m_match->y;
  heading = m_heading;
  // Reads 0 unless the last update left m_changed at 1; get_speed reports the matched fix's speed
  // either way.
  speed = m_changed == 1 ? m_match->fix.speed : 0.0;
  return true;
}

// Succeeds even without a match, with a speed of 0.
bool PositionEngine::get_speed(double& speed) const {
  speed = m_match ? m_match->fix.speed : 0.0;
  return true;
}

}  // namespace zpos
