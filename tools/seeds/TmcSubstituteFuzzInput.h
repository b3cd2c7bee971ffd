#pragma once
// Input layout of fuzz_tmc_substitute, shared by the target and its seeds:
//   byte 0   the template's length n in UTF-16 units
//   then     n little-endian UTF-16 units of the template (fewer when the
//            input ends), then the insert's units up to the end
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zgeo_seeds {

struct TmcSubstituteFuzzInput {
  std::u16string text_template;
  std::u16string insert;
};

inline std::vector<uint8_t> encode_substitute_input(const std::u16string& text_template, const std::u16string& insert) {
  std::vector<uint8_t> out;
  const size_t n = text_template.size() < 255 ? text_template.size() : 255;
  out.push_back(static_cast<uint8_t>(n));
  auto put = [&out](char16_t u) {
    out.push_back(static_cast<uint8_t>(u & 0xFF));
    out.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (size_t i = 0; i < n; ++i) put(text_template[i]);
  for (char16_t u : insert) put(u);
  return out;
}

inline TmcSubstituteFuzzInput decode_substitute_input(const uint8_t* data, size_t size) {
  TmcSubstituteFuzzInput in;
  if (size == 0) return in;
  const size_t n = data[0];
  size_t at = 1;
  for (size_t i = 0; i < n && at + 1 < size; ++i, at += 2)
    in.text_template.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
  for (; at + 1 < size; at += 2) in.insert.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
  return in;
}

}  // namespace zgeo_seeds
