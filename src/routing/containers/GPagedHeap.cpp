/*
 * Stores a binary min-heap whose entries move by being copied between positions. insert puts an
 * entry at the end and lets move_up lift it; remove_root brings the last entry to the root and
 * lets move_down sink it. Moves go through place, which in handle mode writes the new position
 * into the item's PQData; decrease_key and key_of rely on that to reach an entry without a search.
 */
#include "routing/containers/GPagedHeap.h"

#include <cstring>

#include "common/memory/Mem.h"
#include "routing/containers/PointerTable.h"

namespace zcore {

namespace {
constexpr uint32_t kInitialTableSize = 1024;
}  // namespace

GPagedHeap::GPagedHeap(Mode mode, uint32_t capacity) : m_capacity(capacity), m_mode(mode) {}

GPagedHeap::~GPagedHeap() {
  for (uint32_t i = 0; i < m_table_size; ++i) mem_free(&m_pages[i]);
  mem_free(&m_pages);
}

uint32_t GPagedHeap::pages_held() const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < m_table_size; ++i) n += m_pages[i] != nullptr;
  return n;
}

void GPagedHeap::clear_entry(Entry& e) {
  e.key = kEmptyKey;
  e.handle = nullptr;  // also zeroes the value pair
}

void GPagedHeap::place(uint32_t p, const Entry& e) {
  entry(p) = e;
  // In value mode the same bytes hold two numbers, so the mode is tested before the handle is
  // followed.
  if (m_mode == kHandleMode && e.handle) e.handle->heap_position = p;
}

void GPagedHeap::exchange(uint32_t p, uint32_t q) {
  const Entry a = entry(p);
  place(p, entry(q));
  place(q, a);
}

bool GPagedHeap::ensure_page(uint32_t page) {
  if (!grow_pointer_table(m_pages, m_table_size, page, kInitialTableSize)) return false;
  if (m_pages[page]) return true;
  Entry* fresh = nullptr;
  if (mem_alloc(sizeof(Entry) * kPageEntries, &fresh) != kOk) return false;
  for (uint32_t i = 0; i < kPageEntries; ++i) clear_entry(fresh[i]);
  m_pages[page] = fresh;
  return true;
}

void GPagedHeap::move_up(uint32_t p) {
  // The entry is held aside while larger parents shift down one step, and is written once at the
  // end. From position 5 the path is 2, 1, 0; a parent with an equal key stops it.
  const Entry e = entry(p);
  while (p != 0) {
    const uint32_t q = p >> 1;
    const Entry& parent = entry(q);
    if (e.key >= parent.key) break;
    place(p, parent);
    p = q;
  }
  place(p, e);
}

void GPagedHeap::move_down(uint32_t i) {
  // Position 0's only child is 1; position i >= 1 has 2i and 2i + 1.
  const Entry e = entry(i);
  for (;;) {
    uint32_t c;
    if (i == 0) {
      if (m_count < 2) break;
      c = 1;
    } else {
      const uint64_t l = uint64_t{2} * i;
      if (l >= m_count) break;
      c = static_cast<uint32_t>(l);
      // c is even here, so c + 1 is on the same page; if it equals the count, key_at gives
      // kEmptyKey and a left child with a smaller key wins.
      if (key_at(c + 1) <= entry(c).key) ++c;  // equal children go right
    }
    const Entry& child = entry(c);
    if (e.key <= child.key) break;
    place(i, child);
    i = c;
  }
  place(i, e);
}

uint32_t GPagedHeap::insert(const Entry& e) {
  const uint32_t p = m_count;
  if (p == 0xFFFFFFFF || !ensure_page(p >> 10)) return kPushFailed;
  ++m_count;
  place(p, e);
  move_up(p);
  // With capacity 4 the fourth push leaves three entries. The one dropped is whichever stands last
  // after move_up, which need not have the largest key.
  if (m_count >= m_capacity) {
    // At the capacity the entry now in the last position is dropped.
    --m_count;
    Entry& last = entry(m_count);
    if (m_mode == kHandleMode && last.handle) last.handle->heap_position = PQData::kNotInHeap;
    clear_entry(last);
  }
  return m_count;
}

uint32_t GPagedHeap::push(int32_t key, PQData* handle) {
  Entry e;
  e.key = key;
  e.handle = handle;
  return insert(e);
}

uint32_t GPagedHeap::push(int32_t key, uint32_t first, uint32_t second) {
  Entry e;
  e.key = key;
  e.value = {first, second};
  return insert(e);
}

int32_t GPagedHeap::remove_root(Entry* out) {
  if (m_count == 0) {
    clear_entry(*out);
    return kEmptyKey;
  }
  Entry& root = entry(0);
  const int32_t k = root.key;
  *out = root;
  if (m_mode == kHandleMode && root.handle) root.handle->heap_position = PQData::kNotInHeap;
  // Cleared before the exchange: place would otherwise write the last position into the popped
  // item's PQData and undo kNotInHeap.
  clear_entry(root);
  const uint32_t old_count = m_count;
  exchange(0, old_count - 1);
  // The empty entry now sits at old_count - 1; it sinks below every key.
  --m_count;
  move_down(0);
  // Popping from 2048 entries leaves 2047 on pages 0 and 1; page 2 stays as the spare and page 3
  // is freed. The spare saves an allocation each time the count swings around a page boundary.
  if (old_count % kPageEntries == 0) {
    const uint32_t spare = (old_count >> 10) + 1;
    if (spare < m_table_size) mem_free(&m_pages[spare]);
  }
  return k;
}

int32_t GPagedHeap::pop(PQData** handle) {
  Entry e;
  const int32_t k = remove_root(&e);
  *handle = m_mode == kHandleMode ? e.handle : nullptr;
  return k;
}

int32_t GPagedHeap::pop(Value* value) {
  Entry e;
  const int32_t k = remove_root(&e);
  *value = m_mode == kValueMode ? Value{e.value.first, e.value.second} : Value{};
  return k;
}

int32_t GPagedHeap::key_of(const PQData* handle) const {
  if (!handle || handle->heap_position >= m_count) return kEmptyKey;
  return entry(handle->heap_position).key;
}

void GPagedHeap::decrease_key(int32_t key, PQData* handle) {
  if (m_mode != kHandleMode || !handle || handle->heap_position >= m_count) return;
  const uint32_t p = handle->heap_position;
  // A position below the count may belong to an item of another heap, so the entry must point back
  // to this handle.
  if (entry(p).handle != handle) return;
  const int32_t old = entry(p).key;
  entry(p).key = key;
  if (key < old) {
    move_up(p);
  } else {
    move_down(p);
  }
}

}  // namespace zcore
