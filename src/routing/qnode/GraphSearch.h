#pragma once
// The one-to-many search inside one QNode graph: a Dijkstra search from a
// source segment over the vertices the graph hands out, to a list of target
// segments (the tile's border crossings), stopping once every target is
// found. Costs are keys of the popped vertex plus the edge costs; a
// target's cost adds its own cost offset. An id settled in one direction is
// never entered in the other.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "routing/containers/GPagedHeap.h"
#include "routing/containers/PQData.h"
#include "routing/qnode/QNodeGraph.h"

namespace precalc {

struct PQueueItem : zcore::PQData, zcore::SimpleHashTable::Entry {
  PQueueItem(const SegmentWords& id, QNodeVertex* v, QNodeVertex* pred)
      : Entry(id.w0, id.w1), vertex(v), predecessor(pred) {}
  QNodeVertex* vertex;
  QNodeVertex* predecessor;  // null for the source
};

struct GraphSearchTarget {
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  uint8_t side = 0;
  uint8_t index = 0;  // the crossing's index on its side
};

struct GraphSearchResult {
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  uint8_t side = 0;
  uint8_t index = 0;
  uint32_t cost = 0;
  uint8_t direction = 0;
  uint8_t ferry = 0;   // source ferry | the vertex's
  uint8_t flag_a = 0;  // toll, either end
  uint8_t flag_b = 0;  // tunnel, either end
  uint32_t blocked = 0;  // 1: the path changed between ferry and road, cost kBlockedCost
};

class GraphSearch {
 public:
  static constexpr uint32_t kBlockedCost = 0x3FC0000;
  static constexpr uint32_t kNoBudget = 0xFFFFFFFF;
  static constexpr uint32_t kTableBuckets = 1024;
  // Source modes: both directions, only direction 1, only direction 0.
  enum : uint8_t { kBothDirections = 0, kOnlyDirection1 = 1, kOnlyDirection0 = 2 };

  GraphSearch() = default;
  ~GraphSearch() { clear(); }
  GraphSearch(const GraphSearch&) = delete;
  GraphSearch& operator=(const GraphSearch&) = delete;

  void init(QNodeGraph* graph) { m_graph = graph; }
  // 0 the start side (vertex lookups forward), 1 the target side (against
  // the travel direction).
  void set_kind(uint8_t kind) { m_kind = kind; }
  uint8_t kind() const { return m_kind; }

  // Sets up a search from the segment (w0, w1) in the mode's directions to
  // the targets; false without targets.
  bool begin(uint32_t w0, uint32_t w1, uint32_t mode, const zcore::GVector<GraphSearchTarget>& targets);
  // Settles up to budget vertices (kNoBudget: no limit), stopping when all
  // targets are found; true while the heap still holds items.
  bool run(uint32_t budget, bool* any_found, int32_t* last_cost);
  // Appends the results found so far.
  void results(zcore::GVector<GraphSearchResult>& out) const;
  // Frees the items, the heap, the tables and the source.
  void clear();

 private:
  static constexpr uint32_t kFound = 0xFFFFFFFF;
  void add_source_edge(uint32_t direction);
  // Matches the settled vertex against the targets; true when all are found.
  bool match_targets(const QNodeVertex& v, int32_t key);

  QNodeGraph* m_graph = nullptr;
  zcore::GVector<GraphSearchResult> m_results;
  uint8_t m_source_ferry = 0, m_source_flag_a = 0, m_source_flag_b = 0;
  uint32_t m_source_w0 = 0, m_source_w1 = 0;
  uint8_t m_kind = 2;
  zcore::GPagedHeap* m_heap = nullptr;
  zcore::SimpleHashTable* m_open = nullptr;
  zcore::SimpleHashTable* m_closed = nullptr;
  uint8_t m_mode = 0;
  zcore::GVector<GraphSearchTarget> m_targets;
  uint32_t m_found = 0;
  QNodeVertex* m_source = nullptr;  // the pseudo-vertex
};

}  // namespace precalc
