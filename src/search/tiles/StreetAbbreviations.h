#pragma once
// The street-type words of the street search: the keywords that are never
// compared with index words, and the long forms that maps of North America
// and Australia write short ("Main Street" as "Main St").
#include <cstdint>
#include <string>

namespace zcore {

inline constexpr uint32_t kStreetKeywordCount = 17;
inline constexpr uint32_t kStreetAbbreviationCount = 42;

// AVENUE, AVE, BOULEVARD, BLVD, DRIVE, LANE, PLACE, ROAD, STREET, RUE, VIA,
// STRASSE, RUA, CALLE, CARRER, AVINGUDA, DU: compared exactly with an
// upper-cased word.
extern const char16_t* const street_keywords[kStreetKeywordCount];
bool is_street_keyword(const char16_t* word);

struct StreetAbbreviation {
  const char16_t* long_form;
  const char16_t* short_form;
};
// The pairs in the order they are applied: each word with a leading blank,
// then with a trailing blank (" Avenue" to " Ave", "Avenue " to "Ave ", ...).
extern const StreetAbbreviation street_abbreviations[kStreetAbbreviationCount];

// Rewrites text in place, pair by pair in that order, each pair replacing
// every occurrence from left to right (case as written). True when
// something was replaced. " North" runs before " Northeast", so
// " Northeast" becomes " Neast".
bool abbreviate_street(std::u16string& text);

}  // namespace zcore
