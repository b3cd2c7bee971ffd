#pragma once
// The part of every item kept in a handle-mode GPagedHeap: the item's heap
// position, which the heap rewrites whenever the item's entry moves.
#include <cstdint>

namespace zcore {

struct PQData {
  // Positions are 32-bit; all ones says the item is in no heap.
  static constexpr uint32_t kNotInHeap = 0xFFFFFFFF;
  uint32_t heap_position = kNotInHeap;

  bool in_heap() const { return heap_position != kNotInHeap; }
};

}  // namespace zcore
