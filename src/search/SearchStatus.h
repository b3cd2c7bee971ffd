#pragma once
// Results of the address searches (32-bit), shared by the free-text
// parsing, its filters and the search drivers.
#include <cstdint>

namespace zcore {

enum : uint32_t {
  kSearchOk = 0,
  kSearchNoCountry = 1,        // no candidate country, or unsupported map data
  kSearchNoCity = 2,           // no place for the city (or no country or city asked)
  kSearchNoPostalCode = 3,     // no place for the postal code
  kSearchBadHouseNumber = 5,   // the house-number token is not a number
};

}  // namespace zcore
