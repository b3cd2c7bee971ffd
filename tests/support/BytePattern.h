#pragma once
// Test support: file contents in which every offset of the first 16 MiB
// differs from its neighbours and from the same offset in other blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zgeo_test {

inline std::vector<uint8_t> byte_pattern(size_t n, unsigned seed = 0) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i)
    bytes[i] = static_cast<uint8_t>((i ^ (i >> 8) ^ (i >> 16)) * 31 + 7 + seed);
  return bytes;
}

}  // namespace zgeo_test
