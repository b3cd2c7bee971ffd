/*
 * Checks the conversions between narrow, wide and ustring texts and between numbers and texts.
 * Most cases sit at the edges: null input, characters outside Latin-1, values out of range and
 * results longer than the buffer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "frame/Conversions.h"

namespace {

using namespace zplugin;

// The loop copies before it tests, so the closing zero is part of the result and an empty text
// gives {0}. The pointer must not be null.
std::vector<char16_t> units(const char16_t* wide) {
  std::vector<char16_t> out;
  do out.push_back(*wide); while (*wide++);
  return out;
}

TEST(ConversionsTest, NarrowAndWideTexts) {
  EXPECT_EQ(charsToString("abc"), "abc");
  EXPECT_EQ(charsToString(""), "");
  EXPECT_EQ(charsToString(nullptr), "");
  EXPECT_EQ(wideToString(u"\u00FC"), "\xFC");
  // Narrowing keeps the low byte of each unit: 0x0141 becomes 0x41, the letter A.
  EXPECT_EQ(wideToString(u"\u0141x"), "Ax");
  EXPECT_EQ(wideToString(nullptr), "");
  EXPECT_EQ(units(stringToWide("a\xFC").get()), (std::vector<char16_t>{u'a', 0x00FC, 0}));
  EXPECT_EQ(units(stringToWide("").get()), std::vector<char16_t>{0});
  EXPECT_STREQ(stringToChars("abc").get(), "abc");
  EXPECT_STREQ(stringToCString("").get(), "");
}

// stringToWide widens unsigned, the ustring constructor sign-extends: each
// round-trips Latin-1 through its own narrowing.
TEST(ConversionsTest, Latin1RoundTripsThroughBothWidenings) {
  // The literal is split after \xDF because the following e is a hex digit and would be read as
  // part of the escape.
  std::string latin1 = "Stra\xDF" "e M\xFCnchen \xE9";
  EXPECT_EQ(wideToString(stringToWide(latin1).get()), latin1);
  zgeo::ustring u = toUstring(stringToWide(latin1).get());
  EXPECT_EQ(u[4], char16_t{0xFFDF});  // sign-extended in the ustring
  EXPECT_EQ(u.get_string(), latin1);
  std::unique_ptr<char16_t[]> back = ustringToWide(u);
  EXPECT_EQ(back[4], char16_t{0x00DF});  // widened unsigned again
  EXPECT_EQ(wideToString(back.get()), latin1);
  EXPECT_EQ(toUstring(static_cast<const char16_t*>(nullptr)).length(), 0u);
}

TEST(ConversionsTest, Numbers) {
  struct DoubleCase {
    double value;
    int32_t precision;
    const char* text;
  };
  // 2.5 becomes 2 because the tie goes to the even digit, a negative precision acts as 0, and 99
  // is limited to 50 decimals.
  const DoubleCase doubles[] = {
      {3.14159, 2, "3.14"}, {2.5, 0, "2"}, {-0.004, 2, "-0.00"}, {1.0, -3, "1"}, {1.0 / 3, 99, "0.33333333333333331482961625624739099293947219848633"},
  };
  for (const DoubleCase& c : doubles) EXPECT_EQ(doubleToString(c.value, c.precision), c.text) << c.precision;
  EXPECT_EQ(doubleToString(1e300, 2).size(), 99u);  // cut to the 100-character buffer
  EXPECT_EQ(intToString(-12), "-12");
  EXPECT_EQ(intToString(INT32_MIN), "-2147483648");
  struct LongCase {
    const char* text;
    int32_t value;
  };
  // Parsing is decimal and stops at the first character that does not fit, so 0x10 gives 0; values
  // beyond 32 bits are held at the nearest limit.
  const LongCase longs[] = {{"64", 64},          {"12abc", 12},         {"  -7", -7},
                            {"abc", 0},          {"", 0},               {nullptr, 0},
                            {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"0x10", 0}};
  for (const LongCase& c : longs) EXPECT_EQ(toLong(c.text), c.value) << (c.text ? c.text : "null");
  char buffer[kFormatBufferSize];
  EXPECT_EQ(formatToBuffer(buffer, "%s=[%d]", "zoom", 12), 9);
  EXPECT_STREQ(buffer, "zoom=[12]");
  // The answer is the full length of 150, as with snprintf, while the buffer keeps 99 characters
  // and the closing zero.
  EXPECT_EQ(formatToBuffer(buffer, "%s", std::string(150, 'x').c_str()), 150);
  EXPECT_EQ(std::string(buffer), std::string(99, 'x'));
}

}  // namespace
