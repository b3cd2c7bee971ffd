/*
 * Checks the helpers for NUL-terminated UTF-16 text: length, comparison, search, copying and
 * reading or writing integers. Comparison and search work on single units and fold ASCII letters
 * alone. The number readers skip leading blanks, stop at the first character that does not fit and
 * clamp at the limits of 32 bits. Some of them return just a value, while the scanning ones also
 * say whether a number was found.
 */
#include "common/text/WideString.h"

#include <gtest/gtest.h>

#include <string>

#include "common/memory/Mem.h"
#include "support/AssertionCapture.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_test::AssertionCapture;
using zgeo_test::u8;

TEST(WideString, Length) {
  EXPECT_EQ(wide_length(u""), 0u);
  EXPECT_EQ(wide_length(u"abc"), 3u);
  EXPECT_EQ(wide_length(u"\U0001F600"), 2u);  // units, not characters
}

// Both results are compared for equality, so the functions must return exactly -1, 0 or 1 and not
// just a value of the right sign.
struct CompareCase {
  const char16_t* a;
  const char16_t* b;
  int exact;
  int nocase;
};

TEST(WideString, CompareExactAndWithoutAsciiCase) {
  const CompareCase cases[] = {
      {u"abc", u"abc", 0, 0},
      {u"abc", u"abd", -1, -1},
      {u"abd", u"abc", 1, 1},
      {u"ab", u"abc", -1, -1},
      {u"abc", u"ab", 1, 1},
      {u"", u"", 0, 0},
      {u"ABC", u"abc", -1, 0},
      {u"Hauptstra\u00DFe", u"HAUPTSTRA\u00DFE", 1, 0},
      // Units compare as unsigned values; only ASCII letters fold.
      {u"\uFFFF", u"a", 1, 1},
      {u"\u00C9", u"\u00E9", -1, -1},
      // Folding goes to lower case, so '_' (0x5F) sorts after 'A' only exactly.
      {u"_", u"A", 1, -1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(u8(c.a) + " / " + u8(c.b));
    EXPECT_EQ(wide_compare(c.a, c.b), c.exact);
    EXPECT_EQ(wide_compare_nocase(c.a, c.b), c.nocase);
  }
  // Only the first three units count here, so X and y are not looked at; with four, x sorts before
  // y. A count beyond the end is harmless, as the comparison stops at the terminators.
  EXPECT_EQ(wide_compare_nocase_n(u"abcX", u"ABCy", 3), 0);
  EXPECT_EQ(wide_compare_nocase_n(u"abcX", u"ABCy", 4), -1);
  EXPECT_EQ(wide_compare_nocase_n(u"ab", u"AB", 10), 0);
}

TEST(WideString, Find) {
  EXPECT_EQ(wide_find(u"", u'a'), -1);
  EXPECT_EQ(wide_find(u"abcabc", u'c'), 2);
  EXPECT_EQ(wide_find(u"abc", u'x'), -1);
  // The terminator is not part of the text, so looking for it gives -1 and not the length.
  EXPECT_EQ(wide_find(u"abc", u'\0'), -1);
  EXPECT_EQ(wide_find(u"a\u20AC", u'\u20AC'), 1);
}

TEST(WideString, FindWithoutCase) {
  const char16_t* text = u"Hauptstrasse 5";
  // The result points into the searched text itself: "Haupt" takes five units, so the match starts
  // at text + 5.
  EXPECT_EQ(wide_find_nocase(text, u"STRASSE"), text + 5);
  EXPECT_EQ(wide_find_nocase(text, u"sTrAsSe 5"), text + 5);
  EXPECT_EQ(wide_find_nocase(text, u""), text);
  EXPECT_EQ(wide_find_nocase(text, u"gasse"), nullptr);
  EXPECT_EQ(wide_find_nocase(u"ab", u"abc"), nullptr);  // part longer than text
  const char16_t* empty = u"";
  EXPECT_EQ(wide_find_nocase(empty, u""), empty);
  EXPECT_EQ(wide_find_nocase(empty, u"a"), nullptr);
  // A null text or a null part gives null, unlike an empty part, which matches at the start of the
  // text.
  EXPECT_EQ(wide_find_nocase(static_cast<const char16_t*>(nullptr), u"a"), nullptr);
  EXPECT_EQ(wide_find_nocase(text, nullptr), nullptr);
  // Only ASCII letters fold.
  EXPECT_EQ(wide_find_nocase(u"M\u00DCNCHEN", u"m\u00FCnchen"), nullptr);
  char16_t writable[] = u"xxABx";
  EXPECT_EQ(wide_find_nocase(writable, u"ab"), writable + 2);
}

TEST(WideString, DupCopiesIntoEngineHeap) {
  const char16_t* text = u"Kirchweg";
  char16_t* copy = wide_dup(text);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, text);
  EXPECT_EQ(std::u16string(copy), text);
  // The caller owns the copy and releases it with mem_free, which takes the address of the
  // pointer.
  mem_free(&copy);
  // Null comes back both for a null source and, as checked below, for a failed allocation, so the
  // result needs a check before use.
  EXPECT_EQ(wide_dup(nullptr), nullptr);

  AssertionCapture capture;
  ScopedAllocFailure fail(0, 1);
  EXPECT_EQ(wide_dup(text), nullptr);
}

TEST(WideString, IntToWide) {
  const struct {
    int32_t value;
    const char16_t* text;
  } cases[] = {
      {0, u"0"}, {7, u"7"}, {-12, u"-12"}, {1000, u"1000"},
      {INT32_MAX, u"2147483647"}, {INT32_MIN, u"-2147483648"}, {-1, u"-1"},
  };
  for (const auto& c : cases) {
    // Twelve units are just enough for the longest value: -2147483648 has 11 characters, and the
    // terminator follows.
    char16_t buffer[12];
    // With this fill a missing terminator shows as extra characters in the comparison.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(int_to_wide(c.value, buffer), wide_length(c.text)) << c.value;
    EXPECT_EQ(std::u16string(buffer), c.text) << c.value;
  }
}

TEST(WideString, WideToIntReadsLikeAtoi) {
  // Text without digits gives 0, so it cannot be told from a real zero. The base is always ten:
  // 010 is 10, and 0x1F stops at the x and gives 0.
  const struct {
    const char16_t* text;
    int32_t value;
  } cases[] = {
      {u"42", 42}, {u" 42abc", 42}, {u"\t\n 7", 7}, {u"-17", -17}, {u"+5", 5},
      {u"abc", 0}, {u"", 0}, {u"-", 0}, {u"0x1F", 0}, {u"010", 10},
      {u"2147483647", INT32_MAX}, {u"2147483648", INT32_MAX}, {u"99999999999", INT32_MAX},
      {u"-2147483648", INT32_MIN}, {u"-99999999999", INT32_MIN},
      {u"\u0663", 0},  // an Arabic digit is not a digit here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wide_to_int(c.text), c.value) << u8(c.text);
    EXPECT_EQ(wide_to_long(c.text), c.value) << u8(c.text);
  }
  EXPECT_EQ(wide_to_int(nullptr), 0);
}

TEST(WideString, ScanUnsignedReadsLikeLu) {
  // A minus sign negates modulo 2^32, so -1 becomes 0xFFFFFFFF. Too large a value is clamped
  // instead of wrapping: 4294967296 is 2^32 and would otherwise become 0.
  const struct {
    const char16_t* text;
    bool found;
    uint32_t value;
  } cases[] = {
      {u"123", true, 123}, {u"123abc", true, 123}, {u"  7", true, 7}, {u"+3", true, 3},
      {u"-1", true, 0xFFFFFFFF}, {u"4294967295", true, 0xFFFFFFFF}, {u"4294967296", true, 0xFFFFFFFF},
      {u"007", true, 7}, {u"abc", false, 0}, {u"", false, 0}, {u"-", false, 0}, {u" x1", false, 0},
  };
  for (const auto& c : cases) {
    // The preset shows that the target is left alone when no number is found, so a caller may
    // store a default there first.
    uint32_t v = 555;
    EXPECT_EQ(wide_scan_unsigned(c.text, &v), c.found) << u8(c.text);
    EXPECT_EQ(v, c.found ? c.value : 555u) << u8(c.text);
  }
}

TEST(WideString, ScanSignedReadsLikeLi) {
  // The prefix picks the base: 0x1F is 16 + 15 = 31 and 010 is octal 8, where wide_to_int reads
  // 10.
  const struct {
    const char16_t* text;
    bool found;
    int32_t value;
  } cases[] = {
      {u"300", true, 300}, {u"-300", true, -300}, {u" +12x", true, 12},
      {u"0x1F", true, 31}, {u"-0X10", true, -16}, {u"010", true, 8}, {u"0", true, 0},
      {u"09", true, 0},   // octal stops at the 9
      {u"0xg", true, 0},  // no hexadecimal digit: the 0 alone
      {u"2147483647", true, INT32_MAX}, {u"2147483648", true, INT32_MAX},
      {u"-2147483648", true, INT32_MIN}, {u"-2147483649", true, INT32_MIN},
      {u"x", false, 0}, {u"", false, 0}, {u"+", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 555;
    EXPECT_EQ(wide_scan_signed(c.text, &v), c.found) << u8(c.text);
    EXPECT_EQ(v, c.found ? c.value : 555) << u8(c.text);
  }
}
