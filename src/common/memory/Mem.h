#pragma once
// The engine's heap helpers. They work on a pointer slot, so the slot always
// mirrors what is held: null means nothing is allocated.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "common/core/Assert.h"
#include "common/core/Status.h"

namespace zcore {

Status mem_alloc_raw(size_t size, void** slot);
void mem_free_raw(void** slot);
Status mem_realloc_raw(size_t size, void** slot);

template <class T>
Status mem_alloc(size_t size, T** slot) {
  void* p = nullptr;
  Status s = mem_alloc_raw(size, &p);
  *slot = static_cast<T*>(p);
  return s;
}

template <class T>
void mem_free(T** slot) {
  void* p = const_cast<void*>(static_cast<const void*>(*slot));
  mem_free_raw(&p);
  *slot = nullptr;
}

template <class T>
Status mem_realloc(size_t size, T** slot) {
  void* p = const_cast<void*>(static_cast<const void*>(*slot));
  Status s = mem_realloc_raw(size, &p);
  *slot = static_cast<T*>(p);
  return s;
}

// Allocation-failure seam for tests: the hook is asked before every
// allocation of mem_alloc and mem_realloc and makes it fail by answering
// true. An empty hook (the default) lets every allocation through.
using AllocFailureHook = std::function<bool(size_t size)>;
AllocFailureHook set_alloc_failure_hook(AllocFailureHook hook);

// Scoped form: fails the allocations numbered `first` .. `first + count - 1`
// (0 is the next allocation) while it lives, then restores the old hook.
class ScopedAllocFailure {
 public:
  explicit ScopedAllocFailure(uint64_t first, uint64_t count = UINT64_MAX);
  ~ScopedAllocFailure();
  ScopedAllocFailure(const ScopedAllocFailure&) = delete;
  ScopedAllocFailure& operator=(const ScopedAllocFailure&) = delete;
  uint64_t allocations_seen() const { return *m_seen; }

 private:
  AllocFailureHook m_old;
  std::shared_ptr<uint64_t> m_seen;
};

// Runs element destructors over [begin, end).
template <class T>
void destroy_range(T* begin, T* end) {
  ZCORE_CHECK(begin <= end, "begin <= end", "src/common/Mem", 97);
  for (T* p = begin; p != end; ++p) p->~T();
}

// Copy-constructs n elements from src into raw storage at dst; a null
// target is skipped.
template <class T>
void construct_range(T* dst, const T* src, size_t n) {
  if (!dst) return;
  for (size_t i = 0; i < n; ++i) new (dst + i) T(src[i]);
}

// Copy-constructs n copies of one value into raw storage.
template <class T>
void construct_fill(T* dst, const T& value, size_t n) {
  if (!dst) return;
  for (size_t i = 0; i < n; ++i) new (dst + i) T(value);
}

}  // namespace zcore
