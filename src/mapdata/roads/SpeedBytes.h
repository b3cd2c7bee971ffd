#pragma once
// Speed packages (87 speed limits; 88, 89, 90 average speeds by level): a
// palette of at most 256 km/h values and one run-length coded value per road
// segment of the QNode, in the order of its street-attribute package
// (docs/formats.md, "Speed package").
#include <cstdint>

#include "common/core/Status.h"

namespace zcore {

inline constexpr uint32_t kMaxSpeedPalette = 256;

// Decodes the values of `count` segments into out[0 .. count). 0;
// kCorruptRecord when the palette is larger than 256, a value names no
// palette entry, or the package ends early.
Status decode_speed_bytes(const uint8_t* data, uint32_t size, uint32_t count, uint8_t* out);

}  // namespace zcore
