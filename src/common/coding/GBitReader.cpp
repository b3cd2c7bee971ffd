/*
 * Handles the reads that the inline paths pass on: those near the end of the data and runs too
 * long for one window. The read functions start the code afresh at the given position, work on
 * copies of the reader's fields and answer a Step, which take() stores. Gamma and Rice codes count
 * their run with consume_run, then read the remaining bits through a temporary reader.
 */
#include "common/coding/GBitReader.h"

namespace zcore {

struct GBitReader::Run {
  uint64_t length;
  uint64_t pos;  // after the ending bit
  bool ended;    // false: the data ended first (pos is then the end)
};

// The stream bits from bit position pos on, put together from the bytes that
// remain (at most 8), zero past the last one: no load reaches beyond the data.
uint64_t GBitReader::tail_window(const uint8_t* start, uint64_t limit, uint64_t pos) {
  const uint64_t byte = pos >> 3;
  const uint64_t size = limit >> 3;
  uint64_t w = 0;
  for (uint64_t i = 0; i < kWindowBytes && byte + i < size; ++i) w |= uint64_t{start[byte + i]} << (8 * i);
  return w >> (pos & 7);
}

GBitReader::Run GBitReader::consume_run(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos,
                                        bool ones) {
  uint64_t length = 0;
  while (pos < limit) {
    uint64_t w = pos < fast_limit ? window(start, pos) : tail_window(start, limit, pos);
    uint64_t valid = 64 - (pos & 7);
    if (valid > limit - pos) valid = limit - pos;
    // Inverting makes a zero bit the end mark of a run of ones, but also turns the padding above
    // the valid bits into ones, so the mask must come after it.
    if (ones) w = ~w;
    if (valid < 64) w &= low_mask(static_cast<uint32_t>(valid));
    if (w != 0) {
      const uint32_t c = static_cast<uint32_t>(std::countr_zero(w));
      return {length + c, pos + c + 1, true};
    }
    length += valid;
    pos += valid;
  }
  return {length, limit, false};
}

GBitReader GBitReader::resumed(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos) {
  GBitReader r;
  r.m_start = start;
  r.m_limit = limit;
  r.m_fast_limit = fast_limit;
  r.m_pos = pos;
  return r;
}

GBitReader::Step GBitReader::bits_near_end(const uint8_t* start, uint64_t limit, uint64_t pos, uint32_t n) {
  const uint32_t v = low_bits(tail_window(start, limit, pos), n);
  // Consuming exactly the last bit is no overrun: with 3 bits left, n = 3 succeeds and n = 4 sets
  // the flag.
  if (n <= limit - pos) return {pos + n, v, false};
  return {limit, v, true};
}

GBitReader::Step GBitReader::gamma_slow(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos) {
  const Run z = consume_run(start, limit, fast_limit, pos, false);
  if (!z.ended) return {limit, 0, true};
  if (z.length >= 32) return {z.pos, 0, false};
  GBitReader rest = resumed(start, limit, fast_limit, z.pos);  // the value bits
  // The bits 0001 then 101 give z = 3 and 8 + 5 = 13.
  const uint32_t value = (1u << z.length) + rest.read_bits(static_cast<uint32_t>(z.length));
  return {rest.m_pos, value, rest.m_overrun};
}

GBitReader::Step GBitReader::rice_slow(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos,
                                       uint32_t k) {
  const Run q = consume_run(start, limit, fast_limit, pos, true);
  if (!q.ended) return {limit, 0, true};
  GBitReader rest = resumed(start, limit, fast_limit, q.pos);
  // With k = 3, two one bits, a zero and r = 5 give (2 << 3) + 5 = 21.
  const uint32_t value = static_cast<uint32_t>((q.length << k) + rest.read_bits(k));
  return {rest.m_pos, value, rest.m_overrun};
}

}  // namespace zcore
