#pragma once
// Leading hexadecimal digits of a text (disk-cache file names).
#include <cstdint>

namespace zcore {

// The value of one hexadecimal digit (0-9, a-f, A-F); -1 for any other
// character.
inline int hex_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads at most 8 leading hexadecimal digits (0-9, a-f, A-F) of a
// NUL-terminated text, stopping at the first other character. Answers the
// number of digits used in the high 32 bits and their value in the low 32
// bits; a text without a leading digit (or a null one) answers 0.
uint64_t parse_hex(const char* text);

}  // namespace zcore
