/*
 * Keeps its chunks both linked through next and listed in a table, and add_chunk updates the two
 * together. append looks for room in the last chunk alone. set falls back to append, so a caller
 * must keep the index that comes back: with two full chunks, set(40, v) answers 16.
 */
#include "routing/containers/GSlotList.h"

#include <cstring>
#include <new>

#include "common/memory/Mem.h"
#include "routing/containers/PointerTable.h"

namespace zcore {

GSlotList::GSlotList(GFixedPool* pool) : m_pool(pool) {
  if (!m_pool) {
    void* p = nullptr;
    if (mem_alloc_raw(sizeof(GFixedPool), &p) == kOk) {
      // If the allocation above fails, m_pool stays null and add_chunk refuses, so append answers
      // kNoSlot.
      m_pool = new (p) GFixedPool;
      m_pool->init(sizeof(Chunk));
      m_owns_pool = true;
    }
  }
}

GSlotList::~GSlotList() {
  // Chunks go back while the pool still exists; an owned pool is destroyed next.
  clear();
  if (m_owns_pool) {
    m_pool->~GFixedPool();
    void* p = m_pool;
    mem_free_raw(&p);
  }
}

void GSlotList::clear() {
  for (uint32_t i = 0; i < m_chunk_count; ++i) m_pool->free(m_chunks[i], sizeof(Chunk));
  mem_free(&m_chunks);
  m_chunk_count = m_table_size = 0;
}

bool GSlotList::add_chunk() {
  if (!m_pool) return false;
  if (!grow_pointer_table(m_chunks, m_table_size, m_chunk_count, 4)) return false;
  Chunk* c = static_cast<Chunk*>(m_pool->alloc(sizeof(Chunk)));
  if (!c) return false;
  // Pool memory can still hold a free-list link or old values, but an empty slot must read 0.
  std::memset(c, 0, sizeof *c);
  if (m_chunk_count) m_chunks[m_chunk_count - 1]->next = c;
  m_chunks[m_chunk_count++] = c;
  return true;
}

uint32_t GSlotList::append(uint32_t value) {
  if (value == 0) return kNoSlot;
  if (m_chunk_count) {
    Chunk* last = m_chunks[m_chunk_count - 1];
    for (uint32_t s = 0; s < kSlotsPerChunk; ++s) {
      if (last->slots[s] == 0) {
        last->slots[s] = value;
        return (m_chunk_count - 1) * kSlotsPerChunk + s;
      }
    }
  }
  if (!add_chunk()) return kNoSlot;
  m_chunks[m_chunk_count - 1]->slots[0] = value;
  return (m_chunk_count - 1) * kSlotsPerChunk;
}

uint32_t GSlotList::set(uint32_t index, uint32_t value) {
  if (value == 0) return kNoSlot;
  if ((index >> 3) < m_chunk_count) {
    m_chunks[index >> 3]->slots[index & 7] = value;
    return index;
  }
  return append(value);
}

}  // namespace zcore
