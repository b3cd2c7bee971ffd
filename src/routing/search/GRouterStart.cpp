// The start of a route search: placement, the reroute's join radius, the
// corridor, the four virtual vertices with the start origin's edges, the
// endpoint quads' link data, the heaps and the previous-route table.
#include <new>

#include "common/geometry/Qnr.h"
#include "mapdata/store/GMapDataManager.h"
#include "routing/costs/RouterOptions.h"
#include "routing/router/GRouter.h"

namespace zcore {
namespace {

constexpr uint32_t kTableBuckets = 1024;
constexpr uint32_t kOpenCapacity = 0x7FFFFFFF;
constexpr uint32_t kDeferredCapacity = 4096;

// Unsigned operands: a plain a - b would wrap to a huge distance when b is the larger.
uint32_t abs_diff(uint32_t a, uint32_t b) { return a > b ? a - b : b - a; }

}  // namespace

// Releases the previous search, prepares the request, then sets penalties and vias before anything
// is placed. Null penalties or vias are passed on as empty lists. The first status other than kOk
// is returned at once, and start_search is not reached.
Status GRouter::start(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target, uint16_t options,
                      bool reroute, const ElementId* start_element, const ElementId* target_element,
                      uint32_t start_parameter, const GVector<ElementId>* penalties,
                      const GVector<PackedGeoCoordinate>* vias, const ElementId* progress,
                      const GDateTime* departure) {
  release_search();
  // A store parked by any router's search goes before the next one starts.
  QEntryStorage::destroy_parked();
  Status s = prepare(start, target, options);
  if (s != kOk) return s;
  s = set_penalties(penalties ? *penalties : GVector<ElementId>());
  if (s == kOk) s = set_vias(vias ? *vias : GVector<PackedGeoCoordinate>());
  if (s != kOk) return s;
  // The argument only fills a gap: a progress element already set by this point is kept.
  if (progress && m_progress.is_none()) m_progress = *progress;
  return start_search(reroute, start_element, target_element, start_parameter, departure);
}

Status GRouter::start_search(bool reroute, const ElementId* start_element, const ElementId* target_element,
                             uint32_t start_parameter, const GDateTime* departure) {
  Status s = place_endpoints(start_element, target_element, start_parameter, reroute);
  if (s != kOk) return s;
  // This kOk comes before any vertex or heap is made and before kStarted is set, so callers need
  // the status flags as well as the return value.
  if (m_status & route_status::kSameElement) return kOk;

  if (m_reroute) {
    // Radius 2 when the whole 5 x 5 block around the start quad is local.
    m_join_radius = 2;
    // The radius is tested again here because the break below leaves only the inner loop.
    for (int dy = -2; dy <= 2 && m_join_radius == 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        // A negative offset becomes a large unsigned value and the sum wraps back: column 100 with
        // dx -2 gives 98.
        const uint32_t q = qnr_make(m_start_col + static_cast<uint32_t>(dx), m_start_row + static_cast<uint32_t>(dy), 14);
        if (!m_manager || !m_manager->is_qnode_local(q)) {
          m_join_radius = 1;
          break;
        }
      }
    // A local target within the join radius turns the reroute into a full search to the target.
    // With radius 2 and the start at column 100 in the same row, a target at column 102 does so,
    // while one at 103 stays a reroute. Every later test of m_reroute sees the new value, so this
    // must come first.
    if (abs_diff(m_target_col, m_start_col) <= m_join_radius && abs_diff(m_target_row, m_start_row) <= m_join_radius &&
        m_manager && m_manager->is_qnode_local(m_target_quad))
      m_reroute = 0;
  }
  m_corridor_mode = 0;
  using namespace router_option;
  if (!m_reroute && (m_options & kCorridor) && !(m_options & (kPedestrian | kAvoidHighways)))
    setup_corridor(start_parameter);

  if (m_pedestrian) {
    m_walk_states = new (std::nothrow) SimpleHashTable(SimpleHashTable::Buckets::kMixed);
    if (!m_walk_states) return kOutOfMemory;
    m_walk_states->init(kTableBuckets);
    m_walk_states->set_owns_entries(true);
  }
  m_settled_count = 0;
  m_elapsed_ms = 0;
  QEntry* start_q = m_store.get({0, m_start_quad}, m_manager);
  // Null is normal here for a reroute, which has no target quad or target vertices; the checks
  // below count it as a failure only in a full search.
  QEntry* target_q = m_reroute ? nullptr : m_store.get({0, m_target_quad}, m_manager);
  if (!start_q) {
    m_status |= route_status::kStartNotPlaced;
    return kRouteNotLocal;
  }
  if (!m_reroute && !target_q) {
    m_status |= route_status::kTargetNotPlaced;
    return kRouteNotLocal;
  }

  m_start_origin = m_store.new_vertex({kStartOrigin, m_start_quad});
  m_start_end = m_store.new_vertex({kStartEnd, m_start_quad});
  if (!m_reroute) {
    m_target_origin = m_store.new_vertex({kTargetOrigin, m_target_quad});
    m_target_end = m_store.new_vertex({kTargetEnd, m_target_quad});
  }
  if (!m_start_origin || !m_start_end || (!m_reroute && (!m_target_origin || !m_target_end))) return kOutOfMemory;
  for (Vertex* v : {m_start_origin, m_start_end}) {
    v->estimate_to_target = 0;
    v->speed = 1;
  }
  for (Vertex* v : {m_target_origin, m_target_end}) {
    if (!v) continue;
    v->estimate_to_start = 0;
    v->speed = 1;
  }
  set_partial_lengths();

  ElementId first[2];
  // The call must give at most two elements, the size of first.
  const uint32_t n = start_origin_elements(first);
  // tail points at the link to fill next, so the edges keep the order of first and the first one
  // needs no special case.
  VertexEdge** tail = &m_start_origin->first_edge;
  for (uint32_t i = 0; i < n; ++i) {
    VertexEdge* e = m_store.new_edge(first[i]);
    if (!e) return kOutOfMemory;
    *tail = e;
    tail = &e->next;
  }

  // load is also false for a quad with too many elements or when memory is short, so those cases
  // too end as kRouteNotLocal.
  if (!start_q->load(m_manager, QEntryStorage::link_package(14))) {
    m_status |= route_status::kStartNotPlaced;
    return kRouteNotLocal;
  }
  if (target_q && !target_q->load(m_manager, QEntryStorage::link_package(14))) {
    m_status |= route_status::kTargetNotPlaced;
    return kRouteNotLocal;
  }

  // Without a second visited table the search runs forward only, even when the bidirectional
  // option is set. The target origin then goes into the forward table instead of its own.
  const bool backward = (m_options & kBidirectional) && !m_reroute && m_visited[1];
  m_visited[0]->insert(m_start_origin);
  if (!m_reroute) (backward ? m_visited[1] : m_visited[0])->insert(m_target_origin);

  m_open[0] = new (std::nothrow) GPagedHeap(GPagedHeap::kHandleMode, kOpenCapacity);
  m_deferred[0] = new (std::nothrow) GPagedHeap(GPagedHeap::kValueMode, kDeferredCapacity);
  // The push is reached only when both heaps exist, and it makes the start origin the first vertex
  // to expand, at key 0.
  if (!m_open[0] || !m_deferred[0] || m_open[0]->push(0, m_start_origin) == GPagedHeap::kPushFailed)
    return kOutOfMemory;
  if (backward) {
    m_open[1] = new (std::nothrow) GPagedHeap(GPagedHeap::kHandleMode, kOpenCapacity);
    m_deferred[1] = new (std::nothrow) GPagedHeap(GPagedHeap::kValueMode, kDeferredCapacity);
    if (!m_open[1] || !m_deferred[1] || m_open[1]->push(0, m_target_origin) == GPagedHeap::kPushFailed)
      return kOutOfMemory;
    tail = &m_target_origin->first_edge;
    // One edge per travel direction of the target element: bit 0 leaves the index word as it is,
    // bit 1 adds kDirectionBit. The two differ only if m_target_element comes with that bit clear.
    for (uint32_t bit = 0; bit < 2; ++bit) {
      VertexEdge* e = m_store.new_edge({m_target_element.index_word | bit * kDirectionBit, m_target_element.qnr});
      if (!e) return kOutOfMemory;
      *tail = e;
      tail = &e->next;
    }
  }

  if (m_reroute) {
    s = build_previous_table();
    if (s != kOk) return s;
  }
  if (m_options & kSpeedPatterns) set_departure(departure);

  for (uint32_t d = 0; d < 2; ++d) {
    m_ring_read[d] = m_ring_write[d] = m_ring_countdown[d] = 0;
    for (DelaySlot& slot : m_ring[d]) slot = DelaySlot{};
    m_contacts[d].clear();
  }
  m_meeting_forward = m_meeting_backward = m_join = ElementId{0, 0};
  // Assigned rather than or-ed, so flags left by the earlier steps are dropped. It stands after
  // every failure return, so a start that failed never gets kStarted here.
  m_status = route_status::kStarted;
  m_start_leaving = 1;
  return kOk;
}

// Maps each segment of the remaining previous route to a vertex that knows the element before it.
// The vertices come from m_store, hence a table that does not own its entries.
Status GRouter::build_previous_table() {
  m_previous_table = new (std::nothrow) SimpleHashTable(SimpleHashTable::Buckets::kMixed);
  if (!m_previous_table) return kOutOfMemory;
  m_previous_table->init(kTableBuckets);
  m_previous_table->set_owns_entries(false);
  // The route is joined only after the last element the vehicle passed or
  // the search must avoid.
  uint32_t p = 0;
  if (!m_progress.is_none() || !m_penalties.empty()) {
    // The scan goes on after a hit, since the last one counts. For a route A B C D E with progress
    // at B and a penalty on D, p becomes 2, then 4, and only E is entered. A hit on the final
    // element leaves the table empty.
    for (uint32_t i = 0; i < m_previous_route.size(); ++i) {
      const ElementId e = m_previous_route[i].element;
      bool hit = !m_progress.is_none() && same_segment(e, m_progress);
      for (uint32_t k = 0; !hit && k < m_penalties.size(); ++k) hit = same_segment(e, m_penalties[k]);
      if (hit) p = i + 1;
    }
  }
  for (uint32_t i = p; i < m_previous_route.size(); ++i) {
    const ElementId e = m_previous_route[i].element.segment();
    // A segment the route passes twice keeps its first vertex, and so the predecessor of its first
    // pass.
    if (m_previous_table->find({e.index_word, e.qnr})) continue;
    Vertex* v = m_store.new_vertex(e);
    if (!v) return kOutOfMemory;
    // Tested against 0, not p: the first element entered still gets its predecessor, though that
    // one was skipped. Only the route's very first element has none.
    if (i > 0) {
      const PreviousRouteRecord& before = m_previous_route[i - 1];
      v->forward_predecessor = before.element.segment();
      // The bit is the inverse of the record's field: direction 0 sets it, any other value adds
      // nothing.
      if (before.direction == 0) v->forward_predecessor.index_word |= kDirectionBit;
    }
    m_previous_table->insert(v);
  }
  return kOk;
}

}  // namespace zcore
