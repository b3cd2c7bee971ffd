/*
 * Checks the BSTR functions and the UTF-8 conversions built on them: lengths are counted in UTF-16
 * units, null is accepted as an empty text, and broken input is replaced by U+FFFD and not
 * refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zcom/Bstr.h"

namespace {

struct LengthCase {
  std::u16string text;  // may hold NUL units
  UINT units;
};

TEST(Bstr, CountedTextsKeepTheirLengthAndEndInNul) {
  // U+1F600 takes a surrogate pair, so the last text has 3 units. Texts with inner NULs are built
  // with an explicit length, because a plain literal would end at the first NUL.
  const LengthCase cases[] = {
      {u"", 0},
      {u"a", 1},
      {u"ZMapA", 5},
      {std::u16string(u"a\0b", 3), 3},
      {std::u16string(u"\0\0", 2), 2},
      {u"\u00FC\U0001F600", 3},
  };
  for (const LengthCase& c : cases) {
    BSTR text = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), c.units);
    EXPECT_EQ(text[c.units], 0) << "a NUL unit follows the text";
    EXPECT_EQ(std::u16string(text, SysStringLen(text)), c.text);
    SysFreeString(text);
  }
}

TEST(Bstr, AllocStringStopsAtTheFirstNul) {
  BSTR text = SysAllocString(u"ab\0cd");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 2u);
  SysFreeString(text);
}

TEST(Bstr, NullTextsAndZeroFilledLengths) {
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  BSTR blank = SysAllocStringLen(nullptr, 4);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(SysStringLen(blank), 4u);
  // The loop runs to index 4 inclusive, which also covers the terminator after the four blank
  // units.
  for (UINT i = 0; i <= 4; ++i) EXPECT_EQ(blank[i], 0);
  SysFreeString(blank);
}

TEST(Bstr, ALengthBeyondThePrefixIsRefused) {
  // 0x80000000 units of two bytes make 2^32 bytes, one more than a 32-bit byte count can hold.
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, UINT32_MAX), nullptr);
}

TEST(Bstr, Utf8RoundTripsAndMarksBrokenSequences) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
    std::string back;
  };
  // The truncated sequence gives one mark, while the overlong and surrogate forms give one for
  // each byte. The marks come back as EF BF BD, so such texts don't round-trip.
  const Case cases[] = {
      {"Stra\xC3\x9F" "e", u"Stra\u00DFe", "Stra\xC3\x9F" "e"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"a\xC3", u"a\uFFFD", "a\xEF\xBF\xBD"},            // truncated sequence
      {"\xC0\x80", u"\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong NUL
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zcom::utf8_to_utf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(zcom::utf16_to_utf8(c.utf16), c.back);
  }
  EXPECT_EQ(zcom::utf16_to_utf8(std::u16string{char16_t{0xD800}, u'x'}), "\xEF\xBF\xBDx") << "an unpaired surrogate";
  BSTR text = zcom::bstr_from_utf8("h\xC3\xA9");
  EXPECT_EQ(SysStringLen(text), 2u);
  EXPECT_EQ(zcom::bstr_to_utf8(text), "h\xC3\xA9");
  SysFreeString(text);
}

}  // namespace
