/*
 * Shifts in up to eight hex digits, which just fill 32 bits; "1Fz" gives two digits and 0x1F,
 * answered as 0x20000001F.
 */
#include "common/text/ParseHex.h"

namespace zcore {

uint64_t parse_hex(const char* text) {
  uint32_t value = 0;
  uint32_t digits = 0;
  if (text) {
    for (; digits < 8; ++digits) {
      const int d = hex_digit(static_cast<unsigned char>(text[digits]));
      if (d < 0) break;
      value = (value << 4) | static_cast<uint32_t>(d);
    }
  }
  return (static_cast<uint64_t>(digits) << 32) | value;
}

}  // namespace zcore
