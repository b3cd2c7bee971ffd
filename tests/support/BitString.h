#pragma once
// Bit streams spelled as text, in reading order: "0111" is the bits 0, 1,
// 1, 1, the first one going into bit 0 of byte 0.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zgeo_test {

inline std::vector<uint8_t> bytes_from_bits(std::string_view bits) {
  std::vector<uint8_t> out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i)
    if (bits[i] == '1') out[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  return out;
}

inline std::string bits_of(const std::vector<uint8_t>& bytes, uint64_t count) {
  std::string s;
  for (uint64_t i = 0; i < count; ++i) s += ((bytes[i / 8] >> (i % 8)) & 1) ? '1' : '0';
  return s;
}

}  // namespace zgeo_test
