#pragma once
// Input layout of fuzz_country_quadtree, shared by the target and its seeds:
//   byte 0     level of the node (low 4 bits)
//   bytes 1-4  column and row of the node, two 16-bit little-endian words
//              (cut to the level)
//   the rest   the body of package 82
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/geometry/Qnr.h"

namespace zgeo_seeds {

constexpr size_t kCountryInputHead = 5;

struct CountryFuzzInput {
  uint32_t qnr = 1;
  const uint8_t* package = nullptr;
  size_t size = 0;
};

inline CountryFuzzInput decode_country_input(const uint8_t* data, size_t size) {
  CountryFuzzInput in;
  if (size < kCountryInputHead) return in;
  const uint32_t x = data[1] | static_cast<uint32_t>(data[2]) << 8;
  const uint32_t y = data[3] | static_cast<uint32_t>(data[4]) << 8;
  in.qnr = zcore::qnr_make(x, y, data[0] & 15u);
  in.package = data + kCountryInputHead;
  in.size = size - kCountryInputHead;
  return in;
}

inline std::vector<uint8_t> encode_country_input(uint32_t qnr, const std::vector<uint8_t>& package) {
  uint32_t x, y;
  const uint32_t level = zcore::qnr_split(qnr, x, y);
  std::vector<uint8_t> out = {static_cast<uint8_t>(level),     static_cast<uint8_t>(x & 0xFF),
                              static_cast<uint8_t>(x >> 8 & 0xFF), static_cast<uint8_t>(y & 0xFF),
                              static_cast<uint8_t>(y >> 8 & 0xFF)};
  out.insert(out.end(), package.begin(), package.end());
  return out;
}

}  // namespace zgeo_seeds
