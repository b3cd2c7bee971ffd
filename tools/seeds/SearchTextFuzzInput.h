#pragma once
// Input layout of fuzz_search_text, shared by the target and its seeds:
//   byte 0   the split's minimum word length (low 2 bits) and the choice of
//            its maximum (bits 2-3: 256, 500, 0, 4)
//   the rest the text, little-endian UTF-16 units up to the end or a 0 unit
//            (unpaired surrogates and all)
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zgeo_seeds {

struct SearchTextFuzzInput {
  uint32_t minimum = 1;
  uint32_t maximum = 256;
  std::u16string text;
};

inline constexpr uint32_t kSearchTextMaxima[4] = {256, 500, 0, 4};

inline std::vector<uint8_t> encode_search_text_input(const std::u16string& text, uint32_t minimum = 1,
                                                     uint32_t maximum_choice = 0) {
  std::vector<uint8_t> out;
  out.push_back(static_cast<uint8_t>((minimum & 3) | (maximum_choice & 3) << 2));
  for (char16_t u : text) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  }
  return out;
}

inline SearchTextFuzzInput decode_search_text_input(const uint8_t* data, size_t size) {
  SearchTextFuzzInput in;
  if (size == 0) return in;
  in.minimum = data[0] & 3;
  in.maximum = kSearchTextMaxima[(data[0] >> 2) & 3];
  for (size_t at = 1; at + 1 < size; at += 2) {
    const char16_t u = static_cast<char16_t>(data[at] | data[at + 1] << 8);
    if (u == 0) break;
    in.text.push_back(u);
  }
  return in;
}

}  // namespace zgeo_seeds
