/*
 * Checks the bit helpers that work on arrays of 32-bit words, where bit i is bit i % 32 of word i
 * / 32. Some calls count exact bits and others round the bit count up to whole words, and the
 * cases sit around the word boundary to tell the two apart.
 */
#include "common/containers/BitArray.h"

#include <gtest/gtest.h>

using namespace zcore;

TEST(BitArray, SetAndCount) {
  uint32_t bits[2] = {0, 0};
  set_bit(bits, 0, true);
  set_bit(bits, 31, true);
  set_bit(bits, 32, true);
  set_bit(bits, 40, true);
  EXPECT_EQ(bits[0], 0x80000001u);
  // Bits 32 and 40 are bits 0 and 8 of the second word: 1 + 0x100.
  EXPECT_EQ(bits[1], 0x101u);
  struct {
    uint32_t n, count;
  } cases[] = {{0, 0}, {1, 1}, {31, 1}, {32, 2}, {33, 3}, {40, 3}, {41, 4}, {64, 4}};
  for (auto c : cases) EXPECT_EQ(count_bits(bits, c.n), c.count) << "n=" << c.n;
  set_bit(bits, 31, false);
  EXPECT_EQ(bits[0], 1u);
}

TEST(BitArray, EqualComparesWholeWords) {
  uint32_t a[2] = {5, 0};
  uint32_t b[2] = {5, 0};
  set_bit(b, 40, true);
  EXPECT_FALSE(bits_equal(a, b, 35));  // bit 40 lies in the compared last word
  EXPECT_TRUE(bits_equal(a, b, 32));
  EXPECT_TRUE(bits_equal(a, b, 0));
}

TEST(BitArray, AndOverWords) {
  uint32_t dst[2] = {0xFFu, 0xF0F0u};
  const uint32_t src[2] = {0x0Fu, 0xFF00u};
  // 33 bits reach into the second word, and all of that word is combined: 0xF0F0 & 0xFF00 =
  // 0xF000.
  and_bits(dst, src, 33);
  EXPECT_EQ(dst[0], 0x0Fu);
  EXPECT_EQ(dst[1], 0xF000u);
}

TEST(BitArray, PackBytesLittleEndian) {
  const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44, 0x55};
  // The old contents must vanish, including the three high bytes of the second word that no input
  // byte fills.
  uint32_t words[2] = {0xDEADBEEF, 0xDEADBEEF};
  pack_bytes_to_words(words, bytes, 33);  // 5 bytes
  EXPECT_EQ(words[0], 0x44332211u);
  EXPECT_EQ(words[1], 0x55u);
}

TEST(BitArray, ReadMaskedWords) {
  const uint8_t src[] = {0x05, 1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12};
  uint32_t dst[8];
  // Mask 0x05 has bits 0 and 2 set, so words 0 and 2 follow as four little-endian bytes each and
  // the rest become zero. The result is the bytes consumed: 1 + 2 x 4 = 9.
  EXPECT_EQ(read_masked_words(src, dst), 9u);
  EXPECT_EQ(dst[0], 1u);
  EXPECT_EQ(dst[1], 0u);
  EXPECT_EQ(dst[2], 0x12345678u);
  for (int i = 3; i < 8; ++i) EXPECT_EQ(dst[i], 0u);
  EXPECT_EQ(read_masked_words(src, sizeof src, dst), 9u);
  EXPECT_EQ(read_masked_words(src, sizeof src - 1, dst), 0u);  // truncated
  EXPECT_EQ(read_masked_words(src, 0, dst), 0u);
}
