#pragma once
// Binary search over a sorted array of fixed-size elements.
#include <cstdint>

namespace zcore {

// Answers -1 when the element is greater than the key, 1 when it is
// smaller, 0 on a match.
using SearchComparator = int (*)(const void* key, const void* element);

// The matching element of base[0 .. count), or null when none matches (or
// the range is empty). The array must be sorted as the comparator sees it.
const void* binary_search(const void* key, const void* base, uint32_t count, uint32_t element_size,
                          SearchComparator comparator);

}  // namespace zcore
