#pragma once
// Cache entries allocated through mem_alloc, so that a refused allocation
// is an ordinary result (new (std::nothrow) answers null) and tests can
// refuse it with ScopedAllocFailure. Deleting through a table's Entry
// pointer frees with mem_free, since the entries' destructors are virtual.
#include <cstddef>
#include <new>

#include "common/memory/Mem.h"

namespace zcore {

struct HeapEntry {
  static void* operator new(size_t size, const std::nothrow_t&) noexcept {
    void* p = nullptr;
    mem_alloc_raw(size, &p);
    return p;
  }
  static void* operator new(size_t size) {
    void* p = operator new(size, std::nothrow);
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void operator delete(void* p) noexcept { mem_free_raw(&p); }
};

}  // namespace zcore
