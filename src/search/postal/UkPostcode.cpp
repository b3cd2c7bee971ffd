#include "search/postal/UkPostcode.h"

#include "common/text/PostalCode.h"
#include "search/text/WideTextHelpers.h"

namespace zcore {

namespace {

// The shape letter of a character: '9' a digit, 'A' a letter, '-' a hyphen.
char shape_letter(char16_t c) {
  switch (postal_char_class(c)) {
    case kPostalDigit: return '9';
    case kPostalHyphen: return '-';
    default: return 'A';
  }
}

}  // namespace

bool is_uk_postcode(const char16_t* text, bool exact) {
  if (!text) return false;
  GString squeezed;
  squeeze_blanks(text, squeezed);
  const uint32_t count = squeezed.length();
  // No shape is longer than kUkLongestShape, so a longer text fits none.
  if (count > kUkLongestShape) return false;
  uint8_t classes[kUkLongestShape];
  const char16_t* s = squeezed.c_str();
  for (uint32_t i = 0; i < count; ++i) classes[i] = postal_char_class(s[i]);
  return match_uk_pattern(classes, count, exact);
}

uint32_t uk_sector_length(const char16_t* text) {
  if (!text) return 0;
  GString squeezed;
  squeeze_blanks(text, squeezed);
  const char16_t* s = squeezed.c_str();
  const uint32_t count = squeezed.length();
  uint32_t longest = 0;
  // The tables are upper case, like the shape, so the plain compare is a
  // compare without regard to case.
  for (const char* sector : uk_sector_shapes) {
    uint32_t n = 0;
    while (sector[n] && n < count && sector[n] == shape_letter(s[n])) ++n;
    if (sector[n] == 0 && n > longest) longest = n;
  }
  return longest;
}

GString uk_postcode_sector(const char16_t* text) {
  GString sector;
  const uint32_t length = uk_sector_length(text);
  if (length == 0) {
    sector.set_empty();
    return sector;
  }
  GString squeezed;
  squeeze_blanks(text, squeezed);
  return squeezed.substr(0, length);
}

}  // namespace zcore
