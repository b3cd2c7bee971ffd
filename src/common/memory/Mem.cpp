/*
 * Wraps malloc, realloc and free behind a pointer slot and lets a hook veto requests first.
 * Allocation and reallocation ask should_fail, which takes the mutex only when the atomic flag
 * shows a hook. A veto ends like real exhaustion: an assertion report, then kOutOfMemory.
 */
#include "common/memory/Mem.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace zcore {
namespace {

std::mutex& hook_mutex() {
  static std::mutex m;
  return m;
}

AllocFailureHook& hook_slot() {
  static AllocFailureHook hook;
  return hook;
}

// Whether a hook is set, read without the lock: nearly every allocation
// runs without one.
std::atomic<bool> g_hook_set{false};

bool should_fail(size_t size) {
  if (!g_hook_set.load(std::memory_order_acquire)) return false;
  // Held while the hook runs, so a hook must not call mem_alloc or set_alloc_failure_hook, which
  // would lock this mutex again.
  std::lock_guard<std::mutex> lock(hook_mutex());
  const AllocFailureHook& hook = hook_slot();
  return hook && hook(size);
}

}  // namespace

AllocFailureHook set_alloc_failure_hook(AllocFailureHook hook) {
  std::lock_guard<std::mutex> lock(hook_mutex());
  AllocFailureHook old = std::move(hook_slot());
  hook_slot() = std::move(hook);
  g_hook_set.store(static_cast<bool>(hook_slot()), std::memory_order_release);
  return old;
}

ScopedAllocFailure::ScopedAllocFailure(uint64_t first, uint64_t count)
    : m_seen(std::make_shared<uint64_t>(0)) {
  std::shared_ptr<uint64_t> seen = m_seen;
  m_old = set_alloc_failure_hook([seen, first, count](size_t) {
    const uint64_t n = (*seen)++;
    // With first 2 and count 3, requests 2, 3 and 4 fail. Subtracting avoids first + count, which
    // would wrap for a count of UINT64_MAX.
    return n >= first && n - first < count;
  });
}

ScopedAllocFailure::~ScopedAllocFailure() { set_alloc_failure_hook(std::move(m_old)); }

Status mem_alloc_raw(size_t size, void** slot) {
  *slot = nullptr;
  // Success with a null slot: kOk alone does not promise a block.
  if (size == 0) return kOk;
  void* p = should_fail(size) ? nullptr : std::malloc(size);
  if (!p) {
    report_assertion("0", "src/common/Mem", 47);
    return kOutOfMemory;
  }
  *slot = p;
  return kOk;
}

void mem_free_raw(void** slot) {
  std::free(*slot);
  *slot = nullptr;
}

Status mem_realloc_raw(size_t size, void** slot) {
  if (!*slot) return mem_alloc_raw(size, slot);
  if (size == 0) {
    mem_free_raw(slot);
    return kOk;
  }
  void* p = should_fail(size) ? nullptr : std::realloc(*slot, size);
  if (!p) {
    // The old block stays valid and stays in the slot.
    report_assertion("0", "src/common/Mem", 75);
    return kOutOfMemory;
  }
  *slot = p;
  return kOk;
}

}  // namespace zcore
