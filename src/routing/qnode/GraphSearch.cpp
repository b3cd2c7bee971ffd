/*
 * Runs a resumable Dijkstra search from one segment to a list of targets. begin() creates a
 * pseudo-vertex whose zero-cost edges lead to the source in the admitted directions and puts it on
 * the heap; run() then moves items from the open to the closed table, compares each settled vertex
 * with the targets and relaxes its edges. Vertices come from the graph as edges reach them, so the
 * graph must outlive the search. Heap, tables and results persist between run() calls until
 * clear() or the next begin().
 */
#include "routing/qnode/GraphSearch.h"

namespace precalc {

namespace {
constexpr int32_t kMaxKey = 0x7FFFFFFE;  // keys saturate below the heap's empty key

SegmentWords id_of(uint32_t w0, uint32_t w1, uint32_t direction) {
  return {direction ? (w0 | zcore::kDirectionBit) : (w0 & ~zcore::kDirectionBit), w1};
}
}  // namespace

void GraphSearch::clear() {
  delete m_heap;  // the items belong to the tables
  m_heap = nullptr;
  delete m_open;
  delete m_closed;
  m_open = m_closed = nullptr;
  delete m_source;
  m_source = nullptr;
}

// The edge is added even if the graph has no such vertex; run() asks again and then drops it. With
// both directions, the later one found supplies the source's values.
void GraphSearch::add_source_edge(uint32_t direction) {
  if (QNodeVertex* v = m_graph ? m_graph->vertex(m_source_w0, m_source_w1, direction, m_kind != 1) : nullptr) {
    m_source->cost = v->cost;
    m_source_ferry = v->ferry;
    m_source_flag_a = v->flag_a;
    m_source_flag_b = v->flag_b;
  }
  m_source->edges.push_back({direction, m_source_w0, m_source_w1, 0});
}

bool GraphSearch::begin(uint32_t w0, uint32_t w1, uint32_t mode, const zcore::GVector<GraphSearchTarget>& targets) {
  m_mode = static_cast<uint8_t>(mode);
  m_source_w0 = w0;
  m_source_w1 = w1;
  m_source_ferry = m_source_flag_a = m_source_flag_b = 0;
  m_results.clear();
  m_targets = targets;
  m_found = 0;
  clear();
  // Leaves the heap null, so a run() after this returns false at once.
  if (m_targets.empty()) return false;

  m_source = new QNodeVertex;
  // Keeps the pseudo-vertex distinct from the real source, which is matched against the targets
  // when it is settled itself.
  m_source->w0 = 0xFFFFFFFF;
  m_source->w1 = w1;
  if (m_mode == kBothDirections || m_mode == kOnlyDirection0) add_source_edge(0);
  if (m_mode == kBothDirections || m_mode == kOnlyDirection1) add_source_edge(1);

  m_heap = new zcore::GPagedHeap(zcore::GPagedHeap::kHandleMode, 0x7FFFFFFF);
  m_open = new zcore::SimpleHashTable(kTableBuckets, zcore::SimpleHashTable::Buckets::kMixed);
  m_closed = new zcore::SimpleHashTable(kTableBuckets, zcore::SimpleHashTable::Buckets::kMixed);
  auto* item = new PQueueItem(m_source->id(), m_source, nullptr);
  m_open->insert(item);
  m_heap->push(0, item);
  return true;
}

// A vertex key covers the way up to the vertex, so its own cost is added here. A matched target is
// overwritten with kFound and not counted twice, while several targets naming the same segment are
// each answered in this one pass.
bool GraphSearch::match_targets(const QNodeVertex& v, int32_t key) {
  const uint64_t sum = uint64_t{v.cost} + static_cast<uint32_t>(key);
  const uint32_t cost = sum > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(sum);
  const bool is_source = v.w0 == m_source_w0 && v.w1 == m_source_w1;
  for (GraphSearchTarget& t : m_targets) {
    if ((t.w0 == kFound && t.w1 == kFound) || t.w0 != v.w0 || t.w1 != v.w1) continue;
    // Applies where the source is itself a target and only one direction was started. With side
    // mask 4, direction 1 answers targets on side 2 alone and direction 0 those on the other
    // sides.
    if (is_source && m_mode != kBothDirections && m_kind == 0 && v.side_mask != QNodeVertex::kNoBorder) {
      const bool bit = (v.side_mask >> t.side & 1) != 0;
      if (m_mode == kOnlyDirection1 && !bit) continue;
      if (m_mode == kOnlyDirection0 && bit) continue;
    }
    GraphSearchResult r;
    r.w0 = t.w0;
    r.w1 = t.w1;
    r.side = t.side;
    r.index = t.index;
    r.direction = v.direction;
    r.ferry = m_source_ferry | v.ferry;
    r.flag_a = v.flag_a | m_source_flag_a;
    r.flag_b = v.flag_b | m_source_flag_b;
    // Blocked means that one end is a ferry and the other is not, or that both are roads but the
    // path changed to a ferry on the way. Such a target still counts as found, with the fixed
    // cost.
    const bool blocked = m_source_ferry != v.ferry || (v.ferry == 0 && m_source_ferry == 0 && v.flag_c == 1);
    r.cost = blocked ? kBlockedCost : cost;
    r.blocked = blocked ? 1 : 0;
    m_results.push_back(r);
    t.w0 = t.w1 = kFound;
    ++m_found;
  }
  return m_found == m_targets.size();
}

// The pseudo-vertex uses up one unit of the budget. The result says whether items remain, not
// whether targets were found: it can be false after the last item matched the last target.
bool GraphSearch::run(uint32_t budget, bool* any_found, int32_t* last_cost) {
  if (any_found) *any_found = false;
  if (!m_heap) return false;
  while (!m_heap->empty()) {
    if (budget != kNoBudget) {
      if (budget < 1) break;
      --budget;
    }
    zcore::PQData* handle = nullptr;
    const int32_t key = m_heap->pop(&handle);
    auto* item = static_cast<PQueueItem*>(handle);
    QNodeVertex* v = item->vertex;
    // The predecessor is final only once the item is popped, so the mark is derived here. It is
    // inherited along the path and set at the first change between ferry and road.
    if (item->predecessor) {
      v->flag_c = item->predecessor->flag_c;
      if (v->flag_c == 0 && ((v->ferry == 0) != (item->predecessor->ferry == 0))) v->flag_c = 1;
    }
    m_open->remove(item->key());
    m_closed->insert(item);
    if (last_cost) *last_cost = key;

    const uint32_t before = m_found;
    const bool all = match_targets(*v, key);
    if (m_found != before && any_found) *any_found = true;
    if (all) break;

    for (const QNodeVertex::Edge& e : v->edges) {
      const SegmentWords id = id_of(e.w0, e.w1, e.direction);
      const SegmentWords other = id_of(e.w0, e.w1, 1 - (e.direction ? 1 : 0));
      if (m_closed->find({id.w0, id.w1}) || m_closed->find({other.w0, other.w1})) continue;
      // Null for a segment outside the graph, of a class not admitted or closed in this direction,
      // which keeps the search within the tile's network.
      QNodeVertex* w = m_graph ? m_graph->vertex(e.w0, e.w1, e.direction ? 1 : 0, m_kind != 1) : nullptr;
      if (!w || w == v) continue;
      const int64_t sum = int64_t{key} + e.cost;
      const int32_t next = sum > kMaxKey ? kMaxKey : static_cast<int32_t>(sum);
      const SegmentWords wid = w->id();
      if (auto* open = static_cast<PQueueItem*>(m_open->find({wid.w0, wid.w1}))) {
        if (next < m_heap->key_of(open)) {
          // The cheaper path's predecessor decides the ferry-change mark.
          m_heap->decrease_key(next, open);
          open->predecessor = v;
        }
      } else {
        auto* fresh = new PQueueItem(wid, w, v);
        m_open->insert(fresh);
        m_heap->push(next, fresh);
      }
    }
  }
  return !m_heap->empty();
}

// Results come in the order the targets were settled, so side and index identify the crossing; out
// is not cleared first.
void GraphSearch::results(zcore::GVector<GraphSearchResult>& out) const {
  for (const GraphSearchResult& r : m_results) out.push_back(r);
}

}  // namespace precalc
