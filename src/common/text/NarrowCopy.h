#pragma once
// An owned, malloc'ed narrow text: the result of GString::narrow_copy. The
// copy frees its text when it goes; release() hands the pointer over to a
// caller that then frees it with free().
#include <cstdlib>

namespace zcore {

class NarrowCopy {
 public:
  NarrowCopy() = default;
  // A malloc'ed copy of text; null stays null (also when memory is missing).
  explicit NarrowCopy(const char* text);
  NarrowCopy(NarrowCopy&& other) noexcept : m_text(other.release()) {}
  NarrowCopy& operator=(NarrowCopy&& other) noexcept;
  NarrowCopy(const NarrowCopy&) = delete;
  NarrowCopy& operator=(const NarrowCopy&) = delete;
  ~NarrowCopy() { std::free(m_text); }

  const char* get() const { return m_text; }
  char* release() {
    char* t = m_text;
    m_text = nullptr;
    return t;
  }

 private:
  friend class GString;
  char* m_text = nullptr;
};

}  // namespace zcore
