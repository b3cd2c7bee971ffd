/*
 * Halves the range [lo, hi) that may still hold the key until the comparator answers 0 or nothing
 * is left; among equal elements, whichever is probed first is returned.
 */
#include "common/containers/BinarySearch.h"

namespace zcore {

const void* binary_search(const void* key, const void* base, uint32_t count, uint32_t element_size,
                          SearchComparator comparator) {
  const auto* bytes = static_cast<const uint8_t*>(base);
  uint32_t lo = 0;
  uint32_t hi = count;
  while (lo < hi) {
    // Adding half the distance avoids an overflow of lo + hi.
    const uint32_t mid = lo + (hi - lo) / 2;
    const void* element = bytes + static_cast<uint64_t>(mid) * element_size;
    const int order = comparator(key, element);
    if (order < 0)
      hi = mid;
    else if (order > 0)
      lo = mid + 1;
    else
      return element;
  }
  return nullptr;
}

}  // namespace zcore
