#include "common/GBitReader.h"

namespace zcore {
namespace {

// Run length meaning "the data ended before the run did".
constexpr uint64_t kUnendedRun = UINT64_MAX;

}  // namespace

// Near the end the window is put together from the bytes that remain, zero
// past the last one, so no load reaches beyond the data.
uint64_t GBitReader::tail_window(uint64_t pos) const {
  const uint64_t byte = pos >> 3;
  const uint64_t size = m_limit >> 3;
  uint64_t w = 0;
  for (uint64_t i = 0; i < kWindowBytes && byte + i < size; ++i) w |= uint64_t{m_start[byte + i]} << (8 * i);
  return w >> (pos & 7);
}

uint32_t GBitReader::read_bits_near_end(uint32_t n) {
  const uint32_t v = static_cast<uint32_t>(tail_window(m_pos) & low_mask(n));
  if (n <= m_limit - m_pos) {
    m_pos += n;
  } else {
    m_pos = m_limit;
    m_overrun = true;
  }
  return v;
}

// Consumes a run of equal bits (ones or zeros) and the opposite bit that ends
// it; answers the run's length, or kUnendedRun (with the overrun flag) when the
// data ends first.
uint64_t GBitReader::consume_run(bool ones) {
  uint64_t run = 0;
  while (m_pos < m_limit) {
    uint64_t w = m_pos < m_fast_limit ? window(m_pos) : tail_window(m_pos);
    uint64_t valid = 64 - (m_pos & 7);
    if (valid > m_limit - m_pos) valid = m_limit - m_pos;
    if (ones) w = ~w;
    if (valid < 64) w &= low_mask(static_cast<uint32_t>(valid));
    if (w != 0) {
      const uint32_t c = static_cast<uint32_t>(std::countr_zero(w));
      m_pos += c + 1;
      return run + c;
    }
    run += valid;
    m_pos += valid;
  }
  m_overrun = true;
  return kUnendedRun;
}

uint32_t GBitReader::read_gamma_slow() {
  const uint64_t z = consume_run(false);
  if (z >= 32) return 0;  // an unended run as well
  return (1u << z) + read_bits(static_cast<uint32_t>(z));
}

uint32_t GBitReader::read_rice_slow(uint32_t k) {
  const uint64_t q = consume_run(true);
  if (q == kUnendedRun) return 0;
  return static_cast<uint32_t>((q << k) + read_bits(k));
}

}  // namespace zcore
