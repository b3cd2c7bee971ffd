#pragma once
// SVG colour values: "#" with hexadecimal digits, or one of the SVG colour
// keywords.
#include <agg_color_rgba.h>

namespace zcore {

// Colour of a text that cannot be read.
inline constexpr agg::int8u kUnreadableColour[4] = {0, 1, 0, 255};

// Leading spaces are skipped. "#" and hexadecimal digits are one number v:
// red (v >> 16) & 255, green (v >> 8) & 255, blue v & 255, alpha 255 (so
// "#fff" is 0, 15, 255; more than eight digits saturate to 0xFFFFFFFF).
// Other text shorter than 22 characters is looked up among the keywords
// (case matters). Anything else is (0, 1, 0, 255).
agg::rgba8 parse_svg_color(const char* text);

}  // namespace zcore
