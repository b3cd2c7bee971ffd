/*
 * Packs the value of a text's leading hex digits and their count into one 64-bit number.
 */
#include "common/ParseHex.h"

namespace zcore {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

uint64_t parse_hex(const char* text) {
  uint32_t value = 0;
  uint32_t digits = 0;
  if (text) {
    // Eight digits fill value exactly. "1f.x" stops at the dot with digits 2 and value 0x1F,
    // giving 0x000000020000001F.
    for (; digits < 8; ++digits) {
      const int d = hex_digit(text[digits]);
      if (d < 0) break;
      value = (value << 4) | static_cast<uint32_t>(d);
    }
  }
  return (static_cast<uint64_t>(digits) << 32) | value;
}

}  // namespace zcore
