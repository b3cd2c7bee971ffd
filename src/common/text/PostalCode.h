#pragma once
// Postal-code recognition from the shape of a text alone: how many digits,
// letters and hyphens it holds, per country, and for the United Kingdom
// which of the known postcode shapes it fits.
#include <cstdint>

namespace zcore {

// Character classes of a shape: an ASCII digit, a hyphen, and everything
// else (a blank too, so callers drop blanks before they classify).
enum PostalCharClass : uint8_t {
  kPostalDigit = 0,
  kPostalLetter = 1,
  kPostalHyphen = 2,
};
PostalCharClass postal_char_class(char16_t c);

// The UK postcode shapes, '9' a digit and 'A' a letter: the 12 full shapes
// (outward and inward code) in the order they are tried, and the 6 sector
// shapes (the outward code and the sector digit).
constexpr uint32_t kUkFullShapeCount = 12;
constexpr uint32_t kUkSectorShapeCount = 6;
constexpr uint32_t kUkLongestShape = 7;
extern const char* const uk_full_shapes[kUkFullShapeCount];
extern const char* const uk_sector_shapes[kUkSectorShapeCount];

// Whether the shape of count classes ('9', 'A', '-') fits a UK full shape:
// in exact mode it must equal one, otherwise it must begin one (so an empty
// shape fits). A class outside PostalCharClass fits nothing.
bool match_uk_pattern(const uint8_t* classes, uint32_t count, bool exact);

// Whether text can be a postal code of country (an alpha-3 code, a state
// code of state_country_codes, or null). Blanks are ignored, hyphens count.
// A country that country_index does not find, and a null country, accept
// every shape that some country accepts. A null text is no postal code.
bool is_postal_code(const char16_t* text, const char16_t* country);

}  // namespace zcore
