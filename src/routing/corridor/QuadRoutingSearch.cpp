// The A* search of QuadRouting over the crossings of the corridor file.
#include <algorithm>
#include <memory>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "routing/corridor/QuadRouting.h"
#include "routing/qnode/GQNodeGraph.h"

namespace zcore {

namespace {

// One above the largest clamped key, so the first real key of a new vertex is below it and
// decrease_key is taken.
constexpr int32_t kUnreached = 0x7FFFFFFF;
constexpr int32_t kMaxKey = 0x7FFFFFFE;

// Sums are formed in 64 bits and then held to the range 0 to kMaxKey, so none can overflow or
// equal kUnreached.
int32_t clamp_key(int64_t k) { return k < 0 ? 0 : k > kMaxKey ? kMaxKey : static_cast<int32_t>(k); }

// Sides are numbered so that the opposite one is (side + 2) & 3: leaving by side 0 enters the
// neighbour at its side 2.
uint32_t neighbour_across(uint32_t qnr, uint32_t side) {
  uint32_t x = 0, y = 0;
  qnr_split(qnr, x, y);
  switch (side & 3) {
    case 0: return qnr_make(x + 1, y, 14);
    case 1: return qnr_make(x, y + 1, 14);
    case 2: return qnr_make(x - 1, y, 14);
    default: return qnr_make(x, y - 1, 14);
  }
}

// Frees a graph with its border lists.
struct GraphDeleter {
  // The lists must outlive the handle, so they are declared before it. They are released first,
  // while the graph still exists.
  precalc::BorderLists* lists;
  void operator()(GQNodeGraph* g) const {
    if (lists) g->release(*lists);
    delete g;
  }
};
using GraphHandle = std::unique_ptr<GQNodeGraph, GraphDeleter>;

uint32_t crossing_total(const precalc::BorderLists& lists) {
  uint32_t n = 0;
  for (const precalc::BorderList* l : lists) n += l->size();
  return n;
}

// Runs the one-to-many search from an element to every crossing of the lists.
void search_crossings(GQNodeGraph& g, const precalc::BorderLists& lists, const ElementId& from, uint8_t kind,
                      uint32_t mode, GVector<precalc::GraphSearchResult>& out) {
  // Each target carries its side and its index on that side, by which prepare matches the results
  // to crossings. If the search cannot begin, out stays as it was.
  GVector<precalc::GraphSearchTarget> targets;
  for (uint32_t s = 0; s < lists.size(); ++s)
    for (uint32_t k = 0; k < lists[s]->size(); ++k)
      targets.push_back({(*lists[s])[k].w0, (*lists[s])[k].w1, static_cast<uint8_t>(s), static_cast<uint8_t>(k)});
  precalc::GraphSearch search;
  search.init(&g);
  search.set_kind(kind);
  if (!search.begin(from.index_word, from.qnr, mode, targets)) return;
  search.run(precalc::GraphSearch::kNoBudget, nullptr, nullptr);
  search.results(out);
}

bool local_candidate(const ElementId& e) {
  const uint32_t p = e.package();
  return p == kFirstRoadPackage || p == kFirstRoadPackage + 1;
}

}  // namespace

// Takes no size, so the record must have passed record_length. The entry C2 A1 23 10 05 08 is a
// list of two exits, the first with flags, and ends 1 + 3 + 2 = 6 bytes on.
uint32_t QuadRouting::entry_end(const uint8_t* record, uint32_t at) {
  const uint8_t e = record[at];
  if (e == kNothingReachable) return at + 1;
  const uint32_t exits = e >= kExitList ? (e & 0x3F) : 1;
  if (e >= kExitList) ++at;
  for (uint32_t n = 0; n < exits; ++n) at += (record[at] >= kFlagsByte ? 1 : 0) + 2;
  return at;
}

// A level-14 quad is 2^18 coordinate units wide, so 0x20000 is half a quad. The shifts cancel out:
// 1500 m gives 1500 / 110 = 13.
uint32_t QuadRouting::estimate(uint32_t qnr_a, uint32_t qnr_b) {
  uint32_t ax = 0, ay = 0, bx = 0, by = 0;
  qnr_split(qnr_a, ax, ay);
  qnr_split(qnr_b, bx, by);
  const PackedGeoCoordinate a{(ax << 18) + 0x20000, (ay << 18) + 0x20000};
  const PackedGeoCoordinate b{(bx << 18) + 0x20000, (by << 18) + 0x20000};
  const uint64_t d = distance_m(a, b);
  return static_cast<uint32_t>(((d << 18) / 110) >> 18);
}

// Tries the quad itself, then the 8 tiles of ring 1, then the 16 of ring 2. Within a ring the
// first hit in row order wins, whatever its distance.
GQNodeGraph* QuadRouting::nearest_important_tile(uint32_t qnr, uint32_t* ring, precalc::BorderLists& lists) {
  uint32_t x = 0, y = 0;
  qnr_split(qnr, x, y);
  for (uint32_t r = 0; r <= kMaxRing; ++r) {
    for (uint32_t dy = 0; dy <= 2 * r; ++dy)
      for (uint32_t dx = 0; dx <= 2 * r; ++dx) {
        // Tiles off the ring's edge were tried at a smaller r; for r = 1 this skips only the
        // middle one.
        if (dx != 0 && dx != 2 * r && dy != 0 && dy != 2 * r) continue;  // inside the ring
        auto* g = new GQNodeGraph(m_manager, qnr_make(x - r + dx, y - r + dy, 14));
        g->set_class_mask(kImportantClasses);
        g->load_node_graph(lists);
        if (lists.size() == 4) {
          *ring = r;
          // The graph and the filled lists pass to the caller, who must release the lists through
          // this graph before deleting it.
          return g;
        }
        g->release(lists);
        delete g;
      }
  }
  return nullptr;
}

// Finds or creates the vertex of an entry byte: 0x45 is side 2, crossing 5. The created flag tells
// the caller to push it, as a vertex goes onto the heap once and is only decreased afterwards.
QuadRouting::QuadVertex* QuadRouting::vertex_of(uint32_t qnr, uint32_t entry, bool* created) {
  *created = false;
  if (auto* v = static_cast<QuadVertex*>(m_vertices->find({qnr, entry}))) return v;
  auto* v = new QuadVertex(qnr, entry);
  v->crossing = static_cast<uint8_t>(entry & 31);
  v->entry_side = static_cast<uint8_t>(entry >> 5 & 3);
  m_vertices->insert(v);
  *created = true;
  return v;
}

// Seeds the heap with the crossings that lead out of the start tile, then finds the tile and the
// crossings at which route may stop. False means no corridor: a side has no tile with important
// roads, or the start tile has no usable record or crossings.
bool QuadRouting::prepare(const ElementId& start, const ElementId& target, uint32_t start_quad,
                          uint32_t start_direction, uint32_t* start_ring, uint32_t* target_ring) {
  // Start side.
  precalc::BorderLists lists;
  uint32_t ring = 0;
  GraphHandle s_graph(nearest_important_tile(start_quad, &ring, lists), GraphDeleter{&lists});
  if (!s_graph) return false;
  *start_ring = ring;
  const uint32_t s_qnr = s_graph->qnr();
  bool local = false;
  // Only a start tile in ring 1 can need the local search. For rings 0 and 2 local stays false and
  // every nameable crossing is seeded by its estimate alone.
  if (ring == 1) {
    const bool both = s_graph->vertex(start.index_word, start.qnr, 0, true) &&
                      s_graph->vertex(start.index_word, start.qnr, 1, true);
    local = local_candidate(start) && !both;
    if (s_graph->segment_count() <= kSmallTileSegments) {
      ++*start_ring;
      if (start_direction != 0) local = true;
    }
  }
  GVector<precalc::GraphSearchResult> reached;
  if (local) {
    if (crossing_total(lists) == 0) return false;
    // The lists still name the important crossings, while the wider mask admits roads of other
    // classes on the way to them.
    s_graph->set_class_mask(0xFFFF);
    search_crossings(*s_graph, lists, start, 0, start_direction, reached);
    if (reached.empty()) return false;
  }
  // The target side fills the same lists again, so this graph has to release them first. The
  // results needed later are already in reached.
  s_graph.reset();

  uint32_t record_size = 0;
  const uint8_t* record = get_quad_record(s_qnr & 0x3FFF, s_qnr >> 14 & 0x3FFF, &record_size);
  if (!record || record[0] == kNoCrossings) return false;
  uint32_t at = 0, crossings = 0;
  for (uint32_t side = 0; side < 4; ++side) {
    const uint32_t count = record[at];
    // Skip the group's entries to find the next count byte.
    uint32_t next = at + 1;
    // Entries differ in length, so the next group's count byte is found only by stepping over each
    // of them.
    for (uint32_t k = 0; k < count; ++k) next = entry_end(record, next);
    at = next;
    crossings += count;
    const uint32_t neighbour = neighbour_across(s_qnr, side);
    const uint32_t entry_side = (side + 2) & 3;
    const int32_t h = static_cast<int32_t>(estimate(neighbour, m_target_qnr));
    // A code byte names crossings 0 to 31 only: later ones cannot be entered.
    for (uint32_t k = 0; k < count && k < kMaxCrossings; ++k) {
      int64_t key = h;
      if (local) {
        const precalc::GraphSearchResult* hit = nullptr;
        for (const auto& r : reached)
          if (r.side == side && r.index == k) hit = &r;
        // With a local search, a crossing the start cannot reach is not seeded at all.
        if (!hit) continue;
        // The cost is capped at 255, the largest value a record's cost byte can hold.
        key += std::min<uint32_t>(hit->cost >> 18, 255);
      }
      bool created = false;
      QuadVertex* v = vertex_of(neighbour, entry_side << 5 | k, &created);
      if (!created) continue;
      // Seeds point back at the start tile's own vertex, so that tile ends up last in the
      // corridor.
      v->predecessor = {s_qnr, 0};
      m_heap->push(clamp_key(key), v);
    }
  }
  if (crossings == 0) return false;
  bool created = false;
  QuadVertex* s_vertex = vertex_of(s_qnr, 0, &created);
  // Closed and never pushed, so an exit that leads back to this key is passed over in expand.
  s_vertex->closed = 1;
  s_vertex->predecessor = {0, 0};

  // Target side.
  GraphHandle t_graph(nearest_important_tile(m_target_qnr, &ring, lists), GraphDeleter{&lists});
  if (!t_graph) return false;
  m_end_tile = t_graph->qnr();
  *target_ring = ring;
  t_graph.reset();
  if (ring == 1) {
    GraphHandle g(new GQNodeGraph(m_manager, m_end_tile), GraphDeleter{&lists});
    g->set_class_mask(kImportantClasses);
    g->load_node_graph(lists);
    if (lists.size() != 4) return false;
    const bool both =
        g->vertex(target.index_word, target.qnr, 0, true) && g->vertex(target.index_word, target.qnr, 1, true);
    const bool target_local = local_candidate(target) && !both;
    if (g->segment_count() <= kSmallTileSegments) ++*target_ring;
    // If this is skipped m_target_exits stays empty, and route then accepts any arrival in the end
    // tile.
    if (target_local && crossing_total(lists) != 0) {
      g->set_class_mask(0xFFFF);
      precalc::BorderLists refreshed;
      g->load_node_graph(refreshed);
      g->release(refreshed);
      GVector<precalc::GraphSearchResult> exits;
      search_crossings(*g, lists, target, 1, 0, exits);
      // Bounded by the target tile's own border lists, which the results
      // come from.
      for (precalc::GraphSearchResult r : exits)
        if (r.side < 4 && r.index < lists[r.side]->size()) {
          r.cost >>= 18;
          m_target_exits.push_back(r);
        }
    }
  }
  return true;
}

// Relaxes the exits of one popped vertex. No path cost is stored: it is the key less the vertex's
// own estimate hv, which the caller must therefore compute for the same quad.
void QuadRouting::expand(QuadVertex& v, int32_t key, uint32_t hv) {
  const uint32_t qnr = v.key_lo;
  uint32_t size = 0;
  const uint8_t* record = get_quad_record(qnr & 0x3FFF, qnr >> 14 & 0x3FFF, &size);
  if (!record || record[0] == kNoCrossings) return;
  // The record is well-formed (get_quad_record checked it), so the walk stays inside.
  uint32_t at = 0;
  const uint8_t* entry = nullptr;
  for (uint32_t side = 0; side < 4 && !entry; ++side) {
    const uint32_t count = record[at++];
    for (uint32_t k = 0; k < count; ++k) {
      if (side == v.entry_side && k == v.crossing) {
        entry = record + at;
        break;
      }
      at = entry_end(record, at);
    }
  }
  // A crossing index beyond the side's count leaves entry null, which is a dead end like 0x80.
  if (!entry || *entry == kNothingReachable) return;
  uint32_t exits = 1;
  if (*entry >= kExitList) {
    exits = *entry & 0x3F;
    ++entry;
  }
  for (uint32_t n = 0; n < exits; ++n) {
    uint8_t flags = 0;
    if (*entry >= kFlagsByte) flags = *entry++ & 0x0F;
    const uint8_t code = entry[0], cost_byte = entry[1];
    entry += 2;
    // The option tests come after the exit's bytes are consumed, so a skipped exit leaves entry at
    // the next one.
    if ((flags & 1) && !m_allow_tolls) continue;
    if ((flags & 4) && !m_allow_tunnels) continue;
    if ((flags & 0x0A) && !m_allow_ferries) continue;
    // Exit sides are relative to the entry side. Entering by side 3 with code 0x45 gives (3 + 2) &
    // 3 = 1 and crossing 5, so the neighbour is entered with byte 0x65.
    const uint32_t exit_side = (v.entry_side + (code >> 5 & 3)) & 3;
    const uint32_t neighbour = neighbour_across(qnr, exit_side);
    const uint32_t entry_byte = ((exit_side + 2) & 3) << 5 | (code & 31);
    bool created = false;
    QuadVertex* w = vertex_of(neighbour, entry_byte, &created);
    // The vertex must be on the heap before key_of and decrease_key can be used on it.
    if (created) m_heap->push(kUnreached, w);
    if (w->closed) continue;
    // A ferry's fixed cost replaces the cost byte, and bit 3 wins when both ferry bits are set.
    const uint32_t cost = (flags & 8) ? kFerryCost : (flags & 2) ? kShortFerryCost : cost_byte;
    // With key 100, hv 60, cost 7 and a neighbour's estimate of 50, the path cost is 40 and the
    // new key 40 + 7 + 50 = 97.
    const int32_t next =
        clamp_key(int64_t{estimate(neighbour, m_target_qnr)} - int64_t{hv} + int64_t{cost} + int64_t{key});
    if (next < m_heap->key_of(w)) {
      m_heap->decrease_key(next, w);
      w->predecessor = v.key();
      w->entry_side = static_cast<uint8_t>((exit_side + 2) & 3);
      w->crossing = static_cast<uint8_t>(code & 31);
    }
  }
}

// Sets the per-call members, lets prepare seed the heap, then pops the smallest key until an
// accepted arrival in the end tile. The search state lives in members, so one object can run only
// one route at a time.
uint32_t QuadRouting::route(const ElementId& start, const ElementId& target, uint32_t start_quad, uint32_t target_quad,
                            uint32_t start_direction, uint32_t options, GVector<uint32_t>& corridor,
                            uint32_t* start_ring, uint32_t* target_ring) {
  uint32_t ring_a = 0, ring_b = 0;
  if (!start_ring) start_ring = &ring_a;
  if (!target_ring) target_ring = &ring_b;
  m_target_qnr = target_quad;
  qnr_split(target_quad, m_target_x, m_target_y);
  m_target_element = target;
  corridor.clear();
  m_target_exits.clear();
  if (!m_table) return 1;
  m_allow_tunnels = (options & kNoTunnels) ? 0 : 1;
  m_allow_ferries = (options & kNoFerries) ? 0 : 1;
  m_allow_tolls = (options & kNoTolls) ? 0 : 1;
  uint32_t sx = 0, sy = 0, cx = 0, cy = 0;
  if (qnr_level(start_quad) != 14 || qnr_level(target_quad) != 14) return 1;
  qnr_split(start_quad, sx, sy);
  if (!m_table->cell_of(sx, sy, cx, cy) || !m_table->cell_of(m_target_x, m_target_y, cx, cy)) return 1;
  const uint32_t h0 = estimate(start_quad, target_quad);

  GPagedHeap heap(GPagedHeap::kHandleMode, 0x7FFFFFFF);
  SimpleHashTable vertices(1024, SimpleHashTable::Buckets::kMixed);
  m_heap = &heap;
  m_vertices = &vertices;
  // Declared after the heap and the table, so it clears the pointers before either is destroyed,
  // on every return.
  struct Reset {
    QuadRouting* q;
    ~Reset() {
      q->m_heap = nullptr;
      q->m_vertices = nullptr;
    }
  } reset{this};

  if (!prepare(start, target, start_quad, start_direction, start_ring, target_ring)) return 1;
  while (!heap.empty()) {
    PQData* handle = nullptr;
    const int32_t key = heap.pop(&handle);
    auto* v = static_cast<QuadVertex*>(handle);
    v->closed = 1;
    const uint32_t hq = estimate(v->key_lo, target_quad);
    if (v->key_lo == m_end_tile) {
      // If the estimate from start to target is 0 or no exits are listed, any entry into the end
      // tile will do. Otherwise only a listed crossing ends the search, and other arrivals are
      // expanded further.
      bool done = h0 == 0 || m_target_exits.empty();
      for (const auto& e : m_target_exits) done = done || (e.side == v->entry_side && e.index == v->crossing);
      if (done) {
        // Follows predecessors from the target back to the start tile, whose predecessor key finds
        // no vertex.
        for (const QuadVertex* at = v; at;) {
          corridor.push_back(at->key_lo);
          at = static_cast<const QuadVertex*>(vertices.find(at->predecessor));
          if (corridor.size() > vertices.size()) break;  // never loops
        }
        return 0;
      }
    }
    expand(*v, key, hq);
  }
  return 1;
}

}  // namespace zcore
