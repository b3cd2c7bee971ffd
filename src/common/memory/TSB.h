/*
 * Deletes the held pointer at scope end, with delete for a single object and delete[] in the T[]
 * form; copying is disabled so that two holders do not free the same pointer.
 */
#pragma once
// A scoped holder of one heap object or of one heap array.
#include <cstddef>
#include <type_traits>

#include "common/core/Assert.h"

namespace zcore {

template <class T>
class TSB {
 public:
  explicit TSB(T* p = nullptr) : m_stored(p) {}
  ~TSB() { delete m_stored; }
  TSB(const TSB&) = delete;
  TSB& operator=(const TSB&) = delete;

  T* operator->() const {
    ZCORE_CHECK(m_stored != nullptr, "TSB::m_stored != 0", "src/common/Mem", 271);
    return m_stored;
  }
  T& operator*() const { return *operator->(); }
  T* get() const { return m_stored; }
  void reset(T* p = nullptr) {
    // Deleting here would leave the holder with a dangling pointer.
    if (p == m_stored) return;
    delete m_stored;
    m_stored = p;
  }
  // The caller takes over the delete; the holder is left null.
  T* release() {
    T* p = m_stored;
    m_stored = nullptr;
    return p;
  }

 private:
  T* m_stored;
};

template <class T>
class TSB<T[]> {
 public:
  explicit TSB(T* p = nullptr) : m_stored(p) {}
  ~TSB() { delete[] m_stored; }
  TSB(const TSB&) = delete;
  TSB& operator=(const TSB&) = delete;

  T& operator[](size_t i) const {
    // Only the pointer is checked: the length is not stored, so i must be in range.
    ZCORE_CHECK(m_stored != nullptr, "TSB::m_stored", "src/common/Mem", 310);
    return m_stored[i];
  }
  T* get() const { return m_stored; }
  void reset(T* p = nullptr) {
    if (p == m_stored) return;
    delete[] m_stored;
    m_stored = p;
  }

 private:
  T* m_stored;
};

}  // namespace zcore
