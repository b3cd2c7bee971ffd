/*
 * Copies a narrow text into malloc'ed memory and moves ownership between holders, freeing the
 * target's old text before taking the other's.
 */
#include "common/text/NarrowCopy.h"

#include <cstring>

namespace zcore {

NarrowCopy::NarrowCopy(const char* text) {
  if (!text) return;
  const size_t n = std::strlen(text) + 1;
  m_text = static_cast<char*>(std::malloc(n));
  if (m_text) std::memcpy(m_text, text, n);
}

NarrowCopy& NarrowCopy::operator=(NarrowCopy&& other) noexcept {
  if (this != &other) {
    std::free(m_text);
    m_text = other.release();
  }
  return *this;
}

}  // namespace zcore
