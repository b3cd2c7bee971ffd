/*
 * Carves aligned pieces out of fixed-size blocks; a full block does not move on to its neighbour,
 * so the caller has to create another and pass the old one as its next.
 */
#include "routing/containers/GBumpBlock.h"

#include <new>

#include "common/memory/Mem.h"

namespace zcore {

GBumpBlock* GBumpBlock::create(GBumpBlock* next) {
  void* p = nullptr;
  if (mem_alloc_raw(sizeof(GBumpBlock), &p) != kOk) return nullptr;
  GBumpBlock* block = new (p) GBumpBlock;
  block->m_next = next;
  return block;
}

void GBumpBlock::destroy(GBumpBlock* block) {
  if (!block) return;
  block->~GBumpBlock();
  void* p = block;
  mem_free_raw(&p);
}

void GBumpBlock::destroy_chain(GBumpBlock* block) {
  while (block) {
    // Read first, since destroy frees the block that holds the link.
    GBumpBlock* next = block->m_next;
    destroy(block);
    block = next;
  }
}

void* GBumpBlock::alloc(uint32_t n) {
  const uint32_t used = kDataBytes - m_remaining;
  // After 5 bytes the next piece starts at 8, and taking 10 there leaves 16366; the 3 skipped
  // bytes stay unused.
  const uint32_t start = (used + 7) & ~7u;
  if (start > kDataBytes || n > kDataBytes - start) return nullptr;
  m_remaining = kDataBytes - start - n;
  return m_data + start;
}

uint64_t GBumpBlock::chain_bytes() const {
  uint64_t n = 0;
  for (const GBumpBlock* b = this; b; b = b->m_next) n += kBlockBytes;
  return n;
}

void GBumpBlock::free_chain() {
  destroy_chain(m_next);
  m_next = nullptr;
}

}  // namespace zcore
