#pragma once
// Input layouts of the street-attribute, link and POI fuzz targets, shared
// by the targets and their seeds.
//   fuzz_street_attr: byte 0 the options (below); bytes 1-2 and 3-4 the
//                     sizes (little-endian) of the attribute package and the
//                     speed-limit package (0: missing); the packages follow
//                     in that order, and the rest is the average-speed
//                     package (missing when empty).
//   fuzz_links:       byte 0 the options; bytes 1-2 the size of the
//                     attribute package; the rest is the link package.
//   fuzz_poi:         byte 0 bit 0 names, bit 1 UTF-8 names, bits 2-7 the
//                     shift; the rest is the package.
// Options: bits 0-1 the level (0: 14, 1: 13, 2 and 3: 12); bits 2-4 the
// street-attribute version + 1 (-1 to 6); bit 5 set: map format 50000.
#include <cstddef>
#include <cstdint>

#include "common/geometry/Qnr.h"

namespace zgeo_seeds {

inline constexpr size_t kStreetAttrHead = 5;
inline constexpr size_t kLinksHead = 3;
inline constexpr size_t kPoiHead = 1;

struct StreetAttrOptions {
  uint32_t qnr;
  int8_t version;
  uint32_t format_version;
};

inline StreetAttrOptions street_attr_options(uint8_t byte) {
  const uint32_t level = (byte & 3u) == 0 ? 14 : (byte & 3u) == 1 ? 13 : 12;
  return {zcore::qnr_make(0x1234, 0x2345, level), static_cast<int8_t>(((byte >> 2) & 7) - 1),
          byte & 0x20u ? 50000u : 40001u};
}

inline uint8_t street_attr_options_byte(uint32_t level, int8_t version, bool gamma_counts) {
  return static_cast<uint8_t>((level == 14 ? 0 : level == 13 ? 1 : 2) | (version + 1) << 2 | (gamma_counts ? 0x20 : 0));
}

inline uint32_t read_u16(const uint8_t* p) { return p[0] | uint32_t{p[1]} << 8; }

// An attribute package and a link package after a 3-byte head whose bytes
// 1-2 give the attribute package's size (cut to what follows); the rest is
// the link package.
struct AttrAndLinks {
  const uint8_t* attributes;
  size_t attribute_size;
  const uint8_t* links;
  size_t link_size;
};
inline AttrAndLinks split_attr_and_links(const uint8_t* data, size_t size) {
  const uint8_t* p = data + kLinksHead;
  const size_t left = size - kLinksHead;
  size_t attr_size = read_u16(data + 1);
  if (attr_size > left) attr_size = left;
  return {p, attr_size, p + attr_size, left - attr_size};
}

}  // namespace zgeo_seeds
