/*
 * Keeps elements [0, m_size) alive inside a raw block of m_capacity slots; slots past m_size hold
 * no live object. Insertions go through make_room, which grows the block and shifts the tail,
 * after which the caller constructs into the gap and only then raises m_size. Copying and resizing
 * call reserve directly and so grow to exactly what was asked. A failed growth leaves the size as
 * it was, except in assignment, which may already have emptied the target.
 */
#pragma once
// The engine's growable array. Storage is one heap block managed with
// mem_realloc; elements are relocated with plain memory moves, so element
// types must tolerate bytewise relocation (strings, handles and records of
// plain words do). Growth failures are results (-1), never exceptions.
#include <cstdint>
#include <cstring>
#include <new>

#include "common/core/Assert.h"
#include "common/memory/Mem.h"

namespace zcore {

template <class T>
class GVector {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  GVector() = default;
  // Takes the other's capacity, not just its size. A refused allocation leaves this vector empty
  // with no other sign, so a caller that must know compares sizes.
  GVector(const GVector& other) {
    if (other.m_capacity == 0) return;
    if (reserve(other.m_capacity) != 0) return;
    construct_range(m_pfirst, other.m_pfirst, other.m_size);
    m_size = other.m_size;
  }
  ~GVector() { clear(); }

  GVector& operator=(const GVector& other) {
    if (this == &other) return *this;
    if (other.m_size == 0) {
      clear();
      return *this;
    }
    if (other.m_capacity > m_capacity) {
      // Destroy first so the reallocation moves no live element twice.
      destroy_range(m_pfirst, m_pfirst + m_size);
      // The elements are already destroyed, so the size must drop to 0 before the early return
      // below; otherwise the destructor would destroy them again.
      m_size = 0;
      if (reserve(other.m_capacity) != 0) return *this;
    }
    // Slots alive on both sides are assigned, the rest constructed or destroyed: going from 2
    // elements to 5 assigns 2 and constructs 3, from 5 to 2 assigns 2 and destroys 3.
    const uint32_t common = m_size < other.m_size ? m_size : other.m_size;
    for (uint32_t i = 0; i < common; ++i) m_pfirst[i] = other.m_pfirst[i];
    if (other.m_size > m_size)
      construct_range(m_pfirst + m_size, other.m_pfirst + m_size, other.m_size - m_size);
    else
      destroy_range(m_pfirst + other.m_size, m_pfirst + m_size);
    m_size = other.m_size;
    return *this;
  }

  T& operator[](uint32_t i) {
    ZCORE_CHECK(i < m_size, "i < m_size", "src/common/GVector", 338);
    return m_pfirst[i];
  }
  const T& operator[](uint32_t i) const {
    ZCORE_CHECK(i < m_size, "i < m_size", "src/common/GVector", 349);
    return m_pfirst[i];
  }

  // Pointer to element i; index 0 of an empty vector gives the data pointer.
  T* at_ptr(uint32_t i) {
    ZCORE_CHECK(i == 0 || i < m_size, "i == 0 || i < m_size", "src/common/GVector", 506);
    return m_pfirst + i;
  }
  const T* at_ptr(uint32_t i) const {
    ZCORE_CHECK(i == 0 || i < m_size, "i == 0 || i < m_size", "src/common/GVector", 506);
    return m_pfirst + i;
  }
  T* data() { return m_pfirst; }
  const T* data() const { return m_pfirst; }

  T& back() {
    ZCORE_CHECK(!empty(), "!empty( )", "src/common/GVector", 371);
    return m_pfirst[m_size - 1];
  }
  const T& back() const {
    ZCORE_CHECK(!empty(), "!empty( )", "src/common/GVector", 371);
    return m_pfirst[m_size - 1];
  }

  bool empty() const { return m_size == 0; }
  uint32_t size() const { return m_size; }
  uint32_t capacity() const { return m_capacity; }

  iterator begin() { return m_pfirst; }
  iterator end() { return m_pfirst + m_size; }
  const_iterator begin() const { return m_pfirst; }
  const_iterator end() const { return m_pfirst + m_size; }

  uint32_t reserve(uint32_t n) {
    if (n <= m_capacity) return 0;
    T* block = m_pfirst;
    // Multiplied in 64 bits so that an overflow of a 32-bit size_t shows before the cast.
    if (static_cast<uint64_t>(n) * sizeof(T) > SIZE_MAX) return kGrowthFailed;
    if (mem_realloc(static_cast<size_t>(n) * sizeof(T), &block) != kOk) return kGrowthFailed;
    m_pfirst = block;
    m_capacity = n;
    return 0;
  }

  uint32_t insert(uint32_t index, uint32_t count, const T& value) {
    if (index > m_size) index = m_size;
    // The value may live inside this vector: copy it before storage moves.
    alignas(T) unsigned char copy_storage[sizeof(T)];
    T* copy = new (copy_storage) T(value);
    uint32_t r = make_room(index, count);
    if (r == 0) construct_fill(m_pfirst + index, *copy, count);
    copy->~T();
    if (r == 0) m_size += count;
    return r;
  }

  uint32_t insert(uint32_t index, uint32_t count, const T* items) {
    if (index > m_size) index = m_size;
    if (count == 0) return 0;
    // Items inside this vector would move with the storage: copy them first.
    if (items >= m_pfirst && items < m_pfirst + m_capacity) {
      // The copy has its own block, so the nested call does not take this branch again.
      GVector<T> copy;
      if (copy.insert(0, count, items + 0) != 0) return kGrowthFailed;
      return insert(index, count, copy.m_pfirst);
    }
    uint32_t r = make_room(index, count);
    if (r != 0) return r;
    construct_range(m_pfirst + index, items, count);
    m_size += count;
    return 0;
  }

  uint32_t push_back(const T& item) { return insert(m_size, 1, item); }

  // An empty range aborts, as does one past the end. With 5 elements, erase(1, 3) destroys 1 and
  // 2, moves 3 and 4 down and leaves size 3; the vacated slots are not destroyed, as their objects
  // now live lower down. Capacity stays.
  void erase(uint32_t begin, uint32_t end) {
    ZCORE_CHECK(end <= m_size, "end <= m_size", "src/common/GVector", 438);
    ZCORE_CHECK(begin < end, "begin < end", "src/common/GVector", 439);
    destroy_range(m_pfirst + begin, m_pfirst + end);
    std::memmove(static_cast<void*>(m_pfirst + begin), static_cast<const void*>(m_pfirst + end),
                 static_cast<size_t>(m_size - end) * sizeof(T));
    m_size -= end - begin;
  }

  void erase_at(T* where) {
    ZCORE_CHECK(where >= m_pfirst, "&(*where) >= m_pfirst", "src/common/GVector", 481);
    const uint32_t i = static_cast<uint32_t>(where - m_pfirst);
    erase(i, i + 1);
  }

  uint32_t resize(uint32_t n) {
    if (n < m_size) {
      destroy_range(m_pfirst + n, m_pfirst + m_size);
    } else if (n > m_size) {
      if (n > m_capacity && reserve(n) != 0) return kGrowthFailed;
      // Default-initialises: elements of plain words keep whatever bytes the block held. The
      // overload with a fill gives known values.
      for (uint32_t i = m_size; i < n; ++i) new (m_pfirst + i) T;
    }
    m_size = n;
    return 0;
  }

  uint32_t resize(uint32_t n, const T& fill) {
    if (n <= m_size) return resize(n);
    alignas(T) unsigned char copy_storage[sizeof(T)];
    // fill may refer to an element of this vector, which reserve could move.
    T* copy = new (copy_storage) T(fill);
    uint32_t r = 0;
    if (n > m_capacity && reserve(n) != 0) r = kGrowthFailed;
    if (r == 0) {
      construct_fill(m_pfirst + m_size, *copy, n - m_size);
      m_size = n;
    }
    copy->~T();
    return r;
  }

  // Frees the block as well, whereas resize(0) keeps the capacity. The size test is needed because
  // erase aborts on an empty range.
  void clear() {
    if (m_size) erase(0, m_size);
    mem_free(&m_pfirst);
    m_capacity = 0;
  }

  // Exchanges only the three fields, so pointers to elements stay valid but now belong to the
  // other vector.
  void swap(GVector& other) {
    T* p = m_pfirst;
    m_pfirst = other.m_pfirst;
    other.m_pfirst = p;
    uint32_t c = m_capacity;
    m_capacity = other.m_capacity;
    other.m_capacity = c;
    uint32_t s = m_size;
    m_size = other.m_size;
    other.m_size = s;
  }

 private:
  // Grows by the larger of the need and half the capacity, then opens a gap
  // of count elements at index.
  uint32_t make_room(uint32_t index, uint32_t count) {
    const uint64_t need = static_cast<uint64_t>(m_size) + count;
    if (need > UINT32_MAX) return kGrowthFailed;
    if (need > m_capacity) {
      // With a full capacity of 8, adding 1 needs 9, and 8 + 4 = 12 wins; from capacity 0 the need
      // wins. If the larger step passes 32 bits, the exact need is used.
      uint64_t grown = static_cast<uint64_t>(m_capacity) + m_capacity / 2;
      uint64_t target = need > grown ? need : grown;
      if (target > UINT32_MAX) target = need;
      if (reserve(static_cast<uint32_t>(target)) != 0) return kGrowthFailed;
    }
    // With 5 elements, a gap of 3 at index 2 moves elements 2 to 4 into slots 5 to 7. The gap then
    // holds stale bytes, so callers must construct there, not assign, and m_size is still the old
    // one.
    if (count && index < m_size)
      std::memmove(static_cast<void*>(m_pfirst + index + count), static_cast<const void*>(m_pfirst + index),
                   static_cast<size_t>(m_size - index) * sizeof(T));
    return 0;
  }

  T* m_pfirst = nullptr;
  uint32_t m_capacity = 0;
  uint32_t m_size = 0;
};

}  // namespace zcore
