/*
 * Frees, replaces or hands over the one buffer a block owns; a null pointer goes with size 0.
 */
#include "common/memory/MemBlock.h"

#include "common/memory/Mem.h"

namespace zcore {

MemBlock::~MemBlock() { mem_free(&m_data); }

void MemBlock::reset(void* p, uint32_t size) {
  mem_free(&m_data);
  m_data = static_cast<uint8_t*>(p);
  m_size = p ? size : 0;
}

uint8_t* MemBlock::release() {
  uint8_t* p = m_data;
  m_data = nullptr;
  m_size = 0;
  return p;
}

}  // namespace zcore
