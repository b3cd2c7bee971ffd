/*
 * Serves fixed-size items by threading a free list through the unused items' own first bytes, so
 * the list needs no memory of its own. alloc takes the head of the list and calls add_block when
 * the list is empty; free pushes in front, so the item freed last is reused first. The size passed
 * to alloc and free picks the pool or the general allocator, so both calls for one item must pass
 * the same size.
 */
#include "routing/containers/GFixedPool.h"

#include <cstring>
#include <utility>

#include "common/core/Assert.h"
#include "common/memory/Mem.h"
#include "routing/containers/PointerTable.h"

namespace zcore {

namespace {
// Items are spaced by whole 4-byte words, not by pointer alignment, so links are copied with
// memcpy: with 12-byte items, item 1 starts at byte 12.
void* link_of(void* item) {
  void* next;
  std::memcpy(&next, item, sizeof next);
  return next;
}
void set_link(void* item, void* next) { std::memcpy(item, &next, sizeof next); }
}  // namespace

void GFixedPool::init(uint32_t item_size) {
  ZCORE_CHECK(m_block_count == 0, "m_block_count == 0", "src/routing/GFixedPool", 20);
  if (item_size < sizeof(void*)) item_size = sizeof(void*);
  m_item_size = item_size;
  m_item_words = (item_size + 3) / 4;
}

bool GFixedPool::add_block() {
  // Room in the table comes first: were that step to fail after the allocation, the new block
  // would have no owner.
  if (!grow_pointer_table(m_blocks, m_block_capacity, m_block_count, 16)) return false;
  uint8_t* block = nullptr;
  if (mem_alloc(block_bytes(), &block) != kOk) return false;
  const uint32_t stride = 4 * m_item_words;
  const uint32_t number = m_block_count;
  std::memcpy(block + kItemsPerBlock * stride, &number, sizeof number);
  m_blocks[m_block_count++] = block;
  // Items 1 to 7 join the free list in order; item 0 is handed out.
  for (uint32_t i = kItemsPerBlock - 1; i >= 1; --i) {
    set_link(block + i * stride, m_free);
    m_free = block + i * stride;
  }
  set_link(block, m_free);
  m_free = block;
  return true;
}

void* GFixedPool::alloc(size_t size) {
  if (size != m_item_size || m_item_size == 0) {
    void* p = nullptr;
    if (mem_alloc_raw(size, &p) != kOk) return nullptr;
    return p;
  }
  if (!m_free && !add_block()) return nullptr;
  void* item = m_free;
  m_free = link_of(item);
  ++m_live;
  return item;
}

void GFixedPool::free(void* item, size_t size) {
  if (!item) return;
  if (size != m_item_size || m_item_size == 0) {
    mem_free_raw(&item);
    return;
  }
  set_link(item, m_free);
  m_free = item;
  --m_live;
}

void GFixedPool::release_all() {
  const uint32_t trailer_at = kItemsPerBlock * 4 * m_item_words;
  for (uint32_t i = 0; i < m_block_count; ++i) {
    uint8_t* block = static_cast<uint8_t*>(m_blocks[i]);
    uint32_t number;
    std::memcpy(&number, block + trailer_at, sizeof number);
    // The numbers still match after a swap, because the whole table moves together with its
    // blocks.
    ZCORE_CHECK(number == i, "number == i", "src/routing/GFixedPool", 80);
    mem_free(&block);
  }
  mem_free(&m_blocks);
  m_block_count = m_block_capacity = 0;
  m_free = nullptr;
  m_live = 0;
}

void GFixedPool::swap(GFixedPool& other) {
  std::swap(m_free, other.m_free);
  std::swap(m_blocks, other.m_blocks);
  std::swap(m_block_count, other.m_block_count);
  std::swap(m_block_capacity, other.m_block_capacity);
  std::swap(m_item_size, other.m_item_size);
  std::swap(m_item_words, other.m_item_words);
  std::swap(m_live, other.m_live);
}

}  // namespace zcore
