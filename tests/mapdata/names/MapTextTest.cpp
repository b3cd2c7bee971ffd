/*
 * Runs map_text_to_wide over a table of byte strings and checks the text written, the count
 * returned and the count map_text_units gives for the same input. The table covers three
 * encodings, malformed and truncated UTF-8, 0 bytes inside the input and an unknown encoding
 * value.
 */
#include "mapdata/names/MapText.h"

#include <gtest/gtest.h>

#include <string>

using namespace zcore;

TEST(MapText, Conversions) {
  const struct {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    std::u16string text;
  } cases[] = {
      {"Latin-1 keeps every byte", "Caf\xE9", kEncodingLatin1, u"Café"},
      {"UTF-8 two bytes", "Caf\xC3\xA9", kEncodingUtf8, u"Café"},
      {"UTF-8 three bytes", "\xE2\x82\xAC", kEncodingUtf8, u"€"},
      {"UTF-8 above U+FFFF gives a pair", "\xF0\x9F\x97\xBA", kEncodingUtf8, u"\U0001F5FA"},
      {"UTF-8 bad lead byte", "a\xFFz", kEncodingUtf8, u"a\uFFFDz"},
      {"UTF-8 cut short at the end", "ab\xE2\x82", kEncodingUtf8, u"ab\uFFFD\uFFFD"},
      {"UTF-8 above U+10FFFF", "\xF8\x88\x80\x80\x80", kEncodingUtf8, u"\uFFFD"},
      {"a 0 byte ends a Latin-1 text", std::string("ab\0c", 4), kEncodingLatin1, u"ab"},
      {"a 0 byte ends a UTF-8 text", std::string("\xC3\xA9\0c", 4), kEncodingUtf8, u"é"},
      {"a 0 byte ends a UTF-8 sequence", std::string("\xC3\0", 2), kEncodingUtf8, u"\uFFFD"},
      {"UTF-16 byte pairs, odd byte dropped", std::string("A\0\xAC\x20x", 5), kEncodingUtf16, u"A€"},
      {"an unknown encoding reads as Latin-1", "\xE9", 7, u"é"},
      {"empty", "", kEncodingUtf8, u""},
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
    const uint32_t n = static_cast<uint32_t>(c.bytes.size());
    // The array is not initialised and the string read from it ends at the first 0 unit, so the
    // conversion has to write the terminator itself.
    char16_t out[kRecordTextUnits];
    const uint32_t units = map_text_to_wide(bytes, n, c.encoding, out);
    EXPECT_EQ(std::u16string(out), c.text) << c.name;
    EXPECT_EQ(units, c.text.size()) << c.name;
    EXPECT_EQ(map_text_units(bytes, n, c.encoding), c.text.size()) << c.name;
    // Four UTF-8 bytes above U+FFFF give two units, and E2 82 cut short gives two.
    EXPECT_LE(units, n) << c.name;
  }
}
