#pragma once
// Regional profiles: profile 0 everywhere, except that the last of seven
// boxes holding both the start and the target gives its number.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

inline constexpr uint16_t kProfileCount = 8;

struct ProfileBox {
  uint32_t x1, y1, x2, y2;  // corners in map units
};

// Boxes of profiles 1 to 7.
inline constexpr ProfileBox kProfileBoxes[7] = {
    {0x79ABF000, 0x6372B000, 0x817B3000, 0x6B7AE000},  // British Isles
    {0x7F99892D, 0x647DD128, 0x80365B5E, 0x64BE0F69},  // London
    {0x11CE657F, 0x51111111, 0x51C71C71, 0x759A60EB},  // North America
    {0x25B05B05, 0x51111111, 0x51C71C71, 0x62DDB0EB},  // contiguous USA
    {0x828832BA, 0x68555972, 0x96497DDA, 0x72B07F32},  // Scandinavia
    {0xD1CB60A8, 0x1CD7BD7E, 0xEDA30FD7, 0x35BAAA7E},  // Australia
    {0x793CE442, 0x59C671B2, 0x824B0912, 0x5F229212},  // Iberia
};

// Each box is tested with GGeoArea_bbox::contains (half-open).
uint16_t route_profile(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target);

}  // namespace zcore
