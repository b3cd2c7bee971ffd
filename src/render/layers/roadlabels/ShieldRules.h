#pragma once
// Which shield a road number gets: from the country at the label (indexes
// of the country table) and the number's text, the shield image (country
// and shape), the text colour, the characters shown and the box. Countries
// with no rule for the text, and countries outside 15 to 230, take the
// general rule: numbers beginning with E the European shield, the others
// the general one.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kNoShieldCountry = 245;

struct ShieldStyle {
  static constexpr uint32_t kMaxText = 15;

  uint32_t country = kNoShieldCountry;  // of the image
  uint32_t shape = 3;
  // The labels layer's parameter 2 or 3, or a fixed colour when
  // colour_param is 0.
  uint32_t colour_param = 3;
  uint32_t fixed_colour = 0;
  uint32_t dropped = 0;     // leading characters left out
  bool digits_only = false;  // only the digits are shown
  int32_t min_width = 28;
  int32_t min_height = 16;
  int32_t margin = 8;
  int32_t x_offset = 1;
  int32_t y_offset = 0;
  // The text shown.
  char16_t text[kMaxText + 1] = {};
  uint32_t length = 0;
};

// The rule of (country, text[0 .. length - 1]).
ShieldStyle shield_style(uint32_t country, const char16_t* text, uint32_t length);

}  // namespace zcore
