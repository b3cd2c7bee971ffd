// The search state of an element per direction: its cost, whether it is
// closed and its predecessor, kept in the start and target slots, the side
// tables of a search that touched the other, or the element's QEntry; and
// the release of a search.
#include <algorithm>

#include "routing/costs/RouterOptions.h"
#include "routing/router/GRouter.h"

namespace zcore {
namespace {

// Keeps and answers what the search knows of an element, choosing the storage place case by case.
// The readers try the start and target slots first, then the walk states if that table exists, and
// last the side tables or the QEntry. The writers leave the slots alone; once m_contacts holds
// something, data for an element the other direction has closed can go to a side table, so that
// the other search's QEntry data survives. release_search takes this state down and reads the
// option word until its end.
bool is_virtual(const ElementId& e) { return QEntry::is_virtual_index(e.index_word); }

}  // namespace

int GRouter::slot_of(const ElementId& e, uint32_t direction, bool& target) const {
  target = false;
  // The low bit is the element's own direction and the next one the search direction: direction 1
  // in the backward search gives 1 + 2 * 1 = 3, the last of the four slots.
  const int slot = static_cast<int>(e.direction() + 2 * (direction & 1));
  // The start is tested first, so when both ends lie on one segment the start slots serve both and
  // target stays false.
  if (same_segment(e, m_start_element)) return slot;
  if (same_segment(e, m_target_element)) {
    target = true;
    return slot;
  }
  return -1;
}

GRouter::WalkState* GRouter::walk_state(const ElementId& e, bool make) {
  // Whether the table exists is what switches the callers between walk states and QEntries.
  if (!m_walk_states) return nullptr;
  auto* w = static_cast<WalkState*>(m_walk_states->find({e.index_word, e.qnr}));
  if (!w && make && (w = new (std::nothrow) WalkState(e))) m_walk_states->insert(w);
  return w;
}

const GRouter::WalkState* GRouter::walk_state(const ElementId& e) const {
  return m_walk_states ? static_cast<const WalkState*>(m_walk_states->find({e.index_word, e.qnr})) : nullptr;
}

bool GRouter::set_predecessor(const ElementId& e, const ElementId& predecessor, bool reopening, uint32_t length,
                              uint32_t speed) {
  if (m_walk_states) {
    WalkState* w = walk_state(e, true);
    if (!w) return false;
    w->predecessor = predecessor;
    // A zero length or speed keeps the value stored before, which lets relink change the
    // predecessor alone. Larger values are capped at 65535 and 255 instead of wrapping.
    if (length) w->length = static_cast<uint16_t>(std::min<uint32_t>(length, 0xFFFF));
    if (speed) w->speed = static_cast<uint8_t>(std::min<uint32_t>(speed, 0xFF));
    return true;
  }
  QEntry* q = m_store.find(e);
  return q && q->set_link(e, predecessor, reopening, length, speed);
}

// The table comes in by reference, so one made here lands in the caller's member. It owns its
// entries, and deleting it in release_search frees them too.
GRouter::bidirFromEntry* GRouter::from_entry(SimpleHashTable*& table, const ElementId& e) {
  if (!table) {
    table = new (std::nothrow) SimpleHashTable(SimpleHashTable::Buckets::kMixed);
    if (!table) return nullptr;
    table->init(1024);
    table->set_owns_entries(true);
  }
  auto* entry = static_cast<bidirFromEntry*>(table->find({e.index_word, e.qnr}));
  if (!entry && (entry = new (std::nothrow) bidirFromEntry(e))) table->insert(entry);
  return entry;
}

bool GRouter::relink(const ElementId& e, const ElementId& predecessor, uint32_t direction) {
  // Contacts in either direction count as touching. Before that, or at the start and target
  // elements, the link goes the normal way through set_predecessor.
  const bool touching = !m_contacts[0].empty() || !m_contacts[1].empty();
  if (!touching || at_start_or_target(e) || !is_closed(e, 1 - direction)) return set_predecessor(e, predecessor, true, 0, 0);
  // Settled by both searches: the QEntry's link belongs to the other one.
  bidirFromEntry* entry = from_entry(direction ? m_backward_side : m_forward_side, e);
  if (!entry) return false;
  entry->predecessor = predecessor;
  return true;
}

void GRouter::store_cost(const ElementId& element, uint32_t cost, uint32_t direction) {
  if (m_walk_states) {
    if (WalkState* w = walk_state(element, true)) w->cost[direction & 1] = cost;
    return;
  }
  // The same test as in relink, but for costs: the separate entry keeps this write away from the
  // QEntry the other search settled. When memory is short the cost is dropped without a report.
  const bool touching = !m_contacts[0].empty() || !m_contacts[1].empty();
  if (touching && !at_start_or_target(element) && is_closed(element, 1 - direction)) {
    if (!m_cost_side) {
      m_cost_side = new (std::nothrow) SimpleHashTable(SimpleHashTable::Buckets::kMixed);
      if (!m_cost_side) return;
      m_cost_side->init(1024);
      m_cost_side->set_owns_entries(true);
    }
    auto* entry = static_cast<bidirValueEntry*>(m_cost_side->find({element.index_word, element.qnr}));
    if (!entry) {
      entry = new (std::nothrow) bidirValueEntry(element);
      if (!entry) return;
      m_cost_side->insert(entry);
    }
    entry->cost = cost;
    return;
  }
  if (QEntry* q = m_store.find(element)) q->set_cost(element, static_cast<int32_t>(cost), direction);
}

uint32_t GRouter::stored_cost(const ElementId& element, uint32_t direction) const {
  bool target = false;
  const int slot = slot_of(element, direction, target);
  if (slot >= 0) {
    const uint8_t bits = target ? m_target_slot_bits : m_start_slot_bits;
    // A slot counts only while its bit is set; a clear bit lets the lookup go on to the general
    // storage.
    if (bits >> slot & 1) return target ? m_target_slot_cost[slot] : m_start_slot_cost[slot];
  }
  if (m_walk_states) {
    const WalkState* w = walk_state(element);
    return w ? w->cost[direction & 1] : 0;
  }
  // Mirrors the choice in store_cost. An element without an entry in the side table still falls
  // through to its QEntry.
  if ((!m_contacts[0].empty() || !m_contacts[1].empty()) && m_cost_side && is_closed(element, 1 - direction)) {
    if (auto* entry = static_cast<const bidirValueEntry*>(m_cost_side->find({element.index_word, element.qnr})))
      return entry->cost;
  }
  const QEntry* q = m_store.find(element);
  // Negative costs are raised to 0 before the cast, since -1 would otherwise turn into 4294967295.
  return q ? static_cast<uint32_t>(std::max(q->cost_of(element, direction), 0)) : 0;
}

bool GRouter::is_closed(const ElementId& element, uint32_t direction) const {
  if (is_virtual(element)) return false;
  bool target = false;
  const int slot = slot_of(element, direction, target);
  // For the start and target elements the slot bit alone decides; unlike in stored_cost, a clear
  // bit ends the lookup with false.
  if (slot >= 0) return ((target ? m_target_slot_bits : m_start_slot_bits) >> slot & 1) != 0;
  if (m_walk_states) {
    const WalkState* w = walk_state(element);
    return w && (w->closed >> (direction & 1) & 1);
  }
  // An entry in a direction's side table is enough to count as closed, because relink adds one
  // only when the other search holds the QEntry's link.
  const SimpleHashTable* side = direction ? m_backward_side : m_forward_side;
  if (side && side->find({element.index_word, element.qnr})) return true;
  const QEntry* q = m_store.find(element);
  return q && q->settled_with(element, direction);
}

ElementId GRouter::predecessor(const ElementId& element, uint32_t direction) const {
  bool target = false;
  const int slot = slot_of(element, direction, target);
  if (slot >= 0 && ((target ? m_target_slot_bits : m_start_slot_bits) >> slot & 1))
    return target ? m_target_slot_predecessor[slot] : m_start_slot_predecessor[slot];
  if (m_walk_states) {
    const WalkState* w = walk_state(element);
    return w ? w->predecessor : ElementId{};
  }
  // Via links take precedence over the QEntry. Their key is the segment with the graph level bits
  // of the index word put back, so an entry must be stored under that same form to be found.
  if (m_via_links) {
    const ElementId e = element.segment();
    if (const auto* link = static_cast<const bidirFromEntry*>(
            m_via_links->find({e.index_word | (element.index_word & kGraphLevelMask), e.qnr})))
      return link->predecessor;
  }
  const QEntry* q = m_store.find(element);
  return q ? q->link_of(element) : ElementId{};
}

std::pair<uint16_t, uint8_t> GRouter::settled_length_and_speed(const ElementId& e, uint32_t direction) const {
  bool target = false;
  const int slot = slot_of(e, direction, target);
  // The target flag picks the row, 0 for the start and 1 for the target, and the slot picks the
  // column.
  if (slot >= 0 && ((target ? m_target_slot_bits : m_start_slot_bits) >> slot & 1))
    return {m_slot_length[target][slot], m_slot_speed[target][slot]};
  if (m_walk_states) {
    const WalkState* w = walk_state(e);
    return w ? std::pair<uint16_t, uint8_t>{w->length, w->speed} : std::pair<uint16_t, uint8_t>{0, 0};
  }
  const QEntry* q = m_store.find(e);
  return q ? q->length_and_speed(e) : std::pair<uint16_t, uint8_t>{0, 0};
}

void GRouter::release_search() {
  for (uint32_t d = 0; d < 2; ++d) {
    // The heap goes with its entries unordered; nothing reads it after.
    for (uint32_t p = 0; m_open[d] && p < m_open[d]->count(); ++p) {
      auto* v = static_cast<Vertex*>(m_open[d]->handle_at(p));
      // The four virtual vertices are skipped because they are released separately below; dropping
      // them here as well would release them twice.
      if (v && v != m_start_origin && v != m_target_origin && v != m_start_end && v != m_target_end) drop(v, d);
    }
    delete m_open[d];
    delete m_deferred[d];
    m_open[d] = m_deferred[d] = nullptr;
  }
  // The virtual vertices leave the tables before the tables' vertices go.
  for (Vertex* v : {m_start_origin, m_target_origin, m_start_end, m_target_end}) {
    if (!v) continue;
    // Either table may hold the vertex, so both are tried, and an entry is removed only if it is
    // this very vertex and not another one under the same key.
    for (SimpleHashTable* t : m_visited)
      if (t && t->find({v->key_lo, v->key_hi}) == v) t->remove({v->key_lo, v->key_hi});
  }
  release_vertices();
  for (Vertex* v : {m_start_origin, m_target_origin, m_start_end, m_target_end}) m_store.release_vertex(v);
  m_start_origin = m_target_origin = m_start_end = m_target_end = nullptr;
  if (m_previous_table) {
    SimpleHashTable::Iterator it;
    while (SimpleHashTable::Entry* e = m_previous_table->next(it)) {
      // The key is read and the entry unlinked while the vertex still exists; only then does it go
      // back to the graph store.
      m_previous_table->remove(e->key());
      m_store.release_vertex(static_cast<Vertex*>(e));
    }
    delete m_previous_table;
    m_previous_table = nullptr;
  }
  for (SimpleHashTable** t : {&m_forward_side, &m_backward_side, &m_cost_side, &m_walk_states, &m_via_links}) {
    delete *t;
    *t = nullptr;
  }
  // These two tables are emptied but kept. m_last_quad points to an entry of m_quads, so it has to
  // be cleared along with them.
  if (m_through_paths) m_through_paths->delete_entries();
  if (m_quads) m_quads->delete_entries();
  m_last_quad = nullptr;
  for (uint32_t d = 0; d < 2; ++d) m_contacts[d].clear();
  m_candidates.clear();
  m_start_slot_bits = m_target_slot_bits = 0;
  // Parking comes after the vertices have gone back to the store, and before m_options is cleared,
  // since the option bit is read from it.
  if (m_options & router_option::kParkGraphStore) m_store.park();
  m_status = 0;
  m_options = 0;
}

}  // namespace zcore
