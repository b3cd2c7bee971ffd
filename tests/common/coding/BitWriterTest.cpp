// The fixture writer's codes, bit for bit: the layouts the map-data readers
// expect, independent of the reader.
#include "fixtures/BitWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "support/BitString.h"

using zgeo_fixtures::BitWriter;
using zgeo_test::bits_of;

// Each expected string lists the bits in the order they are written, so a binary value reads
// reversed. Gamma 10 is 8 + 2: three zeros, a 1, then 2 in three bits as 010. Rice(2) 10 is
// quotient 2 as 110, then remainder 2 as 01. Count8 puts eight ones before a 20-bit value once the
// count reaches 255. A small count above 1 stores the count less 2 in groups of four bits, and a
// group of 1111 means another follows, so 17 needs 1111 and then 0000.
TEST(BitWriter, CodeLayouts) {
  const struct {
    const char* name;
    std::function<void(BitWriter&)> write;
    std::string bits;
  } cases[] = {
      {"gamma 1", [](BitWriter& w) { w.write_gamma(1); }, "1"},
      {"gamma 3", [](BitWriter& w) { w.write_gamma(3); }, "011"},
      {"gamma 10", [](BitWriter& w) { w.write_gamma(10); }, "0001" "010"},
      {"rice(2) 10", [](BitWriter& w) { w.write_rice(10, 2); }, "110" "01"},
      {"rice(0) 0", [](BitWriter& w) { w.write_rice(0, 0); }, "0"},
      {"signed(4) -1", [](BitWriter& w) { w.write_signed(-1, 4); }, "1111"},
      {"signed(4) -8", [](BitWriter& w) { w.write_signed(-8, 4); }, "0001"},
      {"signed(4) 7", [](BitWriter& w) { w.write_signed(7, 4); }, "1110"},
      {"count8 254", [](BitWriter& w) { w.write_count8(254); }, "01111111"},
      {"count8 255 is escaped", [](BitWriter& w) { w.write_count8(255); },
       "11111111" "11111111000000000000"},
      {"count8 300", [](BitWriter& w) { w.write_count8(300); }, "11111111" "00110100100000000000"},
      {"small count 1", [](BitWriter& w) { w.write_small_count(1); }, "1"},
      {"small count 2", [](BitWriter& w) { w.write_small_count(2); }, "0" "0000"},
      {"small count 16", [](BitWriter& w) { w.write_small_count(16); }, "0" "0111"},
      {"small count 17", [](BitWriter& w) { w.write_small_count(17); }, "0" "1111" "0000"},
      {"small count 35 is 15 + 15 + 3 + 2", [](BitWriter& w) { w.write_small_count(35); },
       "0" "1111" "1111" "1100"},
      {"bits lowest first", [](BitWriter& w) { w.write_bits(0b01101, 5); }, "10110"},
      {"zero bits", [](BitWriter& w) { w.write_bits(0, 0); }, ""},
  };
  for (const auto& c : cases) {
    BitWriter w;
    c.write(w);
    EXPECT_EQ(w.bit_count(), c.bits.size()) << c.name;
    EXPECT_EQ(bits_of(w.bytes(), w.bit_count()), c.bits) << c.name;
  }
}

// The three writes total 44 bits: one full word, then 5 | 0x1FF << 3 = 0xFFD in the second.
// bytes() gives the 6 bytes that hold these bits, not the 8 bytes of two whole words. The run of
// 40 brings the total to 84 bits, which need 11 bytes.
TEST(BitWriter, LittleEndianWordsAndExactBytes) {
  BitWriter w;
  w.write_bits(0x12345678, 32);
  w.write_bits(0x5, 3);
  w.write_bits(0x1FF, 9);
  ASSERT_EQ(w.words().size(), 2u);
  EXPECT_EQ(w.words()[0], 0x12345678u);
  EXPECT_EQ(w.words()[1], 0x5u | 0x1FFu << 3);
  EXPECT_EQ(w.bytes(), (zgeo_fixtures::Bytes{0x78, 0x56, 0x34, 0x12, 0xFD, 0x0F}));
  w.write_run(true, 40);
  EXPECT_EQ(w.bit_count(), 84u);
  EXPECT_EQ(w.bytes().size(), 11u);
}

// A value must be refused before its first bit goes out, so the bit count is still 0 after the
// exception. Four signed bits hold -8 to 7, hence the tests at 8 and -9, and widths and Rice
// parameters stop at 32.
TEST(BitWriter, RejectsValuesACodeCannotCarry) {
  const struct {
    const char* name;
    std::function<void(BitWriter&)> write;
  } cases[] = {
      {"gamma 0", [](BitWriter& w) { w.write_gamma(0); }},
      {"small count 0", [](BitWriter& w) { w.write_small_count(0); }},
      {"count8 2^20", [](BitWriter& w) { w.write_count8(1u << 20); }},
      {"signed 8 in 4 bits", [](BitWriter& w) { w.write_signed(8, 4); }},
      {"signed -9 in 4 bits", [](BitWriter& w) { w.write_signed(-9, 4); }},
      {"signed 1 in 0 bits", [](BitWriter& w) { w.write_signed(1, 0); }},
      {"4 in 2 bits", [](BitWriter& w) { w.write_bits(4, 2); }},
      {"33 bits", [](BitWriter& w) { w.write_bits(0, 33); }},
      {"rice(33)", [](BitWriter& w) { w.write_rice(0, 33); }},
  };
  for (const auto& c : cases) {
    BitWriter w;
    EXPECT_THROW(c.write(w), std::invalid_argument) << c.name;
    EXPECT_EQ(w.bit_count(), 0u) << c.name;
  }
}
