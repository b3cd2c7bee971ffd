/*
 * Keeps map points, screen points and flag words at one shared capacity, which rises only after
 * all three blocks have grown, so a failed growth never promises room that is missing.
 */
#include "render/view/GPointBuffer.h"

#include "common/memory/Mem.h"

namespace zcore {

Status GPointBuffer::allocate() {
  if (allocated()) return kOk;
  if (!reserve(kInitialPoints)) {
    release();
    return kOutOfMemory;
  }
  return kOk;
}

void GPointBuffer::release() {
  mem_free(&m_map);
  mem_free(&m_screen);
  mem_free(&m_flags);
  m_input = nullptr;
  m_capacity = 0;
}

bool GPointBuffer::reserve(uint32_t n) {
  if (n <= m_capacity) return true;
  // For 600 points 256 doubles to 1024, which takes 32 flag words.
  uint32_t grown = m_capacity ? m_capacity : kInitialPoints;
  while (grown < n) grown = grown > 0x7FFFFFFF ? n : grown * 2;
  // Compared before the realloc, which may move m_map and would leave an input on the buffer's own
  // points dangling.
  const bool own_input = m_input == m_map;
  const size_t words = (static_cast<size_t>(grown) + 31) / 32;
  // Each block grows on its own; a failure leaves the smaller capacity.
  if (mem_realloc(sizeof(PackedGeoCoordinate) * grown, &m_map) != kOk) return false;
  if (own_input) m_input = m_map;
  if (mem_realloc(sizeof(GfxPoint) * grown, &m_screen) != kOk) return false;
  if (mem_realloc(sizeof(uint32_t) * words, &m_flags) != kOk) return false;
  m_capacity = grown;
  return true;
}

}  // namespace zcore
