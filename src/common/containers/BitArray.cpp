/*
 * Works through bit arrays a word at a time, in arrays the caller has made large enough; words are
 * built from bytes by shifts, so the machine's byte order does not matter.
 */
#include "common/containers/BitArray.h"

#include <bit>

namespace zcore {

void set_bit(uint32_t* bits, uint32_t i, bool value) {
  const uint32_t mask = 1u << (i & 31);
  if (value)
    bits[i >> 5] |= mask;
  else
    bits[i >> 5] &= ~mask;
}

uint32_t count_bits(const uint32_t* bits, uint32_t n) {
  uint32_t count = 0;
  const uint32_t whole = n >> 5;
  for (uint32_t w = 0; w < whole; ++w) count += std::popcount(bits[w]);
  const uint32_t rest = n & 31;
  // The last word is read only when some of its bits count: n = 32 reads just bits[0], n = 35 also
  // the low 3 bits of bits[1].
  if (rest) count += std::popcount(bits[whole] & ((1u << rest) - 1u));
  return count;
}

bool bits_equal(const uint32_t* a, const uint32_t* b, uint32_t n) {
  const uint32_t words = (n >> 5) + ((n & 31) != 0);
  for (uint32_t w = 0; w < words; ++w)
    if (a[w] != b[w]) return false;
  return true;
}

void and_bits(uint32_t* dst, const uint32_t* src, uint32_t n) {
  const uint32_t words = (n >> 5) + ((n & 31) != 0);
  for (uint32_t w = 0; w < words; ++w) dst[w] &= src[w];
}

void pack_bytes_to_words(uint32_t* dst, const uint8_t* bytes, uint32_t n) {
  const uint32_t count = (n >> 3) + ((n & 7) != 0);
  for (uint32_t k = 0; k < count; ++k) {
    // Clearing at each word's first byte lets dst start uninitialised and leaves the unfilled
    // bytes of the last word 0.
    if ((k & 3) == 0) dst[k >> 2] = 0;
    dst[k >> 2] |= static_cast<uint32_t>(bytes[k]) << (8 * (k & 3));
  }
}

uint32_t read_masked_words(const uint8_t* src, uint32_t* dst) {
  // Mask 0x05 takes dst[0] from src[1..4] and dst[2] from src[5..8], clears the other six and
  // returns 9.
  const uint8_t mask = src[0];
  uint32_t used = 1;
  for (int bit = 0; bit < 8; ++bit) {
    if (mask & (1u << bit)) {
      dst[bit] = static_cast<uint32_t>(src[used]) | static_cast<uint32_t>(src[used + 1]) << 8 |
                 static_cast<uint32_t>(src[used + 2]) << 16 | static_cast<uint32_t>(src[used + 3]) << 24;
      used += 4;
    } else {
      dst[bit] = 0;
    }
  }
  return used;
}

uint32_t read_masked_words(const uint8_t* src, uint32_t available, uint32_t* dst) {
  // An empty input must be turned away before the mask byte is read.
  if (available < 1) return 0;
  if (available < 1 + 4u * static_cast<uint32_t>(std::popcount(static_cast<unsigned>(src[0])))) return 0;
  return read_masked_words(src, dst);
}

}  // namespace zcore
