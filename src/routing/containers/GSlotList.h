#pragma once
// A list of nonzero 32-bit values in chained chunks of eight slots (0 marks
// an empty slot): slot i lives in chunk i >> 3 at i & 7. Chunks come from a
// GFixedPool, the caller's or one the list creates and owns. A table of the
// chunks reaches chunk i >> 3 directly, so get does not walk the chain.
#include <cstdint>

#include "routing/containers/GFixedPool.h"

namespace zcore {

class GSlotList {
 public:
  static constexpr uint32_t kSlotsPerChunk = 8;
  // What append and set answer when memory runs out or the value is 0.
  static constexpr uint32_t kNoSlot = 0xFFFFFFFF;

  struct Chunk {
    Chunk* next;
    uint32_t slots[kSlotsPerChunk];
  };

  // With a null pool the list makes its own, sized for chunks.
  explicit GSlotList(GFixedPool* pool = nullptr);
  // Gives the chunks back to the pool (and frees the pool when owned).
  ~GSlotList();
  GSlotList(const GSlotList&) = delete;
  GSlotList& operator=(const GSlotList&) = delete;

  // Stores the value in the first empty slot of the last chunk, or in the
  // first slot of a new chunk when that one is full; answers the slot's
  // index.
  uint32_t append(uint32_t value);
  // Writes slot `index` when its chunk exists, else appends; answers the
  // index written.
  uint32_t set(uint32_t index, uint32_t value);
  // The value of slot `index`, 0 when it is empty or beyond the chunks.
  uint32_t get(uint32_t index) const {
    const uint32_t c = index >> 3;
    return c < m_chunk_count ? m_chunks[c]->slots[index & 7] : 0;
  }

  uint32_t chunk_count() const { return m_chunk_count; }
  // Gives the chunks back to another pool from now on: the pool whose
  // blocks hold them after a GFixedPool::swap. Only for a caller's pool.
  void repoint_pool(GFixedPool* pool) {
    if (!m_owns_pool) m_pool = pool;
  }
  // Chunks back to the pool; the list is empty afterwards.
  void clear();

 private:
  bool add_chunk();

  GFixedPool* m_pool;
  bool m_owns_pool = false;
  Chunk** m_chunks = nullptr;  // chunk table: chunk i at m_chunks[i]
  uint32_t m_chunk_count = 0;
  uint32_t m_table_size = 0;
};

}  // namespace zcore
