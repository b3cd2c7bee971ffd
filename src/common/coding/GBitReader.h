#pragma once
// Bit-stream reader of the map data: bytes read as little-endian 32-bit
// words, bits consumed from bit 0 upwards, so the stream is the bytes in
// order with each byte's bits taken lowest first. A stream may start at any
// byte address.
//
// The reader is bounded: it knows the end of its bytes and never touches
// memory outside [data, data + size). Bits past the end read as 0 and set a
// sticky overrun flag, which is raised only when a bit beyond the last byte is
// actually consumed. A unary run (gamma, Rice) that reaches the end without
// its terminating bit also sets the flag and yields 0. After an overrun the
// position stays at the end. On data that holds every bit read, the results
// are those of an unbounded reader. Decoders check overrun() and fail with
// their own status.
//
// Hot operations are inline: away from the last 8 bytes every read is one
// unaligned 64-bit load, a shift and a mask, with a single compare against a
// precomputed limit; the last bytes and long unary runs go to the .cpp.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zcore {

namespace bit_reader_detail {
// The low n bits set, n from 0 to 32: one load where a variable shift and a
// subtraction would be.
inline constexpr std::array<uint32_t, 33> kLowMask32 = [] {
  std::array<uint32_t, 33> m{};
  for (uint32_t n = 0; n < 32; ++n) m[n] = (1u << n) - 1;
  m[32] = 0xFFFFFFFFu;
  return m;
}();
}  // namespace bit_reader_detail

class GBitReader {
 public:
  GBitReader() = default;
  GBitReader(const void* data, size_t size) { init(data, size); }

  // Starts reading at data, which holds size bytes. Null data reads as empty.
  void init(const void* data, size_t size) {
    m_start = static_cast<const uint8_t*>(data);
    if (!m_start) size = 0;
    m_pos = 0;
    m_limit = static_cast<uint64_t>(size) * 8;
    m_fast_limit = size >= kWindowBytes ? (static_cast<uint64_t>(size) - (kWindowBytes - 1)) * 8 : 0;
    m_overrun = false;
  }

  // One bit.
  uint32_t read_bit() {
    if (m_pos < m_limit) [[likely]] {
      const uint32_t bit = (m_start[m_pos >> 3] >> (m_pos & 7)) & 1u;
      ++m_pos;
      return bit;
    }
    m_overrun = true;
    return 0;
  }

  // The next n bits as an unsigned number, the first bit read in bit 0.
  // n runs from 0 (answers 0) to 32; a larger n reads 32 bits.
  uint32_t read_bits(uint32_t n) {
    if (n > 32) n = 32;
    if (m_pos < m_fast_limit) [[likely]] {
      const uint32_t v = low_bits(window(m_start, m_pos), n);
      m_pos += n;
      return v;
    }
    return take(bits_near_end(m_start, m_limit, m_pos, n));
  }

  // read_bits(n) sign-extended from bit n - 1 (two's complement); n = 0 and
  // n >= 32 answer the bits unchanged.
  int32_t read_signed(uint32_t n) {
    const uint32_t v = read_bits(n);
    if (n == 0 || n >= 32) return static_cast<int32_t>(v);
    const uint32_t sign = 1u << (n - 1);
    return static_cast<int32_t>((v ^ sign) - sign);
  }

  // Elias gamma: z zero bits, a one bit, then z bits b: 2^z + b. A run of 32
  // or more zeros (not a value of 32 bits) answers 0. The smallest value is 1.
  uint32_t read_gamma() {
    if (m_pos < m_fast_limit) [[likely]] {
      const uint64_t w = window(m_start, m_pos);
      if (w != 0) {  // the terminating bit lies inside the window
        const uint32_t z = static_cast<uint32_t>(std::countr_zero(w));
        if (z <= kOneWindowGamma) {
          m_pos += 2 * z + 1;
          return (1u << z) + low_bits(w >> (z + 1), z);
        }
        m_pos += z + 1;
        if (z >= 32) return 0;
        return (1u << z) + read_bits(z);
      }
    }
    return take(gamma_slow(m_start, m_limit, m_fast_limit, m_pos));
  }

  // Rice code with parameter k (0 to 32; larger reads as 32): q one bits, a
  // zero bit, then k bits r: (q << k) + r, in 32 bits.
  uint32_t read_rice(uint32_t k) {
    if (k > 32) k = 32;
    if (m_pos < m_fast_limit) [[likely]] {
      const uint64_t w = window(m_start, m_pos);
      const uint32_t q = static_cast<uint32_t>(std::countr_one(w));
      if (q + k < kMinWindowBits) {  // run, its end and the k bits all in the window
        m_pos += q + 1 + k;
        return static_cast<uint32_t>((static_cast<uint64_t>(q) << k) + low_bits(w >> (q + 1), k));
      }
      if (q < kMinWindowBits) {
        m_pos += q + 1;
        return static_cast<uint32_t>((static_cast<uint64_t>(q) << k) + read_bits(k));
      }
    }
    return take(rice_slow(m_start, m_limit, m_fast_limit, m_pos, k));
  }

  // Moves on by n bits, as n reads of one bit would.
  void skip(uint32_t n) {
    const uint64_t to = m_pos + n;
    if (to <= m_limit) [[likely]] {
      m_pos = to;
    } else {
      m_pos = m_limit;
      m_overrun = true;
    }
  }

  // Bits consumed since init (at most 8 x size: overrun keeps it at the end).
  uint32_t position() const { return static_cast<uint32_t>(m_pos); }

  // Bits between the position and the end: what a count read from the data
  // may be checked against before anything is allocated.
  uint64_t remaining_bits() const { return m_limit - m_pos; }

  // True once any read or skip has needed a bit beyond the last byte.
  bool overrun() const { return m_overrun; }

  // The bytes the reader reads (byte-aligned blocks inside a stream, such as
  // compressed name blocks, are taken from there) and their number.
  const uint8_t* data() const { return m_start; }
  size_t size() const { return static_cast<size_t>(m_limit / 8); }

 private:
  static constexpr uint32_t kWindowBytes = 8;
  // A window read at any bit position holds at least this many stream bits.
  static constexpr uint32_t kMinWindowBits = 57;
  // Gamma codes with z up to this size (2z + 1 bits) fit one window.
  static constexpr uint32_t kOneWindowGamma = (kMinWindowBits - 1) / 2;

  // The low n bits of w, n from 0 to 32.
  static uint32_t low_bits(uint64_t w, uint32_t n) {
    return static_cast<uint32_t>(w) & bit_reader_detail::kLowMask32[n];
  }
  static uint64_t low_mask(uint32_t n) { return (uint64_t{1} << n) - 1; }  // n < 64

  static uint64_t load_le64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    return w;
  }

  // The stream bits from bit position pos on, in bit 0 upwards (at least
  // kMinWindowBits of them); only for pos < m_fast_limit.
  static uint64_t window(const uint8_t* start, uint64_t pos) { return load_le64(start + (pos >> 3)) >> (pos & 7); }

  // Outcome of a slow-path read. The slow paths take the reader's fields
  // by value and answer this (in two registers), so the object's address
  // never escapes and its fields stay in registers in a decoder's loop.
  struct Step {
    uint64_t pos;
    uint32_t value;
    bool overrun;
  };
  uint32_t take(Step s) {
    m_pos = s.pos;
    m_overrun |= s.overrun;
    return s.value;
  }
  // A run of equal bits and the opposite bit that ends it (in the .cpp).
  struct Run;
  static Run consume_run(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos, bool ones);
  static uint64_t tail_window(const uint8_t* start, uint64_t limit, uint64_t pos);
  // A reader over the same bytes at bit position pos, no overrun yet.
  static GBitReader resumed(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos);
  static Step bits_near_end(const uint8_t* start, uint64_t limit, uint64_t pos, uint32_t n);
  static Step gamma_slow(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos);
  static Step rice_slow(const uint8_t* start, uint64_t limit, uint64_t fast_limit, uint64_t pos, uint32_t k);

  const uint8_t* m_start = nullptr;
  uint64_t m_pos = 0;         // bits consumed
  uint64_t m_limit = 0;       // 8 x size
  uint64_t m_fast_limit = 0;  // below it an 8-byte load at m_pos / 8 stays inside the data
  bool m_overrun = false;
};

}  // namespace zcore
