#pragma once
// The graph store of one route search: the QEntries of the routing quads it
// touched, the pools its vertices, edges and QEntries come from, the bump
// blocks holding the predecessor arrays, and the table of weight overrides
// (its own hash table). At most 100 quads hold their link tables at a time;
// loading one more evicts the least recently used.
#include <cstdint>

#include "common/containers/SimpleHashTable.h"
#include "common/geometry/Qnr.h"
#include "common/core/Status.h"
#include "mapdata/roads/ElementId.h"
#include "mapdata/roads/GSegmentAttr.h"
#include "mapdata/store/HeapEntry.h"
#include "routing/containers/GBumpBlock.h"
#include "routing/containers/GFixedPool.h"
#include "routing/store/QEntry.h"
#include "routing/store/Vertex.h"
#include "routing/store/VertexEdge.h"

namespace zcore {

class GMapDataManager;

class QEntryStorage : public SimpleHashTable {
 public:
  static constexpr uint32_t kMaxEntries = 20000;
  static constexpr uint32_t kLoadedRing = 100;
  static constexpr uint32_t kNoEndElement = 65535;

  // Two weights for one element id with its direction bit.
  struct WeightOverride : SimpleHashTable::Entry, HeapEntry {
    WeightOverride(const ElementId& e, uint16_t a, uint16_t b) : Entry(e.index_word, e.qnr), first(a), second(b) {}
    uint16_t first;
    uint16_t second;
  };

  QEntryStorage();
  ~QEntryStorage();
  QEntryStorage(const QEntryStorage&) = delete;
  QEntryStorage& operator=(const QEntryStorage&) = delete;

  // The first call allocates the array, pools, dummy QEntry 0, bump block
  // and QEntry table; every call then resets. kOutOfMemory (everything
  // freed) when an allocation fails.
  Status init();
  // Back to the state after init: only the dummy QEntry, one bump block, no
  // overrides, the end elements 65535.
  void reset();

  // Parks this store's contents (its QEntries with their search state,
  // pools, bump blocks and overrides) in a process-wide slot: they move to
  // a new heap store there, and this one is left as new, initialised again
  // by its next init. The QEntries give up their link tables first, so the
  // parked store holds nothing of a map-data manager that may go before it.
  // A store parked before is destroyed. Nothing is parked when this store
  // is not initialised, or when the heap store cannot be had (this one then
  // keeps its contents until its next init).
  void park();
  // Destroys the parked store, if any: every router's start does, and the
  // process-wide reset (and the process's end).
  static void destroy_parked();
  // The parked store, null when none (one search at a time per process).
  static const QEntryStorage* parked();

  // The routing quad of an element: bit 22 → its qnr at level 12, bit 21 →
  // at level 13, else its own qnr.
  static uint32_t routing_qnr(const ElementId& element) {
    if (element.index_word & 0x400000) return qnr_to_level(element.qnr, 12);
    if (element.index_word & 0x200000) return qnr_to_level(element.qnr, 13);
    return element.qnr;
  }

  QEntry* find(const ElementId& element) const {
    if (!m_ready) return nullptr;
    const uint32_t qnr = routing_qnr(element);
    // A search asks for the same quad many times in a row, or alternates
    // between the quad it expands in and a neighbour its links lead into.
    if (m_last_found && m_last_found->qnr() == qnr) return m_last_found;
    QEntry* e = m_before_last && m_before_last->qnr() == qnr ? m_before_last
                                                              : static_cast<QEntry*>(m_table.find({qnr, 0}));
    if (e) {
      m_before_last = m_last_found;
      m_last_found = e;
    }
    return e;
  }
  // The element's QEntry, made when missing; null when the store is full,
  // not initialised, memory is short or (with a manager) the routing quad
  // is not local.
  QEntry* get(const ElementId& element, GMapDataManager* manager);
  bool is_full() const { return m_count == kMaxEntries; }
  // QEntry by store index (null past the count; 0 is the dummy).
  QEntry* entry(uint32_t store_index) const {
    return store_index < m_count && m_entries ? m_entries[store_index] : nullptr;
  }
  uint32_t count() const { return m_count; }

  VertexEdge* new_edge(const ElementId& element);
  Vertex* new_vertex(const ElementId& element);
  // Gives back the vertex and its edges (with their vias).
  void release_vertex(Vertex* vertex);

  void set_weight_override(const ElementId& element, uint16_t first, uint16_t second);
  // The first (which 0) or second (which 1) weight of (qnr, index word with
  // the direction bit, flipped when asked); `fallback` when none is set.
  uint16_t weight_override(uint32_t index_word, uint32_t qnr, uint16_t fallback, uint32_t direction_bit, bool flip,
                           uint32_t which) const;

  // The attributes of a linked element from its quad's loaded link table,
  // the level bit of the asking quad's level added: 0 when found, 1 when the
  // quad, its link table or the element is missing.
  Status find_attributes(const SegmentLink& link, uint32_t level, GSegmentAttrPart& attr) const;
  // The same, first making and loading the linked element's QEntry (with
  // the level's link package, within the store's limits and, with a
  // manager, its locality test), so the answer does not depend on which
  // quads a search loaded before.
  Status find_attributes(const SegmentLink& link, uint32_t level, GSegmentAttrPart& attr, GMapDataManager* manager);
  // The QEntry find_attributes reads a linked element's attributes from,
  // made and loaded as that does; null when it is missing or holds no link
  // table.
  const QEntry* linked_entry(const SegmentLink& link, uint32_t level, GMapDataManager* manager);
  // The link package of a routing level: 69 at 14, 48 at 13, 43 at 12 and 11.
  static uint32_t link_package(uint32_t level) { return level == 13 ? 48 : (level == 12 || level == 11) ? 43 : 69; }

  void set_end_elements(const ElementId& start, const ElementId& target) {
    m_start = start;
    m_target = target;
  }
  const ElementId& start_element() const { return m_start; }
  const ElementId& target_element() const { return m_target; }

  // Costs that did not fit their quad's 16-bit window and were clamped.
  uint64_t clamped_costs() const { return m_clamped_costs; }
  uint32_t use_counter() const { return m_use_counter; }
  uint64_t bump_bytes() const { return m_blocks ? m_blocks->chain_bytes() : 0; }
  // The store index in a loaded-ring slot (0 empty).
  uint16_t ring_slot(uint32_t i) const { return m_ring ? m_ring[i] : 0; }

 private:
  friend class QEntry;
  // Predecessor arrays: n 16-bit values from the bump blocks.
  uint16_t* take_predecessors(uint32_t n);
  // Enters a QEntry whose link table was just loaded into the ring,
  // evicting the least recently used one when the ring is full.
  void enter_loaded(QEntry* entry);
  void leave_loaded(QEntry* entry);
  void note_clamp() { ++m_clamped_costs; }
  uint32_t next_use() { return ++m_use_counter; }
  GFixedPool& slot_pool() { return m_slot_pool; }
  void destroy_entry(QEntry* entry);
  void free_all();
  // Moves the overrides to `to` (a new store) and exchanges every member
  // below with it; its QEntries and far links are then re-pointed at it.
  void hand_over(QEntryStorage& to);

  ElementId m_start{kNoEndElement, kNoEndElement};
  ElementId m_target{kNoEndElement, kNoEndElement};
  SimpleHashTable m_table;  // QEntries by (routing qnr, 0), not owned
  mutable QEntry* m_last_found = nullptr;  // the QEntry find returned last
  mutable QEntry* m_before_last = nullptr;  // and the one before
  QEntry** m_entries = nullptr;
  uint32_t m_count = 0;
  uint16_t* m_ring = nullptr;
  uint32_t m_cursor = 0;
  GFixedPool m_entry_pool;
  uint32_t m_use_counter = 0;
  GBumpBlock* m_blocks = nullptr;
  GFixedPool m_vertex_pool;
  GFixedPool m_edge_pool;
  GFixedPool m_slot_pool;
  uint64_t m_clamped_costs = 0;
  bool m_ready = false;
};

}  // namespace zcore
