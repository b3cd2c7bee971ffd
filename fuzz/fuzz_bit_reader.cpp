// Drives the bit reader's codes from the input (see
// tools/seeds/BitReaderFuzzInput.h) over a stream in a block of its own, and
// checks every result, position and overrun flag against the plain reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/coding/GBitReader.h"
#include "fixtures/GuardedBytes.h"
#include "fixtures/PlainBitReader.h"
#include "seeds/BitReaderFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t alignment = data[0] & 3u;
  size_t op_count = data[1];
  if (op_count > size - 2) op_count = size - 2;
  const uint8_t* ops = data + 2;
  const size_t stream_size = size - 2 - op_count;

  zgeo_fixtures::GuardedBytes stream(ops + op_count, stream_size, alignment);
  zcore::GBitReader fast(stream.data(), stream.size());
  zgeo_fixtures::PlainBitReader plain(stream.data(), stream.size());
  for (size_t i = 0; i < op_count; ++i) {
    if (zgeo_seeds::apply_bit_op(fast, ops[i]) != zgeo_seeds::apply_bit_op(plain, ops[i])) std::abort();
    if (fast.position() != plain.position() || fast.overrun() != plain.overrun()) std::abort();
    if (fast.position() + fast.remaining_bits() != 8 * stream_size) std::abort();
  }
  return 0;
}
