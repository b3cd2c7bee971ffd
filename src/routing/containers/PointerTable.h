#pragma once
// Growth of the pointer tables the containers keep (heap pages, pool
// blocks, slot-list chunks): doubling from a first size, new slots null.
#include <cstdint>
#include <cstring>

#include "common/memory/Mem.h"

namespace zcore {

// Makes room for index `needed` in a table of `size` pointers; false (the
// table as it was) when memory runs out.
template <class T>
bool grow_pointer_table(T**& table, uint32_t& size, uint32_t needed, uint32_t first_size) {
  if (needed < size) return true;
  uint64_t grown = size ? size : first_size;
  while (grown <= needed) grown *= 2;
  if (grown > 0xFFFFFFFFu / sizeof(T*)) return false;
  T** block = table;
  if (mem_realloc(sizeof(T*) * grown, &block) != kOk) {
    table = block;  // a failed realloc leaves the old block in place
    return false;
  }
  std::memset(block + size, 0, sizeof(T*) * (grown - size));
  table = block;
  size = static_cast<uint32_t>(grown);
  return true;
}

}  // namespace zcore
