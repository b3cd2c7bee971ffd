#pragma once
// The engine's country tables. A country is an index into the ISO 3166
// alpha-3 code table; map data stores it as one byte, and 245 (or any byte
// value from 245 up) means that no country is known.
#include <cstdint>

namespace zcore {

constexpr uint32_t kCountryCount = 245;
constexpr uint32_t kUnknownCountry = 245;

// The 245 alpha-3 codes in index order, which is ascending code order (the
// lookups rely on it), followed by a null entry at kUnknownCountry: so
// country_codes[index] is the code of any index 0 to 245, null for unknown.
extern const char16_t* const country_codes[kCountryCount + 1];

// One row of the country name table: a name (or another spelling or code)
// and the code it stands for. Most codes are alpha-3 codes of
// country_codes; US states and territories and Canadian provinces carry
// their two-letter postal codes, Australian states "AUS-" codes (see
// state_country_codes). Lookups search the rows in table order and compare
// names without regard to case, so the order decides between rows that
// share a name ("GEORGIA" the country comes before "Georgia" the state).
struct CountryNameRow {
  const char16_t* name;
  const char16_t* code;
};
constexpr uint32_t kCountryNameCount = 384;
extern const CountryNameRow country_names[kCountryNameCount];

// The codes of states and provinces that stand for their country: the 59
// postal codes of the US states, DC and territories, the 13 of the Canadian
// provinces and territories, and the 8 "AUS-" codes of the Australian
// states and territories.
struct StateCountryRow {
  const char16_t* state;
  const char16_t* country;
};
constexpr uint32_t kStateCodeCount = 80;
extern const StateCountryRow state_country_codes[kStateCodeCount];

// Index 0 to 244 of a code in country_codes, or -1 (also for null). A code
// whose length is not 3 is first replaced by its country when it is one of
// state_country_codes ("TX" gives the index of "USA"). Both comparisons are
// exact and case-sensitive.
int32_t country_index(const char16_t* code);

}  // namespace zcore
