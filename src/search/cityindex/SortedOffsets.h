#pragma once
// Ascending lists of record offsets without duplicates, as the city index
// search gathers and intersects them.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

// Keeps in a the values present in both ascending lists (a two-cursor walk).
void intersect_sorted(GVector<uint32_t>& a, const GVector<uint32_t>& b);

// Inserts value into the ascending set unless it is there; the place is
// searched from the end, since lists mostly arrive in ascending order.
// Answers 0, or kGrowthFailed when the set cannot grow.
uint32_t insert_sorted_unique(GVector<uint32_t>& set, uint32_t value);

}  // namespace zcore
