#pragma once
// Capitals of the countries: where a country's marker goes when a search
// names only the country.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

struct CountryCapitalRow {
  const char16_t* code;  // ISO alpha-3
  PackedGeoCoordinate position;
};
constexpr uint32_t kCountryCapitalCount = 179;
extern const CountryCapitalRow country_capitals[kCountryCapitalCount];

// The capital of a code of exactly three characters, compared without
// regard to case: 0 with its position in out; 1 with out = (0, 0) when the
// code has no row, is not three characters long or is null.
uint32_t country_capital(const char16_t* code, PackedGeoCoordinate& out);

}  // namespace zcore
