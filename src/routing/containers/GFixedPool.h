#pragma once
// A pool of fixed-size items taken from blocks of eight. Freed items go to a
// free list (an item's first bytes link to the next free one) and are handed
// out again before a new block is made; blocks are freed only all at once.
// Requests of any other size go to the general allocator.
//
// A block is one allocation of eight items of the item size rounded up to
// 32-bit words, followed by a 32-bit trailer holding the block's number in
// the pool's block table; the trailer is checked when the block is freed,
// which catches an item written past its end.
#include <cstddef>
#include <cstdint>

namespace zcore {

class GFixedPool {
 public:
  static constexpr uint32_t kItemsPerBlock = 8;
  static constexpr uint32_t kTrailerBytes = 4;

  GFixedPool() = default;
  ~GFixedPool() { release_all(); }
  GFixedPool(const GFixedPool&) = delete;
  GFixedPool& operator=(const GFixedPool&) = delete;

  // Sets the item size (at least the size of a pointer, for the free list);
  // only before the first alloc or after release_all.
  void init(uint32_t item_size);

  // An item of `size` bytes: from the pool when size is the item size,
  // otherwise from the general allocator; null when memory runs out.
  void* alloc(size_t size);
  // Gives back what alloc handed out for the same size; null does nothing.
  void free(void* item, size_t size);
  // Frees every block; items still handed out become invalid.
  void release_all();
  // Exchanges blocks, free lists and item sizes with another pool: items
  // handed out by one are given back to the other from then on.
  void swap(GFixedPool& other);

  uint32_t item_size() const { return m_item_size; }
  uint32_t item_words() const { return m_item_words; }
  uint32_t live_count() const { return m_live; }
  uint32_t block_count() const { return m_block_count; }
  // Bytes of one block.
  uint32_t block_bytes() const { return kItemsPerBlock * 4 * m_item_words + kTrailerBytes; }

 private:
  bool add_block();

  void* m_free = nullptr;      // free-list head
  void** m_blocks = nullptr;   // block table
  uint32_t m_block_count = 0;
  uint32_t m_block_capacity = 0;
  uint32_t m_item_size = 0;
  uint32_t m_item_words = 0;
  uint32_t m_live = 0;
};

}  // namespace zcore
