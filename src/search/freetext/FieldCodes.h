#pragma once
// Field codes of the free-text search. A reading is a GString whose UTF-16
// units are field codes, one per token in token order; the tokens of one
// field stand next to each other.
#include <cstdint>

namespace zcore {

enum : uint32_t {
  kFieldCountry = 2,
  kFieldCity = 3,
  kFieldPostalCode = 4,
  kFieldStreet = 5,
  kFieldHouseNumber = 6,
};

// How many tokens a field may take: 2 for country, city and street, 1 for
// postal code and house number, 0 for any other code.
uint32_t field_span_limit(uint32_t code);

}  // namespace zcore
