/*
 * Checks the small bit codes shared by map records: counts, blocks with a length in front, texts
 * and the road class of a type. Inputs are bit strings or come from a BitWriter, with the lowest
 * bit of a value first. Besides the value, the tests compare the reader's position, because a code
 * that takes one bit too many or too few spoils what follows it. The string tests also cover who
 * owns the text and what a failure leaves behind.
 */
#include "mapdata/decoders/MapBitCodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "common/memory/Mem.h"
#include "fixtures/BitWriter.h"
#include "fixtures/MapCodeWriter.h"
#include "mapdata/roads/RoadClass.h"
#include "support/AssertionCapture.h"
#include "support/BitString.h"
#include "support/WideText.h"

using namespace zcore;
using zgeo_fixtures::BitWriter;
using zgeo_test::bytes_from_bits;
using zgeo_test::u8;

namespace {

// The low n bits of v as a bit string, lowest first.
std::string bits_n(uint32_t v, int n) {
  std::string s;
  // Bit 0 comes first, so bits_n(3, 4) is "1100". n must not exceed 32, the width of v.
  for (int i = 0; i < n; ++i) s += (v >> i) & 1 ? '1' : '0';
  return s;
}

}  // namespace

// A small count is a 1 bit for 1, or a 0 bit and groups of 4 bits added to 2, where a group of 15
// says that another follows: 2 + 15 + 15 + 3 = 35 in 1 + 3 * 4 = 13 bits. It can't express 0. In
// the 8-bit count 255 is the escape, so 255 itself needs the 20-bit form.
TEST(MapBitCodes, Counts) {
  const struct {
    const char* name;
    std::string bits;
    std::function<uint32_t(GBitReader&)> read;
    uint32_t value;
    uint32_t position;
  } cases[] = {
      {"count 254", bits_n(254, 8), read_count, 254, 8},
      {"count 255 escapes to 20 bits", bits_n(255, 8) + bits_n(300, 20), read_count, 300, 28},
      {"count 0", bits_n(0, 8), read_count, 0, 8},
      {"small count of a 1 bit", "1", read_small_count, 1, 1},
      {"small count 0, 15, 15, 3", "0" + bits_n(15, 4) + bits_n(15, 4) + bits_n(3, 4), read_small_count, 35, 13},
      {"small count 0, 0", "0" + bits_n(0, 4), read_small_count, 2, 5},
  };
  for (const auto& c : cases) {
    const auto bytes = bytes_from_bits(c.bits);
    GBitReader r(bytes.data(), bytes.size());
    EXPECT_EQ(c.read(r), c.value) << c.name;
    EXPECT_EQ(r.position(), c.position) << c.name;
    EXPECT_FALSE(r.overrun()) << c.name;
  }
}

TEST(MapBitCodes, CountsRoundTrip) {
  std::mt19937 rng(42);
  BitWriter w;
  std::vector<uint32_t> counts;
  std::vector<uint32_t> smalls;
  for (int i = 0; i < 500; ++i) {
    // A third of the counts span the full 20 bits; the others stay below 300 and so fall on both
    // sides of the escape at 255.
    counts.push_back(i % 3 == 0 ? static_cast<uint32_t>(rng() % (1u << 20)) : static_cast<uint32_t>(rng() % 300));
    smalls.push_back(1 + static_cast<uint32_t>(rng() % 100));
    w.write_count8(counts.back());
    w.write_small_count(smalls.back());
  }
  const auto bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_EQ(read_count(r), counts[i]);
    EXPECT_EQ(read_small_count(r), smalls[i]);
  }
  EXPECT_EQ(r.position(), w.bit_count());
  EXPECT_FALSE(r.overrun());
}

// The low bit of 0xFE picks the long form. The 511 bits after it make 127 groups of 15 with 3 bits
// left over, so the last group runs past the end, and there the loop has to stop.
TEST(MapBitCodes, SmallCountOfAllFifteensEndsAtTheStreamEnd) {
  std::vector<uint8_t> bytes(64, 0xFF);
  bytes[0] = 0xFE;
  GBitReader r(bytes.data(), bytes.size());
  read_small_count(r);
  EXPECT_TRUE(r.overrun());
  EXPECT_EQ(r.remaining_bits(), 0u);
}

TEST(MapBitCodes, SkipFlaggedSkipsHeaderAndBody) {
  const struct {
    const char* name;
    bool long_form;
    uint32_t length;
  } cases[] = {{"7-bit length", false, 100}, {"24-bit length", true, 100}, {"empty body", false, 0}};
  for (const auto& c : cases) {
    BitWriter w;
    w.write_bit(c.long_form);
    w.write_bits(c.length, c.long_form ? 24 : 7);
    // The body is all ones, so stopping one bit early in it would read the marker 0x2A as 0x15.
    w.write_run(true, c.length);
    w.write_bits(0x2A, 6);
    const auto bytes = w.bytes();
    GBitReader r(bytes.data(), bytes.size());
    skip_flagged(r);
    EXPECT_EQ(r.position(), 1 + (c.long_form ? 24 : 7) + c.length) << c.name;
    EXPECT_EQ(r.read_bits(6), 0x2Au) << c.name;
  }
}

// The length counts bytes, not characters: "Straße" has 6 bytes in Latin-1 and 7 in UTF-8. The
// literal is split before the e because a hex escape would take it as a further digit, and the
// text with a 0 byte needs its length given.
TEST(MapBitCodes, Texts) {
  const struct {
    const char* name;
    std::function<void(BitWriter&)> write;
    TextEncoding encoding;
    std::function<uint32_t(GBitReader&, TextEncoding, char16_t*)> read;
    std::string text;
    uint32_t bits;
  } cases[] = {
      {"counted Latin-1", [](BitWriter& w) { zgeo_fixtures::write_counted_text(w, "Stra\xDF" "e"); },
       kEncodingLatin1, read_counted_text, "Straße", 8 + 48},
      {"counted UTF-8", [](BitWriter& w) { zgeo_fixtures::write_counted_text(w, "Stra\xC3\x9F" "e"); },
       kEncodingUtf8, read_counted_text, "Straße", 8 + 56},
      {"empty", [](BitWriter& w) { zgeo_fixtures::write_counted_text(w, ""); }, kEncodingLatin1, read_counted_text,
       "", 8},
      {"read_text skips one bit", [](BitWriter& w) { zgeo_fixtures::write_text(w, "Park", true); },
       kEncodingLatin1, read_text, "Park", 1 + 8 + 32},
      {"a 0 byte ends the text but not the bytes", [](BitWriter& w) { zgeo_fixtures::write_counted_text(w, std::string("ab\0cd", 5)); },
       kEncodingLatin1, read_counted_text, "ab", 8 + 40},
      {"255 bytes", [](BitWriter& w) { zgeo_fixtures::write_counted_text(w, std::string(255, 'x')); },
       kEncodingLatin1, read_counted_text, std::string(255, 'x'), 8 + 255 * 8},
  };
  for (const auto& c : cases) {
    BitWriter w;
    c.write(w);
    const auto bytes = w.bytes();
    GBitReader r(bytes.data(), bytes.size());
    char16_t out[kRecordTextUnits];
    const uint32_t units = c.read(r, c.encoding, out);
    EXPECT_EQ(u8(out), c.text) << c.name;
    // The returned count leaves out the terminator and stops at a 0 byte, so "ab\0cd" gives 2
    // although its 5 bytes are consumed.
    EXPECT_EQ(units, std::u16string(out).size()) << c.name;
    EXPECT_EQ(r.position(), c.bits) << c.name;

    GBitReader skipping(bytes.data(), bytes.size());
    // With no destination the text is skipped: the result is 0, but the reader moves just as far.
    EXPECT_EQ(c.read(skipping, c.encoding, nullptr), 0u) << c.name;
    EXPECT_EQ(skipping.position(), c.bits) << c.name;
  }
}

TEST(MapBitCodes, ReadString) {
  BitWriter w;
  zgeo_fixtures::write_counted_text(w, "");
  zgeo_fixtures::write_counted_text(w, "Mitte");
  const auto bytes = w.bytes();
  GBitReader r(bytes.data(), bytes.size());
  // The junk start value shows that an empty text sets the pointer to null. Its result 1 is not
  // kOk, so a caller can tell it from a text that was read and has to be freed.
  char16_t* text = reinterpret_cast<char16_t*>(1);
  EXPECT_EQ(read_string(r, kEncodingLatin1, &text), 1u);
  EXPECT_EQ(text, nullptr);
  ASSERT_EQ(read_string(r, kEncodingLatin1, &text), kOk);
  EXPECT_EQ(u8(text), "Mitte");
  mem_free(&text);
  EXPECT_EQ(r.position(), 8u + 8 + 40);
}

TEST(MapBitCodes, ReadStringFailures) {
  BitWriter w;
  zgeo_fixtures::write_counted_text(w, "Mitte");
  auto bytes = w.bytes();
  {
    // Without its last byte the text is one character short of its count, so there is no partial
    // text to free.
    GBitReader r(bytes.data(), bytes.size() - 1);
    char16_t* text = nullptr;
    EXPECT_EQ(read_string(r, kEncodingLatin1, &text), kCorruptRecord);
    EXPECT_EQ(text, nullptr);
  }
  {
    GBitReader r(bytes.data(), bytes.size());
    char16_t* text = nullptr;
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0);
    EXPECT_EQ(read_string(r, kEncodingLatin1, &text), kOutOfMemory);
    EXPECT_EQ(text, nullptr);
  }
}

// Codes 53 to 62 in the table give their distance from 53, as in 62 - 53 = 9. Class 0 is also the
// answer for codes such as 52 and 63 just outside, so the result alone can't tell those from 53.
TEST(RoadClass, FromType) {
  const struct {
    uint32_t code;
    uint32_t road_class;
  } cases[] = {{53, 0}, {54, 1}, {55, 2}, {56, 3}, {61, 8}, {62, 9}, {20, 1}, {42, 1}, {80, 1},
               {81, 2}, {19, 0}, {63, 0}, {0, 0},  {52, 0}, {255, 0}};
  for (const auto& c : cases) EXPECT_EQ(road_class_from_type(c.code), c.road_class) << c.code;
}
