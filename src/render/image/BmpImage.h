#pragma once
// 32-bit Windows BMP images made by the engine: a 54-byte header, then
// width x height pixels (bytes B, G, R, A), top row first.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kBmpHeaderBytes = 54;

// pixel bytes + 54, or 0 for 0.
uint32_t bmp_size(uint32_t pixel_bytes);

// A new zeroed image (free with mem_free), or null when memory runs out or
// the size does not fit 32 bits.
uint8_t* make_bmp32(uint32_t width, uint32_t height, uint32_t* size_out = nullptr);

// The pixels of an image made by make_bmp32.
inline uint8_t* bmp_pixels(uint8_t* bmp) { return bmp + kBmpHeaderBytes; }

}  // namespace zcore
