#pragma once
// The four dots drawn beside city names, made by the engine at first use:
// 32-bit BMP images (bottom-up rows, straight alpha, greys only) with
// anti-aliased edges, 4 x 4 samples a pixel.
//   0: 10 x 10, black outer ring, white ring, black ring, dark centre;
//   1:  9 x  9, black outer ring, white ring, black ring, white centre;
//   2:  8 x  8, black ring, white fill, dark 2 x 2 centre;
//   3:  7 x  7, black ring, white fill.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kCityDots = 4;

// The image of dot index (0 to 3), or null for another index.
const uint8_t* city_dot(uint32_t index);
// Its edge in pixels (10, 9, 8, 7), 0 for another index.
uint32_t city_dot_edge(uint32_t index);

}  // namespace zcore
