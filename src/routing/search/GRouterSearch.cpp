// The bounded steps of the route search: forward and backward expansions
// alternating until the searches touch, the settling of vertices into the
// graph store, deferred descents, delayed climbs and reopening.
#include <algorithm>

#include "common/geometry/Qnr.h"
#include "common/time/Clock.h"
#include "routing/costs/EdgeCost.h"
#include "routing/costs/RouterOptions.h"
#include "routing/router/GRouter.h"

namespace zcore {
namespace {

// A ring index runs from 0 to 100. An equal read and write index means the ring is empty.
constexpr uint32_t kRingSlots = 101;
// Delay of a climb, counted in calls to ring_step for its direction.
constexpr uint16_t kRingDelay = 100;
// A level-12 edge between roads of class 2 or above is skipped this far
// (metres) from both ends.
constexpr uint32_t kFarFromEnds = 400000;
// Compared with a vertex's estimates, so in the same unit as they are.
constexpr uint32_t kNearEnd = 5000;
// The search stops when it holds more candidates than this, so the sixteenth meeting triggers the
// choice of the cheapest.
constexpr uint32_t kMeetingChoice = 15;

uint32_t low_word(const ElementId& e) { return e.index_word & 0xFFFF; }
bool is_virtual(const ElementId& e) { return QEntry::is_virtual_index(e.index_word); }

// Keeps a real key in 0 to kEmptyKey - 1. ring_step pushes kEmptyKey as a placeholder and then
// lowers it, which works only because even a saturated key compares below the placeholder.
int32_t clamp_key(int64_t k) {
  if (k >= GPagedHeap::kEmptyKey) return GPagedHeap::kEmptyKey - 1;
  return k < 0 ? 0 : static_cast<int32_t>(k);
}

// Direction 0 is the forward search and 1 the backward one. The result is a reference, so callers
// also assign through it.
ElementId& predecessor_of(Vertex& v, uint32_t direction) {
  return direction ? v.backward_predecessor : v.forward_predecessor;
}

// The same element one level finer: bit 22 becomes bit 21, bit 21 goes.
ElementId finer(const ElementId& e) {
  ElementId f = e;
  if (e.index_word & kLevel12Bit) f.index_word = (e.index_word & ~kLevel12Bit) | kLevel13Bit;
  else f.index_word &= ~kLevel13Bit;
  return f;
}

bool coarse(const ElementId& e) { return (e.index_word & kGraphLevelMask) != 0; }

}  // namespace

// Returns 1 while another call has work to do and 0 once the search has ended or was not started;
// the reason for the end is in m_status. A call after the end changes nothing.
uint32_t GRouter::step(uint32_t budget) {
  using namespace route_status;
  if (!(m_status & kStarted)) return 0;
  if (m_status & (kFound | kExhausted | kSearchLimit)) return 0;
  if (m_settled_count >= kSettleLimit) {
    m_status |= kSearchLimit;
    return 0;
  }
  if (budget == 0) budget = 1;
  const uint64_t t0 = Clock::current().ticks_ms();
  bool left[2] = {false, false};
  while (budget > 0) {
    // The limit is checked before each pair, so the route never depends on
    // the budget; the next step reports it.
    if (m_settled_count >= kSettleLimit) break;
    // A direction is expanded only while the other one has no contacts. The first search to touch
    // the other's settled elements therefore carries on alone, over costs and links that the
    // halted side no longer extends.
    if (m_contacts[1].empty()) {
      // A false result means expand has already set kFound or kSearchLimit, so only the elapsed
      // time remains to be added.
      if (!expand(0, budget)) {
        m_elapsed_ms += static_cast<uint32_t>(Clock::current().ticks_ms() - t0);
        return 0;
      }
      left[0] = work_left(0);
    }
    if (m_open[1] && m_contacts[0].empty()) {
      if (!expand(1, budget)) {
        m_elapsed_ms += static_cast<uint32_t>(Clock::current().ticks_ms() - t0);
        return 0;
      }
      left[1] = work_left(1);
    }
    if (!left[0] && !left[1]) break;
  }
  // With neither direction holding work the search is over without a route having been accepted by
  // expand.
  if (!left[0] && !left[1]) m_status |= kExhausted;
  m_elapsed_ms += static_cast<uint32_t>(Clock::current().ticks_ms() - t0);
  return left[0] || left[1] ? 1 : 0;
}

// Work a direction still holds: its open heap, its deferred descents and
// the climbs waiting in its delay ring (a search whose open heap ran empty
// must still take those).
bool GRouter::work_left(uint32_t direction) const {
  const GPagedHeap* open = m_open[direction];
  const GPagedHeap* deferred = m_deferred[direction];
  return (open && !open->empty()) || (deferred && !deferred->empty()) ||
         m_ring_read[direction] != m_ring_write[direction];
}

// The estimated remaining cost, added to the cost so far to form a heap key. The product is taken
// in 64 bits and capped so that the result fits a signed key: weight 12 and estimate 5000 give
// 6000. Since expand and settle recover the cost as key minus this value, a vertex's weight and
// estimate must not change while it is in the heap.
uint32_t GRouter::h_of(const Vertex& v, uint32_t direction) const {
  const uint64_t e = direction ? v.estimate_to_start : v.estimate_to_target;
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{v.weight} * e / 10, 0x3FFFFFFF));
}

// Takes a vertex out of the visited table and gives it back to the store. The four origin and end
// vertices are held by member pointers and used throughout the search, so they are left alone. The
// table entry goes only if it is this very vertex; another one under the same key stays.
void GRouter::drop(Vertex* v, uint32_t direction) {
  if (v == m_start_origin || v == m_target_origin || v == m_start_end || v == m_target_end) return;
  if (m_visited[direction] && m_visited[direction]->find({v->key_lo, v->key_hi}) == v)
    m_visited[direction]->remove({v->key_lo, v->key_hi});
  m_store.release_vertex(v);
}

// Takes the cheapest waiting vertex of one direction, tests whether it ends the search, relaxes
// its edges and settles it. Returns false only when the whole search is to stop, with the status
// already set; a vertex that is merely rejected gives true.
bool GRouter::expand(uint32_t direction, uint32_t& budget) {
  using namespace route_status;
  GPagedHeap* open = m_open[direction];
  GPagedHeap* deferred = m_deferred[direction];
  if (!open) return true;
  if (open->empty() && (!deferred || deferred->empty())) {
    // Climbs still waiting are taken when nothing else is left.
    if (m_ring_read[direction] != m_ring_write[direction]) ring_step(direction);
    return true;
  }
  if (m_store.is_full()) {
    m_status |= kSearchLimit;
    return false;
  }
  Vertex* v = nullptr;
  int32_t key = 0;
  // On equal keys the open heap goes first. deferred_descent puts what it finds into the open heap
  // and returns null, so this round ends there and a later one pops those vertices.
  if (deferred && deferred->min_key() < open->min_key()) {
    v = deferred_descent(direction, key);
    if (!v) return true;
  } else {
    PQData* handle = nullptr;
    key = open->pop(&handle);
    v = static_cast<Vertex*>(handle);
    if (!v) return true;
  }
  if (!build_connections(v, direction)) {
    drop(v, direction);
    return true;
  }
  const ElementId ve = v->element();
  const uint32_t hv = h_of(*v, direction);
  // The key is cost so far plus estimate, so a key of 1500 with an estimate of 1200 means 300 was
  // spent to get here. Stored costs are compressed, hence gc is what gets compared with
  // stored_cost below.
  const int32_t g = key - static_cast<int32_t>(hv);
  const uint32_t gc = compress_cost(static_cast<uint32_t>(std::max(g, 0)), m_time_mode != 0);
  using namespace router_option;
  if (m_options & kLevelFilter) {
    if (((ve.index_word & kLevel13Bit) && !(m_options & kAllowLevel13)) ||
        ((ve.index_word & kLevel12Bit) && !(m_options & kAllowLevel12))) {
      drop(v, direction);
      return true;
    }
  }
  // The start and target elements pass even when closed, because settle keeps separate results for
  // them by travel and search direction.
  const bool end_element = at_start_or_target(ve);
  if (!end_element && is_closed(ve, direction)) {
    drop(v, direction);
    return true;
  }
  // A coarse element is pointless when its finer twin was already settled more cheaply in this
  // direction. One whose predecessor is the same segment is exempt from this test.
  if (coarse(ve) && !same_segment(predecessor_of(*v, direction), ve)) {
    const ElementId f = finer(ve);
    if (is_closed(f, direction) && stored_cost(f, direction) < gc) {
      drop(v, direction);
      return true;
    }
  }
  const uint32_t other = 1 - direction;
  // A meeting takes two steps. If the other search settled B from C, reaching B here records C as
  // a contact. When this search then reaches C, C is found in the list and the overlap becomes a
  // candidate, provided the link test below holds.
  if (!is_virtual(ve) && is_closed(ve, other)) {
    ElementId w = predecessor(ve, other);
    if (coarse(ve) && !coarse(w)) w = predecessor(w, other);
    // Elements settled as the inside of a through path carry the via marker instead of a
    // predecessor, so they give no contact.
    if (low_word(w) != kViaMarker) {
      m_contacts[direction].push_back(w);
      bool listed = false;
      // The bound leaves out the contact just pushed, so V is compared with earlier contacts only.
      for (uint32_t i = 0; i + 1 < m_contacts[direction].size() && !listed; ++i)
        listed = same_segment(m_contacts[direction][i], ve);
      // The two searches give an element opposite direction bits for one
      // way of driving it; a meeting counts only where V's own edges lead
      // onto W the way the other search travelled it.
      bool linked = false;
      for (const VertexEdge* c = v->first_edge; c && listed && !linked; c = c->next)
        linked = (c->kind == VertexEdge::kJunctionLink || c->kind == VertexEdge::kThroughPath) &&
                 same_segment(c->to, w) && c->to.direction() != w.direction();
      if (listed && linked) {
        MeetingCandidate c;
        c.forward = direction ? w : ve;
        c.backward = direction ? ve : w;
        const uint32_t wl = low_word(w);
        // Both parts are compressed costs. An origin marker adds nothing: with gc 300 the
        // candidate costs 300, while an ordinary W stored at 450 makes it 750.
        c.cost = gc + (wl == kStartOrigin || wl == kTargetOrigin ? 0 : stored_cost(w, other));
        m_candidates.push_back(c);
        // The first meeting need not be the cheapest, so candidates are gathered first. On equal
        // cost the earliest one wins.
        if (m_candidates.size() > kMeetingChoice) {
          uint32_t best = 0;
          for (uint32_t i = 1; i < m_candidates.size(); ++i)
            if (m_candidates[i].cost < m_candidates[best].cost) best = i;
          m_meeting_forward = m_candidates[best].forward;
          m_meeting_backward = m_candidates[best].backward;
          settle(v, key, direction);
          m_status |= kFound;
          return false;
        }
      }
    }
  }
  const uint32_t low = low_word(ve);
  // The forward search reached the target by itself. The element before the end marker becomes the
  // meeting, and it is handed to m_join on a reroute or else to the target origin. With the loop
  // flag set this is no end, as a loop closes in the edge loop below.
  if (direction == 0 && low == kTargetEnd && !m_loop_flag) {
    const ElementId p = v->forward_predecessor;
    m_meeting_forward = p;
    if (m_reroute) m_join = p;
    else if (m_target_origin) m_target_origin->forward_predecessor = p;
    if (!m_progress.is_none()) m_progress = p;
    settle(v, key, direction);
    m_status |= kFound;
    return false;
  }
  if (direction == 1 && low == kStartEnd) {
    m_meeting_backward = v->backward_predecessor;
    if (m_start_origin) m_start_origin->backward_predecessor = m_meeting_backward;
    settle(v, key, direction);
    m_status |= kFound;
    return false;
  }
  // An end marker that did not finish the search has nothing to expand and is not settled.
  if (low == kStartEnd || low == kTargetEnd) return true;
  // A reroute may stop early by joining the previous route. The element must be coarse, nearer the
  // target than m_straight_m and outside the start and target quads.
  if (direction == 0 && m_reroute && m_previous_table && coarse(ve) && v->estimate_to_target < m_straight_m &&
      ve.qnr != m_start_quad && ve.qnr != m_target_quad) {
    uint32_t col = 0, row = 0;
    qnr_split(ve.qnr, col, row);
    const uint32_t dc = col > m_start_col ? col - m_start_col : m_start_col - col;
    const uint32_t dr = row > m_start_row ? row - m_start_row : m_start_row - row;
    // One axis at m_join_radius or more is enough. With radius 3 and a start at column 10, row 20,
    // an element at column 12, row 21 is too near, while column 13 qualifies.
    if (dc >= m_join_radius || dr >= m_join_radius) {
      const ElementId s = ve.segment();
      auto* on_route = static_cast<Vertex*>(m_previous_table->find({s.index_word, s.qnr}));
      // Being on the old route is not enough: both routes must also enter the element from the
      // same predecessor in the same direction.
      if (on_route && same_segment(on_route->forward_predecessor, v->forward_predecessor) &&
          on_route->forward_predecessor.direction() == v->forward_predecessor.direction()) {
        m_join = m_meeting_forward = ve;
        settle(v, key, direction);
        m_status |= kFound | kJoined;
        return false;
      }
    }
  }
  const VertexSpeedFactors speeds = speed_factors(*v);
  const bool is_start_element = same_segment(ve, m_start_element);
  for (VertexEdge* c = v->first_edge; c; c = c->next) {
    // Cleared by the first forward junction link without flag 0x0008 that leaves a vertex other
    // than the start origin. This happens before the filter, so that edge and those after it are
    // judged with the flag off.
    if (direction == 0 && m_start_leaving && v != m_start_origin && c->kind == VertexEdge::kJunctionLink &&
        !(c->flags & 0x0008))
      m_start_leaving = 0;
    const uint32_t package = c->to.package();
    if (edge_filter(m_options, m_start_leaving != 0, m_profile, c->flags, package) != EdgeFilter::kNone) continue;
    EdgeCostInput in;
    in.length = c->cost;
    in.road_class = c->road_class;
    in.flags = c->flags;
    in.package = package;
    const uint32_t cost = edge_cost(m_options, m_time_mode != 0, m_profile, in, speeds);
    // An edge onto the snapping path is compared without level bits. It is skipped from any
    // element but the start; from the start element, its end becomes the new target element.
    if (direction == 0 && !m_snapping_path.empty()) {
      bool on_path = false;
      for (uint32_t i = 0; i < m_snapping_path.size() && !on_path; ++i)
        on_path = (m_snapping_path[i].index_word & ~kGraphLevelMask) == (c->to.index_word & ~kGraphLevelMask) &&
                  m_snapping_path[i].qnr == c->to.qnr;
      if (on_path) {
        if (!is_start_element) continue;
        m_target_element = c->to.segment();
      }
    }
    // Edges from the start origin or from the start element itself do not count, or the loop would
    // close as soon as it began.
    if (m_loop_flag && same_segment(c->to, m_start_element) &&
        !(ve.qnr == m_start_element.qnr &&
          (low == kStartOrigin || (ve.index_word & kSegmentMask) == m_start_element.index_word))) {
      // Back onto the one-way start element from behind: the loop closes.
      Vertex* u = open_vertex(m_start_element, direction);
      if (u) predecessor_of(*u, direction) = ve;
      if (m_target_origin) m_target_origin->forward_predecessor = ve;
      m_meeting_forward = ve;
      if (!m_progress.is_none()) m_progress = ve;
      settle(v, key, direction);
      m_status |= kFound;
      return false;
    }
    if ((ve.index_word & kLevel12Bit) && (c->to.index_word & kLevel12Bit) && !(c->flags & 0x8000) &&
        c->road_class >= 2) {
      const QDist* d = find_quad_dist(QEntryStorage::routing_qnr(ve));
      if (d && d->estimate_to_start > kFarFromEnds && d->estimate_to_target > kFarFromEnds) continue;
    }
    // A settled element is not queued again; a cheaper way to it can only rewrite its stored cost
    // and link. Descents are left out of that.
    if (is_closed(c->to, direction)) {
      if (c->kind != VertexEdge::kDescend) reopen(*v, *c, cost, g, direction);
      continue;
    }
    Vertex* u = open_vertex(c->to, direction);
    if (!u || u == v) continue;
    // Not in the heap means open_vertex gave a vertex without a key. The estimate may be changed
    // only in this state, because a later pop subtracts the same estimate from the key.
    const bool fresh = !u->in_heap();
    if (fresh && c->kind == VertexEdge::kJunctionLink && (c->flags & 0x0008)) {
      uint32_t& e = direction ? u->estimate_to_start : u->estimate_to_target;
      // A zero estimate leaves u keyed by its cost alone, which brings it forward in the heap.
      if ((package == 53 && c->to.qnr == ve.qnr) || ((m_options & kAvoidHighways) && m_start_leaving)) e = 0;
    }
    // For these options the estimate is dropped near the search's own origin, which for the
    // backward search is the target. Pedestrian routes drop it at any distance, so they expand
    // purely by cost.
    if (fresh && (c->kind == VertexEdge::kJunctionLink || c->kind == VertexEdge::kThroughPath) &&
        (m_options & (kShortest | kPedestrian))) {
      if (direction == 1 && (u->estimate_to_target < kNearEnd || (m_options & kPedestrian)))
        u->estimate_to_start = 0;
      if (direction == 0 && (u->estimate_to_start < kNearEnd || (m_options & kPedestrian)))
        u->estimate_to_target = 0;
    }
    const uint32_t hu = h_of(*u, direction);
    const int32_t relaxed = clamp_key(int64_t{g} + cost + hu);
    // The deferred heap stores V, not u, because deferred_descent rebuilds V's connections to find
    // the finer elements. The key leaves out the edge cost. The vertex u served only for its
    // estimate and is dropped.
    if (fresh && c->kind == VertexEdge::kDescend) {
      m_deferred[direction]->push(clamp_key(int64_t{g} + hu), ve.index_word, ve.qnr);
      drop(u, direction);
      continue;
    }
    // A climb also waits without its edge cost, but it is kept by element and predecessor, and
    // ring_step creates its vertex again when the delay is over.
    if (fresh && c->kind == VertexEdge::kClimb) {
      ring_insert(direction, u->element(), clamp_key(int64_t{g} + hu), ve);
      drop(u, direction);
      continue;
    }
    GPagedHeap* heap = m_open[direction];
    // A fresh vertex goes in with its key at once, placed exactly as an empty
    // key lowered to it would be (the two differ only at the open heap's
    // capacity of 2^31 entries, far beyond what a search can hold).
    if (fresh) {
      if (heap->push(relaxed, u) == GPagedHeap::kPushFailed) {
        drop(u, direction);
        continue;
      }
    } else if (relaxed < heap->key_of(u)) {
      // Only a strictly lower key replaces the old one, so on a tie the earlier predecessor stays.
      heap->decrease_key(relaxed, u);
    } else {
      continue;
    }
    // Set only after the heap accepted the new key, so key and predecessor describe the same way
    // of reaching u.
    predecessor_of(*u, direction) = ve;
    if (direction == 0) note_through_path(*c, *v);
  }
  // Must follow the edge loop: settle may release V, and its edges with it.
  settle(v, key, direction);
  --budget;
  ring_step(direction);
  return true;
}

// The through-path table follows the edge that last improved an element.
void GRouter::note_through_path(const VertexEdge& c, const Vertex& v) {
  if (!m_through_paths || (c.kind != VertexEdge::kThroughPath && m_through_paths->size() == 0)) return;
  const SimpleHashTable::Key k{c.to.index_word, c.to.qnr};
  auto* entry = static_cast<maneuverEntry*>(m_through_paths->find(k));
  // The element is now reached better by an ordinary edge, so the recorded path no longer leads to
  // it. The table hands the removed entry back and it is deleted here.
  if (c.kind != VertexEdge::kThroughPath) {
    if (entry) delete m_through_paths->remove(k);
    return;
  }
  if (!entry) {
    entry = new (std::nothrow) maneuverEntry(c.to);
    if (!entry) return;
    m_through_paths->insert(entry);
  }
  // settle_vias compares this with V's final predecessor before it uses the entry.
  entry->predecessor = v.element();
  entry->vias = c.vias;
  entry->length = c.path_length;
  entry->speed = v.speed;
}

// Makes a popped vertex final: cost, predecessor and closed mark go to the store and the vertex is
// dropped. A virtual element only counts towards the limit and updates the last cost; it is
// neither stored nor dropped here.
void GRouter::settle(Vertex* v, int32_t key, uint32_t direction) {
  ++m_settled_count;
  const ElementId ve = v->element();
  const int32_t g = std::max(key - static_cast<int32_t>(h_of(*v, direction)), 0);
  m_last_settled_cost = static_cast<uint32_t>(g);
  if (is_virtual(ve)) return;
  const uint32_t gc = compress_cost(static_cast<uint32_t>(g), m_time_mode != 0);
  const ElementId pred = predecessor_of(*v, direction);
  // One slot for each pair of travel and search direction: travel direction 1 in the backward
  // search gives slot 3.
  const uint32_t slot = ve.direction() + 2 * direction;
  if (at_start_or_target(ve)) {
    const uint32_t which = same_segment(ve, m_start_element) ? 0 : 1;
    m_slot_length[which][slot] = v->length;
    m_slot_speed[which][slot] = v->speed;
  }
  // Not exclusive with the next test. If start and target share a segment, both sets of slots are
  // filled, while length and speed go to the start's row alone.
  if (same_segment(ve, m_start_element)) {
    m_start_slot_predecessor[slot] = pred;
    m_start_slot_cost[slot] = gc;
    m_start_slot_bits |= static_cast<uint8_t>(1u << slot);
  }
  if (same_segment(ve, m_target_element)) {
    m_target_slot_predecessor[slot] = pred;
    m_target_slot_cost[slot] = gc;
    m_target_slot_bits |= static_cast<uint8_t>(1u << slot);
  }
  settle_vias(*v, direction);
  store_cost(ve, gc, direction);
  const bool touching = !m_contacts[0].empty() || !m_contacts[1].empty();
  if (touching && is_closed(ve, 1 - direction)) {
    // The other search has already linked this element, and the route still needs that link. The
    // predecessor found now goes into a side table of the search that made contact, leaving the
    // main entry as it is.
    SimpleHashTable*& side = !m_contacts[0].empty() ? m_forward_side : m_backward_side;
    if (bidirFromEntry* entry = from_entry(side, ve)) entry->predecessor = pred;
    drop(v, direction);
    return;
  }
  if (m_walk_states) {
    if (set_predecessor(ve, pred, false, v->length, v->speed))
      walk_state(ve, false)->closed |= static_cast<uint8_t>(1u << direction);
  } else if (QEntry* q = m_store.find(ve)) {
    q->set_link(ve, pred, false, v->length, v->speed);
    // The settled-direction bit holds the search direction.
    q->mark_settled({(ve.index_word & ~kDirectionBit) | (direction ? kDirectionBit : 0), ve.qnr});
  }
  drop(v, direction);
}

// The inner elements of the through path that reached V were driven with
// it: each not yet settled is settled at cost 0 behind the via marker, so
// no search enters it on its own.
void GRouter::settle_vias(const Vertex& v, uint32_t direction) {
  if (!m_through_paths || m_through_paths->size() == 0 || m_walk_states) return;
  const ElementId ve = v.element();
  const auto* tp = static_cast<const maneuverEntry*>(m_through_paths->find({ve.index_word, ve.qnr}));
  // The entry may describe a path that did not win. Its vias are settled only if V's predecessor
  // is the one the path started from.
  if (!tp || tp->predecessor != (direction ? v.backward_predecessor : v.forward_predecessor)) return;
  const ElementId marker{kViaMarker | (ve.index_word & kGraphLevelMask), ve.qnr};
  for (uint32_t i = 0; i < tp->vias.size(); ++i) {
    const ViaElement& via = tp->vias[i];
    const ElementId x{(via.index_word & kSegmentMask) | (ve.index_word & kGraphLevelMask), via.qnr};
    QEntry* q = m_store.find(x);
    // Elements that are unknown, invalid or already settled keep their state, and the start and
    // target stay open to the search.
    if (!q || !q->is_valid(x) || q->is_settled(x) || at_start_or_target(x)) continue;
    // The marker is no element, so the link lives beside the QEntry.
    bidirFromEntry* link = from_entry(m_via_links, x);
    if (!link) return;
    link->predecessor = marker;
    // With a stored cost of 0, reopen finds no cheaper way and leaves the element alone.
    store_cost(x, 0, direction);
    q->mark_settled({x.index_word | (direction ? kDirectionBit : 0), x.qnr});
  }
}

// Pops one deferred element and opens the finer elements below it. The temporary vertex exists
// only to list its edges and is released on each path. The result is null in every case, so the
// finds are reached through the open heap.
Vertex* GRouter::deferred_descent(uint32_t direction, int32_t& key) {
  GPagedHeap::Value value;
  key = m_deferred[direction]->pop(&value);
  const ElementId e{value.first, value.second};
  Vertex* temp = m_store.new_vertex(e);
  if (!temp) return nullptr;
  if (!build_connections(temp, direction)) {
    m_store.release_vertex(temp);
    return nullptr;
  }
  // Every finer element newly reached goes into the open heap with the
  // descent's key (the last one alone would leave the others unexpanded).
  for (VertexEdge* c = temp->first_edge; c; c = c->next) {
    if (c->kind != VertexEdge::kDescend || is_closed(c->to, direction)) continue;
    // A vertex already open is only lowered, and its predecessor changes only with its key.
    Vertex* u = m_visited[direction] ? static_cast<Vertex*>(m_visited[direction]->find({c->to.index_word, c->to.qnr}))
                                     : nullptr;
    if (u) {
      if (key < m_open[direction]->key_of(u)) {
        m_open[direction]->decrease_key(key, u);
        predecessor_of(*u, direction) = e;
      }
      continue;
    }
    u = open_vertex(c->to, direction);
    if (!u) continue;
    predecessor_of(*u, direction) = e;
    if (m_open[direction]->push(key, u) == GPagedHeap::kPushFailed) drop(u, direction);
  }
  m_store.release_vertex(temp);
  return nullptr;
}

// Gives a settled element a cheaper cost and a new predecessor without queuing it again, so costs
// already stored beyond it are not recomputed here.
void GRouter::reopen(const Vertex& v, const VertexEdge& c, uint32_t cost, int32_t g, uint32_t direction) {
  const ElementId x = c.to;
  if (!m_walk_states && !m_store.find(x)) return;
  const uint32_t cx = compress_cost(static_cast<uint32_t>(std::min<int64_t>(int64_t{g} + cost, 0x7FFFFFFF)),
                                    m_time_mode != 0);
  // The comparison is between compressed values, so a gain too small to survive compression
  // changes nothing.
  if (cx >= stored_cost(x, direction)) return;
  const ElementId p = predecessor(x, direction);
  // An element without a real predecessor, such as one entered from an origin, keeps its link.
  if (p.is_none() || is_virtual(p)) return;
  Vertex* temp = m_store.new_vertex(p);
  if (!temp) return;
  bool rewritten = false;
  if (build_connections(temp, direction)) {
    // The link is rewritten only if the old predecessor really has an edge to x, and the cost is
    // stored only after relink succeeded, so the two stay in step.
    for (VertexEdge* e = temp->first_edge; e && !rewritten; e = e->next)
      if (e->to == x && relink(x, v.element(), direction)) {
        store_cost(x, cx, direction);
        rewritten = true;
      }
  }
  m_store.release_vertex(temp);
  if (rewritten && direction == 0) note_through_path(c, v);
}

// Delays are relative to the entry before, so ring_step has to count down only the front one. A
// first climb waits 100 steps. A second one added 30 steps later finds the countdown at 70 and
// stores 30, so it too is due 100 steps after its own insertion.
void GRouter::ring_insert(uint32_t direction, const ElementId& element, int32_t key, const ElementId& predecessor) {
  int16_t& write = m_ring_write[direction];
  DelaySlot& slot = m_ring[direction][write];
  slot.element = element;
  slot.key = static_cast<uint32_t>(key);
  // Climbs added in the same round get delay 0 and leave one per step, by which time the countdown
  // may have fallen to -1. Without the clamp the next delay would be 101.
  const int16_t countdown = std::max<int16_t>(m_ring_countdown[direction], 0);
  slot.delay = static_cast<uint16_t>(kRingDelay - countdown);
  slot.predecessor = predecessor;
  write = static_cast<int16_t>((write + 1) % kRingSlots);
  m_ring_countdown[direction] = kRingDelay;
}

// Advances the ring by one step, taking at most one climb out of it.
void GRouter::ring_step(uint32_t direction) {
  int16_t& read = m_ring_read[direction];
  if (read == m_ring_write[direction]) return;
  DelaySlot& slot = m_ring[direction][read];
  // With nothing else to expand there is no reason to wait, so the front climb is taken now.
  if (m_open[direction]->empty()) slot.delay = 1;
  if (slot.delay > 1) {
    --slot.delay;
  } else {
    // The element may have been settled while it waited; the climb is then discarded.
    if (!is_closed(slot.element, direction)) {
      if (Vertex* u = open_vertex(slot.element, direction)) {
        bool ok = true;
        // A new vertex enters with the placeholder key, so new and already open vertices share the
        // lowering below. A vertex already open at an equal or lower key keeps its predecessor.
        if (!u->in_heap()) ok = m_open[direction]->push(GPagedHeap::kEmptyKey, u) != GPagedHeap::kPushFailed;
        if (!ok) {
          drop(u, direction);
        } else if (static_cast<int32_t>(slot.key) < m_open[direction]->key_of(u)) {
          m_open[direction]->decrease_key(static_cast<int32_t>(slot.key), u);
          predecessor_of(*u, direction) = slot.predecessor;
        }
      }
    }
    slot = DelaySlot{};
    read = static_cast<int16_t>((read + 1) % kRingSlots);
  }
  // Runs in step with the front delay, since the next insertion derives its own delay from it. It
  // stops at -1.
  if (m_ring_countdown[direction] >= 0) --m_ring_countdown[direction];
}

}  // namespace zcore
