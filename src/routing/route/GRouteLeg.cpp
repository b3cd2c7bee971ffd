/*
 * Runs the calculation of one route leg and owns its result. Setters record the inputs and raise
 * the needs-calculation bit; poll calls start when nothing is running, then advances either the
 * leg's own router or the online request by one step per call. A found path is turned into
 * elements, records and a chain of nodes, while failures mostly go through abort, which empties
 * the leg. The state word ties this together: many methods refuse or ignore calls while its
 * calculating bit is set, so that bit must be cleared before a result can be dropped.
 */
#include "routing/route/GRouteLeg.h"

#include <cstring>

#include "common/core/ProcessState.h"
#include "common/time/Clock.h"
#include "mapdata/online/GHttp.h"
#include "mapdata/roads/GSegmentResolver.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/costs/RouterOptions.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/online/RouteCoverage.h"
#include "routing/router/GRouter.h"

namespace zcore {

namespace {

uint16_t g_route_serial = 0;

// Registers the reset during static initialisation, so a process reset starts the serials again;
// next_route_serial names the constant just to mark it as used.
const bool g_serial_reset_registered = [] {
  register_process_reset("route serial", [] { g_route_serial = 0; });
  return true;
}();

bool same_optional(bool has_a, const ElementId& a, const ElementId* b) {
  // Two absent elements are equal, and an absent one differs from any given one.
  if (!has_a || !b) return !has_a && !b;
  return a == *b;
}

}  // namespace

uint32_t GRouteLeg::tick_now() {
  const uint32_t t = static_cast<uint32_t>(Clock::current().ticks_ms());
  return t ? t : 1;
}

// A pedestrian route may use every element both ways.
void GRouteLeg::make_two_way(GVector<GRoadElement>& records) {
  for (GRoadElement& r : records) r.attributes = (r.attributes & kRoadKeptBits) | 3;
}

uint16_t next_route_serial() {
  (void)g_serial_reset_registered;
  // The 16-bit counter wraps from 65535 to 0, so 0 is a possible serial and equal serials are no
  // proof of the same route after a full round.
  return ++g_route_serial;
}

GRouteLeg::GRouteLeg(GMapDataManager* manager)
    : m_manager(manager), m_resolver(new GSegmentResolver(manager)), m_router(new GRouter(manager)) {
  m_serial = next_route_serial();
}

GRouteLeg::~GRouteLeg() {
  // abort still uses the router, so it has to run before the deletes below.
  abort();
  free_nodes();
  clear_junctions();
  delete m_router;
  delete m_resolver;
}

// Makes the flag follow the points alone: set with both, cleared otherwise. The setters for mode
// and penalties raise it even without points, and this takes it back when the leg is reset.
void GRouteLeg::mark_if_both() {
  if (m_has_start && m_has_target)
    m_state |= leg_state::kNeedsCalculation;
  else
    m_state &= ~leg_state::kNeedsCalculation;
}

void GRouteLeg::set_start(const PackedGeoCoordinate& point, const ElementId* start_element, uint32_t start_parameter,
                          const ElementId* progress) {
  if (calculating()) return;
  const bool same = m_has_start && m_start == point && m_start_parameter == start_parameter &&
                    same_optional(m_has_start_element, m_start_element, start_element);
  // Setting the same start again keeps the calculated route, which is what lets a request pass
  // over unchanged legs.
  if (same) return;
  if (m_has_target) m_state |= leg_state::kNeedsCalculation;
  m_start = point;
  m_has_start = true;
  m_start_parameter = start_parameter;
  m_has_start_element = start_element != nullptr;
  m_start_element = start_element ? *start_element : ElementId{};
  m_has_progress = progress != nullptr;
  m_progress = progress ? *progress : ElementId{};
}

void GRouteLeg::set_target(const PackedGeoCoordinate& point, const ElementId* target_element) {
  if (calculating()) return;
  if (m_has_target && m_target == point && same_optional(m_has_target_element, m_target_element, target_element))
    return;
  // The records and cached junctions belong to the route to the old target. The nodes stay until
  // the next start or reset.
  m_records.clear();
  clear_junctions();
  if (m_has_start) m_state |= leg_state::kNeedsCalculation;
  m_target = point;
  m_has_target = true;
  m_has_target_element = target_element != nullptr;
  m_target_element = target_element ? *target_element : ElementId{};
}

void GRouteLeg::set_start_parameter(uint32_t value) {
  if (calculating() || value == m_start_parameter) return;
  m_start_parameter = value;
  if (m_has_target) m_state |= leg_state::kNeedsCalculation;
}

Status GRouteLeg::set_mode(uint32_t mode) {
  if (calculating()) return 4;
  if (mode > 2) return 2;
  if (mode != get_mode()) {
    m_state = (m_state & ~leg_state::kModeMask) | mode | leg_state::kNeedsCalculation;
  }
  return kOk;
}

Status GRouteLeg::set_options(uint16_t word) {
  using namespace router_option;
  if (calculating()) return 4;
  // Invalid words are refused before anything changes, so the leg keeps its old options and
  // result.
  if ((word & (0x0800 | 0x8000)) || ((word & kPedestrian) && (word & (kShortest | kEconomic)))) return 2;
  if (word == m_options) return kOk;
  clear_result();
  m_options = word;
  if (m_has_start && m_has_target) m_state |= leg_state::kNeedsCalculation;
  return kOk;
}

void GRouteLeg::copy_speed_table(const GRouteLeg& other) { std::memcpy(m_speeds, other.m_speeds, sizeof m_speeds); }

void GRouteLeg::add_penalty(const ElementId& id) {
  if (m_penalties.push_back(id) == 0) m_state |= leg_state::kNeedsCalculation;
}

void GRouteLeg::clear_penalties() {
  if (calculating() || m_penalties.empty()) return;
  m_penalties.clear();
  m_state |= leg_state::kNeedsCalculation;
}

uint32_t GRouteLeg::travel_time_s(uint32_t speed, double fraction) const {
  const double seconds = speed == 0 ? m_duration * fraction : static_cast<double>(m_length) / speed * fraction;
  // Written as a negation so that a NaN from the fraction also gives 0. For 1000 m at speed 14 and
  // fraction 0.5 the result is 35.7, returned as 35.
  if (!(seconds > 0)) return 0;
  // Converting a double beyond the 32-bit range is undefined, so large values stop at the maximum.
  return seconds >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(seconds);
}

uint32_t GRouteLeg::failure_bits() const {
  using namespace route_status;
  return m_router->result_flags() &
         (kStartNotPlaced | kTargetNotPlaced | kSearchLimit | kExhausted | kPedestrianTooFar);
}

Status GRouteLeg::start() {
  if (!m_start_tick) m_start_tick = tick_now();
  // A running calculation may be started again only while a request is pending; otherwise 4 is
  // returned and the state is left alone.
  if ((calculating() && !(m_state & leg_state::kRequestPending)) || !m_has_start || !m_has_target) return 4;
  m_serial = next_route_serial();
  m_state = (m_state & ~(leg_state::kNeedsCalculation | leg_state::kRequestPending)) | leg_state::kCalculating;
  // A restart can meet an online request still under way; it is dropped before its bits are
  // cleared.
  if (m_state & leg_state::kAwaitingReply) {
    cancel_online();
    m_router->release_search();
  }
  m_state &= ~(leg_state::kAwaitingReply | leg_state::kReplyArrived);
  free_nodes();
  m_elements.clear();
  m_result = 0;
  // A copy is kept because m_options may be changed once the calculation ends, while the route
  // still belongs to the options it was made with.
  m_options_in_effect = m_options;

  if (get_mode() == 2) return start_online();
  // Automatic mode asks for the online router where the local data does
  // not cover the corridor and downloads are on.
  if (get_mode() == 0 && needs_online_router(m_manager, m_start, m_target)) {
    const uint32_t bits = failure_bits();
    // The code is read from the router before abort releases the search, and abort leaves m_result
    // as it is.
    m_result = bits ? bits : kLegNoRoute;
    abort();
    return kRouteNeedsOnline;
  }
  // The router is given the addresses of lists inside this leg, which hold because a leg cannot be
  // copied and deletes its router itself.
  m_router->set_explored_list(0, &m_forward_explored);
  m_router->set_explored_list(1, &m_backward_explored);
  m_router->set_corridor_display(&m_corridor);
  const Status s = m_router->start(m_start, m_target, m_options, get_mode() == 1,
                                   m_has_start_element ? &m_start_element : nullptr,
                                   m_has_target_element ? &m_target_element : nullptr, m_start_parameter, &m_penalties,
                                   &m_vias, m_has_progress ? &m_progress : nullptr, m_departure);
  if (s != kOk) {
    m_result = failure_bits();
    abort();
    return s;
  }
  return kOk;
}

Status GRouteLeg::poll(bool& done, uint32_t budget) {
  if (!m_start_tick) m_start_tick = tick_now();
  if (!calculating() || (m_state & leg_state::kRequestPending)) {
    done = false;
    // A failure to start is returned with done false; callers recognise it by calculating() being
    // false.
    return start();
  }
  if (m_state & leg_state::kAwaitingReply) {
    // The client's process completes the transfer through on_online_reply.
    done = false;
    if (GHttp* http = online_client()) http->process();
    return kOk;
  }
  if (m_state & leg_state::kReplyArrived) {
    done = true;
    m_result = 0;
    m_state &= ~(leg_state::kCalculating | leg_state::kReplyArrived);
    m_calculation_ms = tick_now() - m_start_tick;
    m_start_tick = 0;
    return finish_online();
  }
  // A non-zero answer means work remains. A budget of 0 is raised to 1 so that each poll makes
  // progress.
  if (m_router->step(budget ? budget : 1) != 0) {
    done = false;
    return kOk;
  }
  done = true;
  m_state &= ~leg_state::kCalculating;
  m_calculation_ms = tick_now() - m_start_tick;
  m_start_tick = 0;
  if (!(m_router->result_flags() & route_status::kFound)) {
    m_result = failure_bits();
    abort();
    return 6;
  }
  return finish_found();
}

Status GRouteLeg::finish_found() {
  const bool pedestrian = (m_options_in_effect & router_option::kPedestrian) != 0;
  // Read now, because stop_search below releases the search this answer comes from.
  const bool rerouted = m_router->rerouting();
  GVector<uint8_t> directions, speeds;
  GVector<uint16_t> lengths;
  if (m_router->extract_path(m_elements, &directions, &lengths, pedestrian ? nullptr : &speeds) == 0) {
    // A path without elements ends as an empty leg with status kOk, not as an error.
    abort();
    return kOk;
  }
  // The path has been copied out by now, so the search can be released before the records are
  // loaded.
  stop_search();
  // The router's ids carry its direction and level bits; the records and the
  // nodes name stored segments.
  for (ElementId& e : m_elements) e = e.segment();
  Status s = load_road_elements(m_manager, m_elements, m_records, false);
  if (s != kOk) {
    abort();
    return s;
  }
  if (pedestrian) make_two_way(m_records);
  s = build_nodes(m_elements, m_records, &directions, pedestrian ? nullptr : &speeds);
  if (s != kOk) {
    abort();
    return s;
  }
  // Counts successful reroutes in a row; a found route that was not a reroute sets the count back
  // to 0.
  if (get_mode() != 2 && rerouted)
    ++m_reroute_streak;
  else
    m_reroute_streak = 0;
  m_finished_tick = tick_now();
  return kOk;
}

void GRouteLeg::abort() {
  // The bit goes first because reset_route returns at once while it is set, which would leave the
  // old nodes in place. With both points present, reset_route then marks the leg for calculation
  // again.
  m_state &= ~leg_state::kCalculating;
  cancel_online();
  m_state &= ~(leg_state::kAwaitingReply | leg_state::kReplyArrived | leg_state::kRequestPending);
  m_router->release_search();
  clear_junctions();
  reset_route();
  m_records.clear();
}

// Unlike abort, this ends just the search and keeps the elements, records and nodes.
void GRouteLeg::stop_search() {
  cancel_online();
  m_state &= ~(leg_state::kAwaitingReply | leg_state::kReplyArrived);
  m_router->release_search();
}

void GRouteLeg::reset_route() {
  if (calculating()) return;
  // Dropping a route also takes a new serial, so a number remembered from the old route no longer
  // matches.
  m_serial = next_route_serial();
  free_nodes();
  m_options_in_effect = 0;
  m_elements.clear();
  mark_if_both();
}

// The elements and nodes stay; reset_route is the call that drops those.
void GRouteLeg::clear_result() {
  if (calculating()) return;
  m_records.clear();
  clear_junctions();
}

void GRouteLeg::clear_junctions() {
  for (JunctionCacheEntry& e : m_junctions) delete e.records;
  m_junctions.clear();
}

Status GRouteLeg::add_junction_entry(const ElementId& element, GVector<GRoadElement>* records) {
  // The list belongs to the leg from here on, even on failure, so the caller must not free it. The
  // id is stored as a plain segment, and lookups compare segments too.
  if (m_junctions.push_back({element.segment(), records}) != 0) {
    delete records;
    return kOutOfMemory;
  }
  return kOk;
}

const JunctionCacheEntry* GRouteLeg::find_junction_entry(const ElementId& element) const {
  // The returned pointer leads into m_junctions and must not be used after clear_junctions.
  for (const JunctionCacheEntry& e : m_junctions)
    if (same_segment(e.element, element)) return &e;
  return nullptr;
}

void GRouteLeg::clear_maneuver_state() {
  m_maneuver_nodes.clear();
  m_maneuver_distances.clear();
}

void GRouteLeg::free_chain(GRouteNode* first) {
  while (first) {
    GRouteNode* cut = first;
    // Deleting a node deletes its successors in turn, so a long chain would nest very deeply. A
    // chain of 250 nodes goes in pieces of 100, 100 and 50.
    for (uint32_t i = 1; i < kFreePiece && cut->next_node(); ++i) cut = cut->next_node();
    GRouteNode* rest = cut->next_node();
    // The rest must be saved and cut off before the delete, or it would be freed along with this
    // piece.
    cut->unlink_next();
    delete first;
    first = rest;
  }
}

void GRouteLeg::free_nodes() {
  free_chain(m_first);
  m_first = m_last = nullptr;
  m_length = m_duration = 0;
  std::memset(m_class_length, 0, sizeof m_class_length);
  m_start_segment = m_target_segment = 0;
  m_geometry.clear();
  // The maneuver list holds pointers to the nodes just freed, so it must be emptied with them.
  clear_maneuver_state();
}

void GRouteLeg::add_totals(const GRouteNode& node) {
  m_length += node.length;
  m_duration += node.get_travel_time();
  if (node.element) {
    const uint32_t c = node.element->get_road_class();
    // A class outside the table still counts in m_length, so the class lengths can add up to less
    // than the total.
    if (c < kRoadClasses) m_class_length[c] += node.length;
  }
}

void GRouteLeg::set_route_for_test(GRouteNode* first, const GVector<PackedGeoCoordinate>& geometry, uint16_t serial) {
  // This also sets the totals to 0, from which add_totals sums the new chain.
  free_nodes();
  m_elements.clear();
  m_first = first;
  for (GRouteNode* n = first; n; n = n->next_node()) {
    m_last = n;
    n->leg = this;
    add_totals(*n);
    if (n->element) m_elements.push_back(n->element->id);
  }
  m_geometry = geometry;
  m_serial = serial;
  m_options_in_effect = m_options;
}

}  // namespace zcore
