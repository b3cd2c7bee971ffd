/*
 * Builds inputs in which a list of operations reads back exactly the fields a BitWriter wrote.
 * Each SeedBuilder collects the stream and its operations side by side, so every write needs
 * matching operations in the same order, and input joins them behind the two head bytes. The later
 * seeds leave that pattern by cutting the stream or by using very long runs.
 */
#include <random>

#include "fixtures/BitWriter.h"
#include "seeds/BitReaderFuzzInput.h"
#include "seeds/SeedRegistry.h"

namespace {

using zgeo_fixtures::BitWriter;
using zgeo_fixtures::Bytes;
using namespace zgeo_seeds;

// A seed: the operations that read back what the writer wrote.
struct SeedBuilder {
  BitWriter writer;
  Bytes ops;

  // Shortens only the stream, never the operations, so a cut seed makes the reader run past the
  // end.
  Bytes input(uint8_t alignment, size_t keep_bytes = SIZE_MAX) const {
    Bytes stream = writer.bytes();
    if (keep_bytes < stream.size()) stream.resize(keep_bytes);
    Bytes in;
    in.reserve(2 + ops.size() + stream.size());
    in.push_back(alignment);
    // The count has one byte, so a seed may hold at most 255 operations; the mixed one stays below
    // 12 * 9 = 108.
    in.push_back(static_cast<uint8_t>(ops.size()));
    in.insert(in.end(), ops.begin(), ops.end());
    in.insert(in.end(), stream.begin(), stream.end());
    return in;
  }
};

}  // namespace

ZGEO_SEEDS(fuzz_bit_reader) {
  std::mt19937 rng(5);
  Seeds seeds;

  SeedBuilder gamma;
  // Starts at 1 and grows by cubes up to 58 * 58 * 58 = 195112, covering short and long codes.
  for (uint32_t v = 1; v < 60; v += 3) {
    gamma.writer.write_gamma(v * v * v);
    gamma.ops.push_back(bit_op(kOpGamma, 0));
  }
  seeds.push_back(gamma.input(0));

  SeedBuilder rice;
  for (uint32_t i = 0; i < 40; ++i) {
    const uint32_t k = i % 8;
    rice.writer.write_rice(static_cast<uint32_t>(rng() % 200), k);
    rice.ops.push_back(bit_op(kOpRice, k));
  }
  seeds.push_back(rice.input(1));

  SeedBuilder mixed;
  for (uint32_t i = 0; i < 60; ++i) {
    switch (i % 5) {
      case 0:
        mixed.writer.write_bits(static_cast<uint32_t>(rng() & 0x1FFF), 13);
        mixed.ops.push_back(bit_op(kOpBits, 13));
        break;
      case 1:
        mixed.writer.write_signed(static_cast<int32_t>(rng() % 4001) - 2000, 12);
        // The operation reads arg + 1 bits, so 11 matches the 12 bits written.
        mixed.ops.push_back(bit_op(kOpSigned, 11));
        break;
      case 2: {
        const uint32_t count = static_cast<uint32_t>(rng() % 400);
        mixed.writer.write_count8(count);
        mixed.ops.push_back(bit_op(kOpBits, 8));
        // Counts from 255 up take a further 20 bits after the first 8, so they need a second read.
        if (count >= 255) mixed.ops.push_back(bit_op(kOpBits, 20));
        break;
      }
      case 3:
        mixed.writer.write_bits(0, 20);
        mixed.ops.push_back(bit_op(kOpSkip, 20));
        break;
      case 4: {
        const uint32_t count = static_cast<uint32_t>(rng() % 40 + 1);
        mixed.writer.write_small_count(count);
        mixed.ops.push_back(bit_op(kOpBitOrWide, 0));
        if (count > 1)
          for (uint32_t groups = (count - 2) / 15 + 1; groups > 0; --groups) mixed.ops.push_back(bit_op(kOpBits, 4));
        break;
      }
    }
  }
  // The same stream at all four start alignments.
  for (uint8_t alignment = 0; alignment < 4; ++alignment) seeds.push_back(mixed.input(alignment));
  seeds.push_back(mixed.input(2, mixed.writer.bytes().size() / 2));  // truncated

  SeedBuilder runs;  // long unary runs and wide reads
  runs.writer.write_run(false, 90);
  runs.writer.write_bit(true);
  runs.writer.write_run(true, 75);
  runs.writer.write_bit(false);
  runs.writer.write_bits(0xDEADBEEF, 32);
  // Argument 16 turns the third operation into a read of 16 + 16 = 32 bits.
  runs.ops = {bit_op(kOpGamma, 0), bit_op(kOpRice, 0), bit_op(kOpBitOrWide, 16), bit_op(kOpGamma, 0)};
  seeds.push_back(runs.input(3));
  return seeds;
}
