#pragma once
// Chained blocks of 16,384 data bytes handing out memory from the front of
// their free part. Nothing is given back singly: a chain is freed whole.
#include <cstddef>
#include <cstdint>

namespace zcore {

class GBumpBlock {
 public:
  static constexpr uint32_t kDataBytes = 16384;
  // What one block counts for in chain_bytes: the link, the data and the
  // count of remaining bytes.
  static constexpr uint32_t kBlockBytes = 16392;

  // A new block (remaining 16,384, no next) from the general allocator;
  // null when memory runs out.
  static GBumpBlock* create(GBumpBlock* next = nullptr);
  // Frees one block (not its chain).
  static void destroy(GBumpBlock* block);
  // Frees the block and every block after it.
  static void destroy_chain(GBumpBlock* block);

  // n bytes from the front of the free part, at an 8-byte boundary; null
  // when they do not fit the remaining bytes.
  void* alloc(uint32_t n);
  // kBlockBytes times the number of blocks in the chain from this one.
  uint64_t chain_bytes() const;
  // Frees every block after this one.
  void free_chain();

  GBumpBlock* next() const { return m_next; }
  uint32_t remaining() const { return m_remaining; }

 private:
  GBumpBlock() = default;

  GBumpBlock* m_next = nullptr;
  alignas(8) uint8_t m_data[kDataBytes];
  uint32_t m_remaining = kDataBytes;
};

}  // namespace zcore
