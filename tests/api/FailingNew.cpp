/*
 * Replaces the global allocation operators with malloc and free and lets a per-thread window
 * decide which requests fail. The scope object arms the window, each operator new passes through
 * the same counter, and the destructor disarms it. The delete forms all end in free, matching the
 * malloc behind each new.
 */
#include "api/FailingNew.h"

#include <cstdlib>
#include <new>

namespace {

struct FailureWindow {
  bool armed = false;
  uint64_t seen = 0;
  uint64_t first = 0;
  uint64_t count = 0;
};

thread_local FailureWindow window;

bool should_fail() {
  if (!window.armed) return false;
  // Failed requests are counted too, so numbering goes on through the window.
  const uint64_t n = window.seen++;
  // Subtracting avoids first + count, which would wrap for first = 1 with the default count of
  // UINT64_MAX.
  return n >= window.first && n - window.first < window.count;
}

void* allocate(std::size_t size) {
  if (should_fail()) throw std::bad_alloc();
  // malloc(0) may return null, but operator new must return a usable pointer, hence at least one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The no-throw forms too: a sanitizer's runtime would otherwise serve them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace zgeo_test {

// Resets the count and replaces any window already armed on this thread, so scopes do not nest.
ScopedFailingNew::ScopedFailingNew(uint64_t first, uint64_t count) { window = {true, 0, first, count}; }

ScopedFailingNew::~ScopedFailingNew() { window.armed = false; }

uint64_t ScopedFailingNew::allocations_seen() const { return window.seen; }

}  // namespace zgeo_test
