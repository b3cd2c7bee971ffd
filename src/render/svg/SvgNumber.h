#pragma once
// Decimal numbers in SVG attribute text, read the same way whatever the C
// locale says.
namespace zcore {

inline bool svg_is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The characters a number can be made of: "0123456789.eE+-".
inline bool svg_is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Skips ASCII white space.
const char* svg_skip_space(const char* text);

// Skips leading white space and converts the longest decimal number there
// (optional sign, digits, fraction, exponent). Nothing convertible, or a
// value outside the range of a double, reads as 0. `end` receives the
// position behind the number (the text itself when nothing was converted).
// Only finite values come out.
double svg_number(const char* text, const char** end = nullptr);

}  // namespace zcore
