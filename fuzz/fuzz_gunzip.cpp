// Decompresses arbitrary bytes as a gzip member.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/coding/Gunzip.h"

// A positive result must equal the size of the output vector and be a multiple of 256: 512 passes,
// 300 aborts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  zcore::GVector<unsigned char> out;
  const int32_t r = zcore::gunzip(data, static_cast<uint32_t>(size), out);
  if (r > 0 && (static_cast<uint32_t>(r) != out.size() || r % 256 != 0)) std::abort();
  return 0;
}
