#pragma once
// Input layout of fuzz_qentry_load, shared by the target and its seeds:
// byte 0 the options: bit 0 the quad's level (0: 14, 1: 13), bits 1-3 the
// street-attribute version + 1 (-1 to 6), bit 4 map format 50000; bytes
// 1-2 the size (little-endian) of the attribute package; then the
// attribute package and, as the rest, the link package.
#include <cstddef>
#include <cstdint>

#include "common/geometry/Qnr.h"

namespace zgeo_seeds {

inline constexpr size_t kQEntryHead = 3;  // the links target's head: see split_attr_and_links
// The quads the target loads: a level-14 one and the level-13 one above it.
inline constexpr uint32_t kQEntryColumn = 8002, kQEntryRow = 6002;

struct QEntryOptions {
  uint32_t qnr;
  int8_t version;
  uint32_t format_version;
};

inline QEntryOptions qentry_options(uint8_t byte) {
  const uint32_t level = byte & 1 ? 13 : 14;
  const uint32_t shift = 14 - level;
  return {zcore::qnr_make(kQEntryColumn >> shift, kQEntryRow >> shift, level),
          static_cast<int8_t>(((byte >> 1) & 7) - 1), byte & 0x10u ? 50000u : 40001u};
}

inline uint8_t qentry_options_byte(uint32_t level, int8_t version, bool gamma_counts) {
  return static_cast<uint8_t>((level == 13 ? 1 : 0) | (version + 1) << 1 | (gamma_counts ? 0x10 : 0));
}

}  // namespace zgeo_seeds
