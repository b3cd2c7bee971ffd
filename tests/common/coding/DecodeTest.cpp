/*
 * Checks how Decode splits a message into fields of a one-byte tag, a two-byte little-endian
 * length and the value. The constructor does the parsing, from raw bytes or hex text, and the
 * tests then look at the field count, the completeness flag and the fields found by index or tag.
 * Encode supplies the input for the round trip, while the string tests build a Field directly over
 * their own bytes.
 */
#include "common/coding/Decode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/coding/Encode.h"
#include "common/memory/Mem.h"

using namespace zcore;

// The text is 0A, 0200, ABCD, then 000000: tag 10, length 2, two value bytes and the end marker,
// which is not counted as a field.
TEST(Decode, AutoModeRecognisesHex) {
  const char* text = "0A0200ABCD000000";
  Decode d(text, static_cast<uint32_t>(std::strlen(text)), Decode::kAuto);
  ASSERT_EQ(d.get_field_count(), 1u);
  EXPECT_TRUE(d.is_complete());
  EXPECT_EQ(d[0].tag, 10);
  ASSERT_EQ(d[0].length, 2);
  EXPECT_EQ(d[0].value[0], 0xAB);
  EXPECT_EQ(d[0].value[1], 0xCD);
}

// The G stands at index 0 in one input and index 4 in another, both within the six characters that
// decide the mode.
TEST(Decode, AutoModeChoosesRawWhenFirstSixAreNotAllHex) {
  struct Case {
    std::string input;
    bool hex;
  } cases[] = {
      {"G10100FF0000", false},
      {"0A01G0FF0000", false},
      {"0a0100ff000000", true},  // lower case counts as hex
      {"0A01", false},           // shorter than 6: raw
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    Decode d(c.input.data(), static_cast<uint32_t>(c.input.size()), Decode::kAuto);
    if (c.hex) {
      ASSERT_EQ(d.get_field_count(), 1u);
      EXPECT_EQ(d[0].tag, 10);
      EXPECT_EQ(d[0].value[0], 0xFF);
    } else {
      // Raw: the first byte is the text's first character.
      ASSERT_GE(d.byte_count(), 1u);
      // Had "0A01" been taken as hex, this byte would be 0x0A and not the character '0'.
      EXPECT_EQ(d.bytes()[0], static_cast<uint8_t>(c.input[0]));
    }
  }
}

TEST(Decode, HexConversionSkipsNonDigitsAndSizesByConvertedBytes) {
  // Separators are skipped; the message is exactly the 7 converted bytes.
  const char* text = "05-02-00 41 00, 00 00 00 7";
  // Eight digit pairs give 8 bytes: tag 5, length 2, value 41 00, then the three-byte end marker.
  // The lone 7 at the end adds no byte.
  Decode d(text, static_cast<uint32_t>(std::strlen(text)), Decode::kHex);
  EXPECT_EQ(d.byte_count(), 8u);
  ASSERT_EQ(d.get_field_count(), 1u);
  EXPECT_TRUE(d.is_complete());
  EXPECT_EQ(d[0].tag, 5);
  EXPECT_EQ(d[0].length, 2);
}

// One digit makes no byte, and this counts as a failed message, unlike empty input, which is
// complete.
TEST(Decode, HexTooShortFails) {
  Decode d("A", 1, Decode::kHex);
  EXPECT_EQ(d.get_field_count(), 0u);
  EXPECT_FALSE(d.is_complete());
}

TEST(Decode, EmptyInputIsAnEmptyMessage) {
  Decode a(nullptr, 10, Decode::kRaw);
  Decode b("x", 0, Decode::kRaw);
  EXPECT_EQ(a.get_field_count(), 0u);
  EXPECT_EQ(b.get_field_count(), 0u);
  EXPECT_TRUE(a.is_complete());
}

// A message is complete if it stops at a zero tag or exactly where a field ends. The zero tag
// needs no length after it, as the lone end tag shows, and fields behind it are ignored. A field
// that is cut short is dropped and clears the flag, but those before it stay readable.
TEST(Decode, TruncatedMessageKeepsEarlierFields) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t fields;
    bool complete;
  } cases[] = {
      {"end marker stops", {1, 1, 0, 9, 0, 0, 0, 2, 1, 0, 9}, 1, true},
      {"end of data stops", {1, 1, 0, 9, 2, 0, 0}, 2, true},
      {"value runs past end", {1, 1, 0, 9, 2, 5, 0, 1, 2}, 1, false},
      {"no room for length", {1, 1, 0, 9, 2, 5}, 1, false},
      {"only a tag", {3}, 0, false},
      {"lone end tag", {0}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Decode d(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), Decode::kRaw);
    EXPECT_EQ(d.get_field_count(), c.fields);
    EXPECT_EQ(d.is_complete(), c.complete);
    if (c.fields) {
      EXPECT_EQ(d[0].value[0], 9);
    }
  }
}

TEST(Decode, EncodeDecodeRoundTrip) {
  for (int mode : {Encode::kRaw, Encode::kHex}) {
    SCOPED_TRACE(mode);
    std::vector<uint8_t> buffer(256);
    Encode e(buffer.data(), static_cast<uint32_t>(buffer.size()), mode);
    ASSERT_TRUE(e.put_u32(22, 0xCAFEBABE));
    ASSERT_TRUE(e.put_text(8, "Berlin"));
    ASSERT_TRUE(e.put_wtext(9, u"Stra\u00dfe"));
    ASSERT_TRUE(e.put_u16(11, 513));
    ASSERT_TRUE(e.put_end());
    // Hex output goes through kAuto, so the round trip also covers the detection of hex.
    Decode d(buffer.data(), e.size(), mode == Encode::kHex ? Decode::kAuto : Decode::kRaw);
    ASSERT_EQ(d.get_field_count(), 4u);
    EXPECT_EQ(d.find(22)->u32(), 0xCAFEBABEu);
    EXPECT_TRUE(d.find(8)->is_string(true));
    EXPECT_STREQ(reinterpret_cast<const char*>(d.find(8)->value), "Berlin");
    EXPECT_TRUE(d.find(9)->is_wstring(true));
    EXPECT_EQ(d.find(11)->u16(), 513);
    EXPECT_EQ(d.find(42), nullptr);
  }
}

// The loose test wants a terminator at the end; the strict one also wants no earlier terminator.
// For wide text both work on two-byte units, so 'a', 0, 0, 0 is strict wide text, yet fails as
// strict narrow text.
TEST(Decode, StringChecks) {
  struct Case {
    std::vector<uint8_t> value;
    bool string_loose, string_strict, wstring_loose, wstring_strict;
  } cases[] = {
      {{0}, true, true, false, false},
      {{'a', 'b', 0}, true, true, false, false},
      {{'a', 0, 'b', 0}, true, false, false, false},
      {{'a', 0, 0, 0}, true, false, true, true},
      {{0, 0, 'a', 0, 0, 0}, true, false, true, false},
      {{'a', 'b'}, false, false, false, false},
      {{}, false, false, false, false},
  };
  for (const auto& c : cases) {
    Decode::Field f{1, static_cast<uint16_t>(c.value.size()), c.value.data()};
    EXPECT_EQ(f.is_string(false), c.string_loose);
    EXPECT_EQ(f.is_string(true), c.string_strict);
    EXPECT_EQ(f.is_wstring(false), c.wstring_loose);
    EXPECT_EQ(f.is_wstring(true), c.wstring_strict);
  }
}

TEST(Decode, GetWstring) {
  struct Case {
    std::vector<uint8_t> value;
    int result;
    std::u16string text;
  } cases[] = {
      {{'A', 0, 0xE9, 0, 0, 0}, 1, u"A\u00e9"},  // wide, unchanged
      {{'a', 0xE9, 0}, 1, u"a\u00e9"},           // narrow Latin-1, converted
      {{0}, 0, u""},                             // empty text gives nothing
      {{'a', 'b'}, 0, u""},                      // neither form
  };
  for (const auto& c : cases) {
    Decode::Field f{1, static_cast<uint16_t>(c.value.size()), c.value.data()};
    // A non-null start value shows that get_wstring itself stores null when it returns 0.
    char16_t* out = reinterpret_cast<char16_t*>(0x1);
    EXPECT_EQ(f.get_wstring(&out), c.result);
    if (c.result) {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(std::u16string(out), c.text);
      // The caller owns the returned text in both successful forms, even where the wide value
      // needed no conversion.
      mem_free(&out);
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
}
