#pragma once
// An owned block of bytes from mem_alloc and its size. Resource items are
// read into one; the destructor frees the data.
#include <cstdint>

namespace zcore {

class MemBlock {
 public:
  MemBlock() = default;
  ~MemBlock();
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;

  // Frees the held data and takes p (a block from mem_alloc, or null) with
  // its size.
  void reset(void* p = nullptr, uint32_t size = 0);
  // Hands the data over to the caller (free it with mem_free) and leaves
  // the block empty.
  uint8_t* release();

  uint8_t* data() { return m_data; }
  const uint8_t* data() const { return m_data; }
  uint32_t size() const { return m_size; }
  bool empty() const { return m_data == nullptr; }

 private:
  uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
};

}  // namespace zcore
