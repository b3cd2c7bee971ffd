#pragma once
// The land neighbours of countries, used to widen an address search from a
// default country to the countries around it.
#include <cstdint>

#include "common/containers/GVector.h"

namespace zcore {

// One row: a country and one of its neighbours. The table is grouped by
// country but not symmetric, and holds a few pairs twice; lookups keep its
// order and its repetitions.
struct CountryNeighbourRow {
  const char16_t* code;
  const char16_t* neighbour;
};
constexpr uint32_t kCountryNeighbourCount = 398;
extern const CountryNeighbourRow country_neighbour_pairs[kCountryNeighbourCount];

// Empties out, then appends in table order the neighbour of every row whose
// country equals the three-character code without regard to case. Null
// codes and codes of another length leave out empty. Answers 0, or
// kGrowthFailed when out cannot grow (the codes appended so far stay).
uint32_t country_neighbours(const char16_t* code, GVector<const char16_t*>& out);

}  // namespace zcore
