/*
 * Keeps the QEntries of a search in an array by store index, with a hash table over them by
 * routing qnr, and takes their memory from pools that init sets up. Index 0 belongs to a dummy, so
 * a 0 in the ring of loaded quads can mean an empty slot. get appends QEntries; loading one enters
 * it in the ring, which may take the link table of another. Arrays, pools and blocks survive from
 * search to search through reset, or move as a whole to a parked store through hand_over.
 */
#include "routing/store/QEntryStorage.h"

#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "common/core/ProcessState.h"
#include "common/geometry/Qnr.h"
#include "common/memory/Mem.h"
#include "mapdata/store/GMapDataManager.h"

namespace zcore {

namespace {
constexpr uint32_t kTableBuckets = 1024;

// The parked store, destroyed at the process's end if still there.
struct ParkingSlot {
  // Each pointer is taken out by exchange, so only one caller gets it and deletes it.
  std::atomic<QEntryStorage*> store{nullptr};
  ~ParkingSlot() { delete store.exchange(nullptr); }
};

ParkingSlot& parking_slot() {
  static ParkingSlot slot;
  return slot;
}

// Initialised for its side effect: the process-wide reset then also destroys the parked store.
[[maybe_unused]] const bool g_registered = [] {
  register_process_reset("parked graph store", [] { QEntryStorage::destroy_parked(); });
  return true;
}();

}  // namespace

QEntryStorage::QEntryStorage() : SimpleHashTable(kTableBuckets) {}

// The QEntries go before free_all, because destroy_entry still reads the ring and gives memory
// back to the entry pool. Without an init the count is 0 and the loop does nothing.
QEntryStorage::~QEntryStorage() {
  // Allocates nothing (unlike reset): a parked store may go at the
  // process's end.
  for (uint32_t i = 1; i < m_count; ++i) destroy_entry(m_entries[i]);
  free_all();
}

void QEntryStorage::park() {
  if (!m_ready) return;
  auto* parked = new (std::nothrow) QEntryStorage;
  if (!parked) return;
  for (uint32_t i = 1; i < m_count; ++i) m_entries[i]->release_links();
  // The new store was never initialised, so the exchange leaves this one with null arrays and
  // m_ready false, and its next init allocates afresh.
  hand_over(*parked);
  delete parking_slot().store.exchange(parked);
}

void QEntryStorage::destroy_parked() { delete parking_slot().store.exchange(nullptr); }

const QEntryStorage* QEntryStorage::parked() { return parking_slot().store.load(); }

void QEntryStorage::hand_over(QEntryStorage& to) {
  // The overrides (one per key) and the QEntries change tables entry by
  // entry. The QEntry table is emptied before its entries move, since each
  // move rewrites an entry's chain link.
  SimpleHashTable::Iterator it;
  while (SimpleHashTable::Entry* w = next(it)) to.insert(remove(w->key()));
  m_table.init(kTableBuckets);
  m_table.set_owns_entries(false);
  // The receiving store has not run init, so its QEntry table gets its buckets here. The dummy is
  // left out of the table, hence the loop from 1.
  to.m_table.init(kTableBuckets);
  to.m_table.set_owns_entries(false);
  for (uint32_t i = 1; i < m_count; ++i) to.m_table.insert(m_entries[i]);
  std::swap(m_start, to.m_start);
  std::swap(m_target, to.m_target);
  std::swap(m_last_found, to.m_last_found);
  std::swap(m_before_last, to.m_before_last);
  std::swap(m_entries, to.m_entries);
  std::swap(m_count, to.m_count);
  std::swap(m_ring, to.m_ring);
  std::swap(m_cursor, to.m_cursor);
  m_entry_pool.swap(to.m_entry_pool);
  std::swap(m_use_counter, to.m_use_counter);
  std::swap(m_blocks, to.m_blocks);
  m_vertex_pool.swap(to.m_vertex_pool);
  m_edge_pool.swap(to.m_edge_pool);
  m_slot_pool.swap(to.m_slot_pool);
  std::swap(m_clamped_costs, to.m_clamped_costs);
  std::swap(m_ready, to.m_ready);
  // Starts at 0, since the dummy points back to its store too. The far-link lists hold the address
  // of the pool object, which stays behind when only the pool's contents are swapped.
  for (uint32_t i = 0; i < to.m_count; ++i) {
    QEntry* e = to.m_entries[i];
    e->m_store = &to;
    if (e->m_far_links) e->m_far_links->repoint_pool(&to.m_slot_pool);
  }
}

// Also cleans up a half-built store when init fails, hence the null tests. The dummy must go while
// the entry pool and the array still exist.
void QEntryStorage::free_all() {
  if (m_entries && m_entries[0]) destroy_entry(m_entries[0]);
  mem_free(&m_entries);
  mem_free(&m_ring);
  GBumpBlock::destroy_chain(m_blocks);
  m_blocks = nullptr;
  m_entry_pool.release_all();
  m_vertex_pool.release_all();
  m_edge_pool.release_all();
  m_slot_pool.release_all();
  m_count = 0;
  m_ready = false;
}

Status QEntryStorage::init() {
  if (!m_ready) {
    m_entry_pool.init(sizeof(QEntry));
    m_vertex_pool.init(sizeof(Vertex));
    m_edge_pool.init(sizeof(VertexEdge));
    m_slot_pool.init(sizeof(GSlotList::Chunk));
    bool ok = mem_alloc(sizeof(QEntry*) * kMaxEntries, &m_entries) == kOk;
    // Zeroed at once so that free_all can tell whether the dummy was built.
    if (ok) std::memset(m_entries, 0, sizeof(QEntry*) * kMaxEntries);
    ok = ok && mem_alloc(sizeof(uint16_t) * kLoadedRing, &m_ring) == kOk;
    if (ok) {
      void* p = m_entry_pool.alloc(sizeof(QEntry));
      ok = p != nullptr;
      if (ok) m_entries[0] = new (p) QEntry(this, 0, 0);
    }
    if (ok) ok = (m_blocks = GBumpBlock::create()) != nullptr;
    if (!ok) {
      free_all();
      return kOutOfMemory;
    }
    m_table.init(kTableBuckets);
    // The QEntries live in the entry pool, so the table must not delete them.
    m_table.set_owns_entries(false);
    m_count = 1;
    m_ready = true;
  }
  // Also completes a first init: the ring is zeroed there, not where it is allocated.
  reset();
  return m_ready ? kOk : kOutOfMemory;
}

void QEntryStorage::reset() {
  if (!m_ready) return;
  m_last_found = m_before_last = nullptr;
  // Emptied first, so the table keeps no pointer to a QEntry destroyed below.
  m_table.init(kTableBuckets);
  m_table.set_owns_entries(false);
  for (uint32_t i = 1; i < m_count; ++i) {
    destroy_entry(m_entries[i]);
    m_entries[i] = nullptr;
  }
  m_count = 1;
  std::memset(m_ring, 0, sizeof(uint16_t) * kLoadedRing);
  m_cursor = 0;
  m_use_counter = 0;
  m_clamped_costs = 0;
  // Fetched before the old chain is destroyed, so m_blocks is not null even when memory is short.
  // By now the QEntries whose predecessor arrays lay in the old blocks are gone.
  GBumpBlock* fresh = GBumpBlock::create();
  if (fresh) {
    GBumpBlock::destroy_chain(m_blocks);
    m_blocks = fresh;
  } else {
    // Keep the old head, emptied of its followers; its used bytes stay lost
    // until a later reset gets a new block.
    m_blocks->free_chain();
  }
  // This is the store's own hash table, the weight overrides, not the QEntry table.
  delete_entries();
  m_start = m_target = {kNoEndElement, kNoEndElement};
}

// Clears find's two remembered pointers and the ring slot before the memory goes back. The array
// slot and the table link are left to the caller.
void QEntryStorage::destroy_entry(QEntry* entry) {
  if (m_last_found == entry) m_last_found = nullptr;
  if (m_before_last == entry) m_before_last = nullptr;
  leave_loaded(entry);
  entry->~QEntry();
  m_entry_pool.free(entry, sizeof(QEntry));
}

QEntry* QEntryStorage::get(const ElementId& element, GMapDataManager* manager) {
  if (!m_ready) return nullptr;
  if (QEntry* e = find(element)) return e;
  // Tested after find, so a full store still answers for the quads it has. The dummy counts, which
  // leaves room for 19,999 quads.
  if (is_full()) return nullptr;
  const uint32_t qnr = routing_qnr(element);
  if (manager && !manager->is_qnode_local(qnr)) return nullptr;
  void* p = m_entry_pool.alloc(sizeof(QEntry));
  if (!p) return nullptr;
  QEntry* e = new (p) QEntry(this, qnr, static_cast<uint16_t>(m_count));
  m_entries[m_count++] = e;
  m_table.insert(e);
  return e;
}

// The edge is not linked to a vertex yet; release_vertex reaches it only once it is in that
// vertex's edge list.
VertexEdge* QEntryStorage::new_edge(const ElementId& element) {
  void* p = m_edge_pool.alloc(sizeof(VertexEdge));
  if (!p) return nullptr;
  VertexEdge* edge = new (p) VertexEdge;
  edge->to = element;
  return edge;
}

Vertex* QEntryStorage::new_vertex(const ElementId& element) {
  void* p = m_vertex_pool.alloc(sizeof(Vertex));
  if (!p) return nullptr;
  return new (p) Vertex(element);
}

void QEntryStorage::release_vertex(Vertex* vertex) {
  if (!vertex) return;
  for (VertexEdge* e = vertex->first_edge; e;) {
    // Read before the edge is destroyed, as its memory returns to the pool.
    VertexEdge* next = e->next;
    e->~VertexEdge();
    m_edge_pool.free(e, sizeof(VertexEdge));
    e = next;
  }
  vertex->~Vertex();
  m_vertex_pool.free(vertex, sizeof(Vertex));
}

void QEntryStorage::set_weight_override(const ElementId& element, uint16_t first, uint16_t second) {
  // The qualified call searches the overrides; plain find would look for a QEntry. Overwriting
  // keeps one override per key. If memory is short a new one is dropped, and look-ups give the
  // fallback.
  if (auto* w = static_cast<WeightOverride*>(SimpleHashTable::find({element.index_word, element.qnr}))) {
    w->first = first;
    w->second = second;
    return;
  }
  if (auto* w = new (std::nothrow) WeightOverride(element, first, second)) insert(w);
}

uint16_t QEntryStorage::weight_override(uint32_t index_word, uint32_t qnr, uint16_t fallback, uint32_t direction_bit,
                                        bool flip, uint32_t which) const {
  // The direction comes from direction_bit alone; the one in index_word is masked out. With
  // direction_bit 1 and flip set, bit is 0 and the override stored for direction 0 is read.
  const uint32_t bit = (flip ? 1 - (direction_bit & 1) : direction_bit & 1);
  const uint32_t key = (index_word & ~kDirectionBit) | bit << 23;
  const auto* w = static_cast<const WeightOverride*>(SimpleHashTable::find({key, qnr}));
  if (!w) return fallback;
  return which == 0 ? w->first : w->second;
}

namespace {

// A linked element's id with the level bit of the asking quad's level.
ElementId at_level(const SegmentLink& link, uint32_t level) {
  // These are the bits routing_qnr reads: at level 12, 0x400000 leads to the level-12 quad around
  // the element. Other levels keep the id as it is.
  ElementId id = link.segment;
  if (level == 12) id.index_word |= 0x400000;
  if (level == 13) id.index_word |= 0x200000;
  return id;
}

}  // namespace

Status QEntryStorage::find_attributes(const SegmentLink& link, uint32_t level, GSegmentAttrPart& attr) const {
  const QEntry* e = find(at_level(link, level));
  if (!e || !e->links()) return 1;
  // The quad is found by the id with its level bit, but the attributes are looked up by the link's
  // own id.
  if (e->links()->attributes().find(link.segment, attr) != kOk) return 1;
  return kOk;
}

const QEntry* QEntryStorage::linked_entry(const SegmentLink& link, uint32_t level, GMapDataManager* manager) {
  const ElementId id = at_level(link, level);
  // get answers what find would after it: the entry it found or made.
  QEntry* e = manager ? get(id, manager) : find(id);
  // The result of load is not needed, since links() below tells whether a table is there. Loading
  // may evict another quad, so do not keep a links() pointer of another QEntry across this call.
  if (e && manager) e->load(manager, link_package(level));
  return e && e->links() ? e : nullptr;
}

Status QEntryStorage::find_attributes(const SegmentLink& link, uint32_t level, GSegmentAttrPart& attr,
                                     GMapDataManager* manager) {
  const QEntry* e = linked_entry(link, level, manager);
  if (!e || e->links()->attributes().find(link.segment, attr) != kOk) return 1;
  return kOk;
}

uint16_t* QEntryStorage::take_predecessors(uint32_t n) {
  const uint32_t bytes = n * static_cast<uint32_t>(sizeof(uint16_t));
  // An array larger than a whole block would not fit a new one either.
  if (!m_blocks || bytes > GBumpBlock::kDataBytes) return nullptr;
  void* p = m_blocks->alloc(bytes);
  if (!p) {
    // The new block becomes the head of the chain, and what was left in the old one stays unused
    // until a reset.
    GBumpBlock* fresh = GBumpBlock::create(m_blocks);
    if (!fresh) return nullptr;
    m_blocks = fresh;
    p = m_blocks->alloc(bytes);
  }
  return static_cast<uint16_t*>(p);
}

// The entry must not be in the ring yet, as this is not checked. A slot value of kLoadedRing means
// none was found.
void QEntryStorage::enter_loaded(QEntry* entry) {
  uint32_t slot = kLoadedRing;
  for (uint32_t k = 0; k < kLoadedRing; ++k) {
    // Wraps round: with the cursor at 98 the order is 98, 99, 0, 1.
    const uint32_t i = (m_cursor + k) % kLoadedRing;
    if (m_ring[i] == 0) {
      slot = i;
      break;
    }
  }
  if (slot == kLoadedRing) {
    // Every slot is taken: the least recently used quad gives up its links.
    for (uint32_t k = 0; k < kLoadedRing; ++k) {
      const uint32_t i = (m_cursor + k) % kLoadedRing;
      // The strict comparison leaves a tie with the slot met first after the cursor.
      if (slot == kLoadedRing || m_entries[m_ring[i]]->last_use() < m_entries[m_ring[slot]]->last_use()) slot = i;
    }
    QEntry* old = m_entries[m_ring[slot]];
    m_ring[slot] = 0;
    old->release_links();
  }
  m_ring[slot] = entry->store_index();
  m_cursor = (slot + 1) % kLoadedRing;
}

void QEntryStorage::leave_loaded(QEntry* entry) {
  // Index 0 would match the empty slots. This also keeps free_all from reading a ring that reset
  // has not zeroed yet.
  if (!m_ring || entry->store_index() == 0) return;
  for (uint32_t i = 0; i < kLoadedRing; ++i) {
    if (m_ring[i] == entry->store_index()) m_ring[i] = 0;
  }
}

}  // namespace zcore
