#pragma once
// Test seam: the test executable replaces the global operator new, and
// while a ScopedFailingNew lives the allocations numbered first ..
// first + count - 1 (0 is the next one) throw std::bad_alloc, as the
// standard containers see a failing allocator. Only the thread that created
// the scope counts and fails.
#include <cstdint>

namespace zgeo_test {

class ScopedFailingNew {
 public:
  explicit ScopedFailingNew(uint64_t first, uint64_t count = UINT64_MAX);
  ~ScopedFailingNew();
  ScopedFailingNew(const ScopedFailingNew&) = delete;
  ScopedFailingNew& operator=(const ScopedFailingNew&) = delete;

  // Allocations asked for since the scope began.
  uint64_t allocations_seen() const;
};

}  // namespace zgeo_test
