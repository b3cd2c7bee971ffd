#pragma once
// Input layout of the area-package fuzz targets (fuzz_block_package,
// fuzz_building_package, fuzz_waterarea_package), shared by the targets
// and their seeds: byte 0 bits 0-1 the format version (0: 50000, the new
// layout; 1: 40001; 2 and 3: 30000, old water packages with an id list),
// bits 2-6 the coordinate shift; the rest is the package.
#include <cstddef>
#include <cstdint>

#include "common/geometry/Qnr.h"

namespace zgeo_seeds {

inline constexpr size_t kAreaHead = 1;
inline constexpr uint32_t kAreaVersions[4] = {50000, 40001, 30000, 30000};

inline uint32_t area_fuzz_qnr() { return zcore::qnr_make(0x2151, 0x17C7, 14); }
inline uint32_t area_fuzz_version(uint8_t byte) { return kAreaVersions[byte & 3]; }
inline uint32_t area_fuzz_shift(uint8_t byte) { return (byte >> 2) & 31; }
inline uint8_t area_fuzz_byte(uint32_t version_index, uint32_t shift) {
  return static_cast<uint8_t>((version_index & 3) | (shift & 31) << 2);
}

}  // namespace zgeo_seeds
