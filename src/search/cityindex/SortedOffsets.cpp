/*
 * Intersects and extends ascending offset lists in place.
 */
#include "search/cityindex/SortedOffsets.h"

namespace zcore {

void intersect_sorted(GVector<uint32_t>& a, const GVector<uint32_t>& b) {
  uint32_t kept = 0, i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i] < b[j]) {
      ++i;
    } else if (b[j] < a[i]) {
      ++j;
    } else {
      // kept never passes i, so this overwrites only entries already compared: {2, 5, 9} with {5,
      // 9, 12} ends as {5, 9}.
      a[kept++] = a[i];
      ++i, ++j;
    }
  }
  a.resize(kept);
}

uint32_t insert_sorted_unique(GVector<uint32_t>& set, uint32_t value) {
  uint32_t at = set.size();
  while (at > 0 && set[at - 1] > value) --at;
  if (at > 0 && set[at - 1] == value) return 0;
  return set.insert(at, 1, value);
}

}  // namespace zcore
