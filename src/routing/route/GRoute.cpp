/*
 * Keeps a chain of route legs in step with a list of waypoints and drives their calculation and
 * their maneuvers. set_waypoint edits the two legs that meet at a point, and the legs themselves
 * note whether they must be calculated again. poll then moves a cursor along the legs, doing at
 * most one leg step per call, while next_maneuver moves a second cursor over the results. A new
 * poll pass resets that second cursor, so maneuver reading starts over after it.
 */
#include "routing/route/GRoute.h"

#include "routing/route/GRouteLeg.h"
#include "routing/router/GRouter.h"

namespace zcore {

GRoute::GRoute(GMapDataManager* manager) : m_manager(manager) {}

GRoute::~GRoute() { clear_legs(); }

GRouteLeg* GRoute::new_leg() {
  GRouteLeg* leg = new GRouteLeg(m_manager);
  // The request owns its legs through m_legs; a leg that could not be stored is deleted here
  // because nothing else would free it.
  if (m_legs.push_back(leg) != 0) {
    delete leg;
    return nullptr;
  }
  return leg;
}

GRouteLeg* GRoute::ensure_leg0() { return m_legs.empty() ? new_leg() : m_legs[0]; }

void GRoute::set_waypoint(uint32_t index, const PackedGeoCoordinate& point, const ElementId* element) {
  // Waypoints out of order on an empty request still find a leg 0 to copy.
  if (!ensure_leg0()) return;
  const uint32_t legs = m_legs.size();
  if (index == 0) {
    m_legs[0]->set_start(point, element, 0, nullptr);
    return;
  }
  // An inner waypoint is shared: it ends leg index - 1 and starts leg index. Index 1 also comes
  // here with a single leg, which then just gets its target.
  if (index < legs || index == 1) {
    m_legs[index - 1]->set_target(point, element);
    if (index < m_legs.size()) m_legs[index]->set_start(point, element, 0, nullptr);
    return;
  }
  if (index == legs) {
    m_legs[legs - 1]->set_target(point, element);
    return;
  }
  // Beyond the last leg: legs between get leg 0's options and mode only.
  const GRouteLeg* first = m_legs[0];
  // With one leg and index 3, one leg is added in between and the one after the loop becomes leg
  // 2, whose target is waypoint 3.
  while (m_legs.size() + 1 < index) {
    GRouteLeg* between = new_leg();
    if (!between) return;
    between->set_options(first->options());
    between->set_mode(first->get_mode());
  }
  const GRouteLeg* prev = m_legs[m_legs.size() - 1];
  GRouteLeg* leg = new_leg();
  if (!leg) return;
  leg->set_options(first->options());
  leg->set_mode(first->get_mode());
  leg->copy_speed_table(*first);
  // The new leg starts where the one before it ends; if that one is a filler without a target, the
  // start stays unset until its waypoint is given.
  if (const PackedGeoCoordinate* p = prev->target_point()) leg->set_start(*p, prev->target_element(), 0, nullptr);
  leg->set_target(point, element);
}

Status GRoute::set_options(uint16_t word) {
  if (!ensure_leg0()) return kOutOfMemory;
  for (GRouteLeg* leg : m_legs)
    if (const Status s = leg->set_options(word)) return s;
  return kOk;
}

Status GRoute::set_mode(uint32_t mode) {
  if (!ensure_leg0()) return kOutOfMemory;
  for (GRouteLeg* leg : m_legs)
    if (const Status s = leg->set_mode(mode)) return s;
  return kOk;
}

Status GRoute::add_penalty(const ElementId& id) {
  if (!ensure_leg0()) return kOutOfMemory;
  for (GRouteLeg* leg : m_legs) leg->add_penalty(id);
  return kOk;
}

GRouteLeg* GRoute::get_leg(uint32_t i) {
  if (m_legs.empty() && i == 0) return new_leg();
  return i < m_legs.size() ? m_legs[i] : nullptr;
}

Status GRoute::poll(bool& done, uint32_t budget) {
  const int32_t count = static_cast<int32_t>(m_legs.size());
  // A negative cursor means no pass is running, so the counters are reset here and not between the
  // polls of one pass.
  if (m_poll_cursor < 0) {
    if (count == 0) {
      done = true;
      return kOk;
    }
    for (GRouteLeg* leg : m_legs) leg->clear_maneuver_state();
    m_poll_cursor = 0;
    m_finished = 0;
    m_total_length = 0;
    m_maneuver_cursor = -1;
  }
  if (m_poll_cursor >= count) m_poll_cursor = count;  // legs cleared under the pass
  if (m_poll_cursor < count && !m_legs[m_poll_cursor]->calculating()) {
    // Legs with a valid result cost no step, but their lengths still belong in the total.
    while (m_poll_cursor < count && !m_legs[m_poll_cursor]->calculating() &&
           !m_legs[m_poll_cursor]->needs_calculation()) {
      m_total_length += m_legs[m_poll_cursor]->length_m();
      ++m_finished;
      ++m_poll_cursor;
    }
  }
  if (m_poll_cursor >= count) {
    m_poll_cursor = -1;
    done = true;
    return kOk;
  }
  GRouteLeg* leg = m_legs[m_poll_cursor];
  bool leg_done = false;
  Status s;
  if (leg->start_point() && leg->target_point()) {
    s = leg->poll(leg_done, budget);
  } else {
    // A leg without both points cannot be calculated. abort also clears its needs-calculation
    // flag, so the next pass skips it.
    leg->abort();
    s = kOk;
  }
  // The leg's own state decides here, not leg_done, because a leg that fails to start reports done
  // as false.
  if (leg->calculating()) {
    done = false;
    return s;
  }
  if (s == kRouteNotLocal) {
    // The leg needs the online router: it keeps the cursor and is not
    // finished, so whatever the caller changes next, the next poll works on
    // it again.
    done = false;
    return s;
  }
  // A failed leg is counted as finished too, and its status is returned while the cursor moves on
  // to the next leg.
  m_total_length += leg->length_m();
  ++m_finished;
  ++m_poll_cursor;
  done = m_poll_cursor >= count;
  if (done) m_poll_cursor = -1;
  return s;
}

void GRoute::reset() {
  for (GRouteLeg* leg : m_legs) leg->reset_route();
}

void GRoute::cancel() {
  for (GRouteLeg* leg : m_legs) leg->clear_result();
  detach();
  reset();
}

void GRoute::clear_legs() {
  // Detaching comes first, so the callback runs while the legs still exist.
  detach();
  for (GRouteLeg* leg : m_legs) delete leg;
  m_legs.clear();
  m_maneuver_cursor = -1;
  m_poll_cursor = -1;
  m_finished = 0;
  m_total_length = 0;
  m_current_leg = 0;
}

void GRoute::set_shown(DetachFn detach_fn, void* context) {
  m_detach = detach_fn;
  m_detach_context = context;
}

void GRoute::detach() {
  DetachFn fn = m_detach;
  // The pointer is cleared before the call, so a callback that leads back into detach does not run
  // twice.
  m_detach = nullptr;
  if (fn) fn(m_detach_context);
  m_detach_context = nullptr;
}

bool GRoute::next_maneuver(GRouteNode*& node, uint32_t& distance) {
  const int32_t count = static_cast<int32_t>(m_legs.size());
  if (m_maneuver_cursor < 0) {
    for (GRouteLeg* leg : m_legs) leg->clear_maneuver_state();
    m_maneuver_cursor = 0;
  }
  for (; m_maneuver_cursor < count; ++m_maneuver_cursor)
    if (m_legs[m_maneuver_cursor]->next_maneuver(node, distance)) return true;
  // Resting at the count keeps later calls answering false until the cursor is moved or reset.
  m_maneuver_cursor = count;
  node = nullptr;
  distance = 0;
  return false;
}

void GRoute::seek_leg(uint16_t i) {
  m_current_leg = i;
  if (i >= m_legs.size()) {
    m_maneuver_cursor = -1;
    return;
  }
  m_maneuver_cursor = i;
  // Legs before i keep their iteration state, as the cursor does not go back to them.
  for (uint32_t k = i; k < m_legs.size(); ++k) m_legs[k]->clear_maneuver_state();
}

}  // namespace zcore
