/*
 * Checks that parse_hex reads at most eight leading hex digits of either case and packs their
 * count above the value in one 64-bit result.
 */
#include "common/text/ParseHex.h"

#include <gtest/gtest.h>

using zcore::parse_hex;

TEST(ParseHex, LeadingDigits) {
  const struct {
    const char* text;
    uint32_t digits;
    uint32_t value;
  } cases[] = {
      {"", 0, 0},
      {"g12", 0, 0},
      {".cdt", 0, 0},
      {"1a3x", 3, 0x1A3},
      {"123456789", 8, 0x12345678},
      {"ffffffff.cdt", 8, 0xFFFFFFFF},
      {"AbCdEf09", 8, 0xABCDEF09},
      {"0", 1, 0},
      {"00000000", 8, 0},
      {"7f_s.cdt", 2, 0x7F},
      {"12 34", 2, 0x12},
      {nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    // "1a3x" gives 3 above 0x1A3. The count separates "0" from an empty text, as both have the
    // value 0.
    const uint64_t r = parse_hex(c.text);
    EXPECT_EQ(r >> 32, c.digits) << (c.text ? c.text : "(null)");
    EXPECT_EQ(static_cast<uint32_t>(r), c.value) << (c.text ? c.text : "(null)");
  }
}
