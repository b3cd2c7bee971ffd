#pragma once
// Free functions on bit arrays: plain arrays of 32-bit words, bit i being
// bit (i mod 32) of word i / 32.
#include <cstdint>

namespace zcore {

void set_bit(uint32_t* bits, uint32_t i, bool value);
inline bool get_bit(const uint32_t* bits, uint32_t i) { return (bits[i >> 5] >> (i & 31)) & 1u; }

// Set bits among bits 0 .. n - 1.
uint32_t count_bits(const uint32_t* bits, uint32_t n);

// Compares the first (n + 31) / 32 words whole: bits past n in the last
// word take part. n = 0 gives true.
bool bits_equal(const uint32_t* a, const uint32_t* b, uint32_t n);

// dst &= src over the first (n + 31) / 32 words.
void and_bits(uint32_t* dst, const uint32_t* src, uint32_t n);

// Packs the first (n + 7) / 8 bytes into little-endian 32-bit words.
void pack_bytes_to_words(uint32_t* dst, const uint8_t* bytes, uint32_t n);

// Reads a mask byte and, per mask bit from the lowest, a little-endian word
// (bit set) or 0 (bit clear) into dst[0..7]; returns the bytes consumed.
uint32_t read_masked_words(const uint8_t* src, uint32_t* dst);

// Bounded form for untrusted bytes: 0 (dst untouched) when `available`
// bytes do not hold the mask and its words.
uint32_t read_masked_words(const uint8_t* src, uint32_t available, uint32_t* dst);

}  // namespace zcore
