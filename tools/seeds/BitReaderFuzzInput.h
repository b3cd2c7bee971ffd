#pragma once
// Input layout of fuzz_bit_reader, shared by the target and its seeds:
//   byte 0   the stream's start alignment (low 2 bits)
//   byte 1   the number L of operation bytes that follow
//   L bytes  operations: kind in the top 3 bits, argument in the low 5
//   the rest the bit stream
#include <cstdint>

namespace zgeo_seeds {

enum BitOp : uint8_t {
  kOpBits = 0,     // read_bits(arg)
  kOpBitOrWide,    // arg < 16: read_bit(); else read_bits(arg + 16), 32 and more
  kOpGamma,        // read_gamma()
  kOpRice,         // read_rice(arg)
  kOpSigned,       // read_signed(arg + 1)
  kOpSkipLong,     // skip(arg * arg * 3)
  kOpSkip,         // skip(arg)
  kOpRiceWide,     // read_rice(arg + 32)
};

constexpr uint8_t bit_op(BitOp kind, uint32_t arg) { return static_cast<uint8_t>(kind << 5 | (arg & 31)); }

// Applies one operation byte to a reader (zcore::GBitReader or the plain one).
template <class Reader>
int64_t apply_bit_op(Reader& r, uint8_t op) {
  const uint32_t arg = op & 31u;
  switch (static_cast<BitOp>(op >> 5)) {
    case kOpBits: return r.read_bits(arg);
    case kOpBitOrWide: return arg < 16 ? r.read_bit() : r.read_bits(arg + 16);
    case kOpGamma: return r.read_gamma();
    case kOpRice: return r.read_rice(arg);
    case kOpSigned: return r.read_signed(arg + 1);
    case kOpSkipLong: r.skip(arg * arg * 3); return 0;
    case kOpSkip: r.skip(arg); return 0;
    case kOpRiceWide: return r.read_rice(arg + 32);
  }
  return 0;
}

}  // namespace zgeo_seeds
