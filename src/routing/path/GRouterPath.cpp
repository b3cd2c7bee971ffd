// The found route handed over: the forward chain walked back from the
// meeting to the start with the inner elements of its through paths, the
// backward chain walked on to the target, the rest of the previous route
// after a reroute join; and the route kept for a later reroute.
#include "routing/router/GRouter.h"

namespace zcore {
namespace {

// Speed for the inner elements of a through path that have no stored speed of their own.
constexpr uint8_t kViaSpeed = 50;

// One half of the route: elements, direction bytes, lengths and speeds.
struct RoutePart {
  // The four lists run in parallel: index i describes one element in each.
  GVector<ElementId> elements;
  GVector<uint8_t> directions;
  GVector<uint16_t> lengths;
  GVector<uint8_t> speeds;
  bool failed = false;

  void add(const ElementId& e, uint8_t direction, uint16_t length, uint8_t speed) {
    if (failed) return;
    // The first failed push ends the chain and may leave the lists unequal in length, so failed
    // must be checked before they are read.
    failed = elements.push_back(e.segment()) == kGrowthFailed || directions.push_back(direction) == kGrowthFailed ||
             lengths.push_back(length) == kGrowthFailed || speeds.push_back(speed) == kGrowthFailed;
  }
  bool reserve(uint32_t n) {
    return elements.reserve(n) != kGrowthFailed && directions.reserve(n) != kGrowthFailed &&
           lengths.reserve(n) != kGrowthFailed && speeds.reserve(n) != kGrowthFailed;
  }
};

// The low 16 bits hold the origin mark by which a walk knows it has reached the end of its chain.
uint32_t low_word(const ElementId& e) { return e.index_word & 0xFFFF; }

}  // namespace

// Returns the number of elements, or 0 without a found route or on failure. The forward part is
// gathered from its far end towards the start and emitted in reverse, while the backward part is
// already in travel order. The optional lists are appended to without being cleared first, so they
// must come in empty to line up with elements.
uint32_t GRouter::extract_path(GVector<ElementId>& elements, GVector<uint8_t>* directions, GVector<uint16_t>* lengths,
                               GVector<uint8_t>* speeds) {
  if (!(m_status & route_status::kFound)) return 0;
  elements.clear();
  // Memory running short empties the lists: never a shortened route.
  auto fail = [&]() -> uint32_t {
    elements.clear();
    if (directions) directions->clear();
    if (lengths) lengths->clear();
    if (speeds) speeds->clear();
    return 0;
  };
  if (elements.reserve(100) == kGrowthFailed) return fail();
  if (m_status & route_status::kSameElement) {
    if (elements.push_back(m_start_element.segment()) == kGrowthFailed) return fail();
    return 1;
  }
  RoutePart forward, backward;
  if (!forward.reserve(100) || !backward.reserve(100)) return fail();
  if (m_status & route_status::kJoined) {
    // Searches from the end, so the last occurrence of the join element counts. No match means the
    // stored route cannot be continued and the extraction fails.
    uint32_t at = m_previous_route.size();
    while (at > 0 && !same_segment(m_previous_route[at - 1].element, m_join)) --at;
    if (at == 0) return fail();
    // Adds the records after the join, last one first, because the forward part is reversed later.
    // With six records and the join at index 3, at is 4 and indices 5 and 4 are added.
    for (uint32_t i = m_previous_route.size(); i > at; --i) {
      const PreviousRouteRecord& r = m_previous_route[i - 1];
      forward.add(r.element, r.direction, r.value16, r.value8);
    }
  }
  // A chain longer than every vertex the search settled is broken.
  const uint64_t guard = uint64_t{m_settled_count} + 64;
  // One step along a chain. An entry in the side table takes precedence over the search's own
  // predecessor. While the result is still on e's segment it steps again, up to four times, so
  // that one segment is not listed twice in a row; an origin mark stops it at once.
  const auto next_of = [&](const ElementId& e, uint32_t direction) {
    const SimpleHashTable* side = direction ? m_backward_side : m_forward_side;
    const uint32_t origin = direction ? kTargetOrigin : kStartOrigin;
    ElementId p = e;
    for (uint32_t k = 0; k < 4; ++k) {
      const auto* entry = side ? static_cast<const bidirFromEntry*>(side->find({p.index_word, p.qnr})) : nullptr;
      const ElementId q = entry ? entry->predecessor : predecessor(p, direction);
      p = q;
      if (!same_segment(q, e) || low_word(q) == origin) break;
    }
    return p;
  };
  // The start element is travelled again at the end of a loop. Added before the forward chain, it
  // follows that chain once the part is reversed. Without a forward meeting there is no chain to
  // close, so it is left out.
  const bool loop_skipped = m_loop_flag && m_meeting_forward.is_none();
  if (m_loop_flag && !loop_skipped) {
    const auto [l, s] = settled_length_and_speed(m_start_element, 0);
    forward.add(m_start_element, static_cast<uint8_t>(1 - m_loop_order), l, s);
  }
  if (!m_meeting_forward.is_none()) {
    ElementId e = m_meeting_forward;
    for (uint64_t n = 0; low_word(e) != kStartOrigin; ++n) {
      // A none element, a virtual index or too many steps means the chain never properly reaches
      // its origin. The whole extraction fails then, so a partial route is not returned.
      if (e.is_none() || n > guard || QEntry::is_virtual_index(e.index_word)) return fail();
      const auto [l, s] = settled_length_and_speed(e, 0);
      // The forward half stores the inverse of the element's direction bit, the backward half the
      // bit itself.
      forward.add(e, e.direction() ? 0 : 1, l, s);
      // An entry counts only while the element's predecessor is still the
      // element its through path started from.
      const auto* tp =
          m_through_paths ? static_cast<const maneuverEntry*>(m_through_paths->find({e.index_word, e.qnr})) : nullptr;
      const auto* side = m_forward_side ? static_cast<const bidirFromEntry*>(
                                              m_forward_side->find({e.index_word, e.qnr}))
                                        : nullptr;
      // The direct predecessor, without the same-segment stepping of next_of, since it is compared
      // with the one recorded in the through path.
      const ElementId p = side ? side->predecessor : predecessor(e, 0);
      if (tp && tp->predecessor == p) {
        {
          // Walked from last to first, so the later reversal restores the stored order. The
          // element next to e carries the length and speed of the whole through path and the
          // others get length 0, which keeps the route's sum right: three vias with a length of
          // 120 give 0, 0 and 120 in travel order.
          for (uint32_t i = tp->vias.size(); i > 0; --i) {
            const ViaElement& via = tp->vias[i - 1];
            const bool next_to_e = i == tp->vias.size();
            forward.add({via.index_word, via.qnr}, via.end, next_to_e ? tp->length : 0,
                        next_to_e ? tp->speed : kViaSpeed);
          }
        }
      }
      e = next_of(e, 0);
    }
  }
  if (!m_meeting_backward.is_none()) {
    ElementId e = m_meeting_backward;
    for (uint64_t n = 0; low_word(e) != kTargetOrigin; ++n) {
      if (e.is_none() || n > guard || QEntry::is_virtual_index(e.index_word)) return fail();
      const auto [l, s] = settled_length_and_speed(e, 1);
      backward.add(e, static_cast<uint8_t>(e.direction()), l, s);
      e = next_of(e, 1);
    }
  }
  // Checked before any index is used, as a failed part may have lists of different lengths.
  if (forward.failed || backward.failed) return fail();
  const uint32_t total = forward.elements.size() + backward.elements.size();
  if (elements.reserve(total) == kGrowthFailed) return fail();
  const auto emit = [&](const RoutePart& part, uint32_t i) {
    bool ok = elements.push_back(part.elements[i]) != kGrowthFailed;
    if (directions) ok = ok && directions->push_back(part.directions[i]) != kGrowthFailed;
    if (lengths) ok = ok && lengths->push_back(part.lengths[i]) != kGrowthFailed;
    if (speeds) ok = ok && speeds->push_back(part.speeds[i]) != kGrowthFailed;
    return ok;
  };
  // Counts down from the size and uses i - 1, because an unsigned index cannot go below zero to
  // end the loop.
  for (uint32_t i = forward.elements.size(); i > 0; --i)
    if (!emit(forward, i - 1)) return fail();
  for (uint32_t i = 0; i < backward.elements.size(); ++i)
    if (!emit(backward, i)) return fail();
  // A first route is kept for later joins; a reroute leaves the stored one in place. The values
  // are gathered again here because the caller may have passed null for any of the optional lists.
  if (!m_reroute) {
    GVector<uint8_t> d;
    GVector<uint16_t> l;
    GVector<uint8_t> s;
    for (uint32_t i = forward.elements.size(); i > 0; --i) {
      if (d.push_back(forward.directions[i - 1]) == kGrowthFailed || l.push_back(forward.lengths[i - 1]) == kGrowthFailed ||
          s.push_back(forward.speeds[i - 1]) == kGrowthFailed)
        return fail();
    }
    for (uint32_t i = 0; i < backward.elements.size(); ++i) {
      if (d.push_back(backward.directions[i]) == kGrowthFailed || l.push_back(backward.lengths[i]) == kGrowthFailed ||
          s.push_back(backward.speeds[i]) == kGrowthFailed)
        return fail();
    }
    if (remember_route(elements, &d, &l, &s) != kOk) return fail();
  }
  return total;
}

// Replaces the stored route and resets the progress along it. A list that is null or shorter than
// elements yields 0 for the missing values, so every element still gets a record.
Status GRouter::remember_route(const GVector<ElementId>& elements, const GVector<uint8_t>* directions,
                               const GVector<uint16_t>* values16, const GVector<uint8_t>* values8) {
  m_previous_route.clear();
  m_progress = ElementId{0, 0};
  if (m_previous_route.reserve(elements.size()) == kGrowthFailed) return kOutOfMemory;
  for (uint32_t i = 0; i < elements.size(); ++i) {
    PreviousRouteRecord r;
    r.element = elements[i].segment();
    r.direction = directions && i < directions->size() ? (*directions)[i] : 0;
    r.value16 = values16 && i < values16->size() ? (*values16)[i] : 0;
    r.value8 = values8 && i < values8->size() ? (*values8)[i] : 0;
    if (m_previous_route.push_back(r) == kGrowthFailed) return kOutOfMemory;
  }
  return kOk;
}

}  // namespace zcore
