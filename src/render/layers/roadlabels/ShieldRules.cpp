/*
 * Maps a country and a road number to the look of its shield and the characters shown on it. A
 * country rule is tried first and the general rule fills in when it declines; either one merely
 * sets style fields. The shown text is then cut from the number according to those fields, in one
 * place for all countries.
 */
#include "render/layers/roadlabels/ShieldRules.h"

namespace zcore {
namespace {

bool begins_with(const char16_t* text, uint32_t length, const char16_t* prefix) {
  uint32_t i = 0;
  for (; prefix[i] != 0; ++i) {
    // The length test comes before the character is read, as the text need not end in a zero.
    if (i >= length || text[i] != prefix[i]) return false;
  }
  return true;
}

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Without a leading E the defaults of ShieldStyle stand: shape 3 and colour parameter 3.
ShieldStyle general(const char16_t* text, uint32_t length) {
  ShieldStyle s;
  if (length > 0 && text[0] == u'E') {
    s.shape = 0;
    s.colour_param = 2;
  }
  return s;
}

// The country's own rule for the text; false when it has none.
bool country_rule(uint32_t country, const char16_t* text, uint32_t length, ShieldStyle& s) {
  // Empty text gives 0 here, which the catch-all tests below exclude, so it ends at the general
  // rule.
  const char16_t first = length > 0 ? text[0] : 0;
  switch (country) {
    case 57:  // Germany
      if (first == u'A') {
        s.country = 57, s.shape = 0, s.colour_param = 2, s.dropped = 1, s.min_height = 18, s.x_offset = 0;
        return true;
      }
      if (first == u'B') {
        s.country = 57, s.shape = 1, s.colour_param = 3, s.dropped = 1;
        return true;
      }
      return false;
    case 16:  // Austria
      if (first == u'A' || first == u'S' || first == u'B') {
        s.shape = 4, s.colour_param = 2, s.dropped = 1;
        return true;
      }
      // Numbers beginning with E are left to the general rule; other text, such as a bare number,
      // gets shape 7.
      if (first != u'E' && first != 0) {
        s.shape = 7, s.colour_param = 3, s.dropped = 1, s.min_height = 20, s.margin = 12;
        return true;
      }
      return false;
    case 40:  // Switzerland
      if (first == u'A') {
        s.shape = 6, s.colour_param = 2, s.dropped = 1, s.min_height = 18;
        return true;
      }
      return false;
    case 15:  // Australia
      if (is_digit(first)) {
        s.country = 15, s.shape = 0, s.colour_param = 0, s.fixed_colour = 0xFF00FFFF, s.min_height = 18;
        return true;
      }
      return false;
    case 31:  // Brazil
      if (begins_with(text, length, u"BR")) {
        // Dropping three characters takes the separator with the prefix: "BR-101" shows 101.
        s.country = 31, s.shape = 0, s.colour_param = 3, s.dropped = 3, s.min_width = 24, s.min_height = 20;
        s.y_offset = 1;
        return true;
      }
      return false;
    case 139:  // Mexico
      if (begins_with(text, length, u"MEX")) {
        s.country = 139, s.shape = 0, s.colour_param = 3, s.min_width = 24, s.min_height = 22, s.y_offset = 1;
        // "MEX-15" drops four characters; "MEX 15" drops three and loses the space in
        // shield_style, so both show 15.
        s.dropped = length > 3 && text[3] == u'-' ? 4 : 3;
        return true;
      }
      return false;
    case 230:  // United States
      if (first == u'I') {
        s.country = 230, s.shape = 0, s.colour_param = 2, s.digits_only = true, s.min_height = 24, s.x_offset = 0;
        s.dropped = length > 1 && text[1] == u' ' ? 2 : 1;
        return true;
      }
      // Numbers beginning with U, such as "US 1", take the general rule and keep their letters.
      if (first != u'U' && first != 0) {
        s.shape = 7, s.colour_param = 3, s.digits_only = true, s.min_height = 20, s.margin = 12;
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

ShieldStyle shield_style(uint32_t country, const char16_t* text, uint32_t length) {
  if (!text) length = 0;
  ShieldStyle s;
  if (!country_rule(country, text, length, s)) s = general(text, length);
  // Clamping keeps the scan inside a text shorter than the dropped prefix.
  uint32_t i = s.dropped < length ? s.dropped : length;
  while (i < length && text[i] == u' ') ++i;
  for (; i < length && s.length < ShieldStyle::kMaxText; ++i) {
    // Skipped characters do not count towards kMaxText; "I-95" drops the I, skips the hyphen here
    // and shows 95.
    if (s.digits_only && !is_digit(text[i])) continue;
    s.text[s.length++] = text[i];
  }
  s.text[s.length] = 0;
  return s;
}

}  // namespace zcore
