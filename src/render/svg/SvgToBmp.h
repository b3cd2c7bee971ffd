#pragma once
// SVG documents in memory turned into new 32-bit BMP images (bytes B, G, R,
// A, rows top first, transparent black where nothing is drawn). The caller
// owns the image and frees it with zcore::mem_free.
#include <cstdint>

namespace zcore {

// Width and height above this are refused: AGG's rasteriser addresses
// pixels in 24.8 fixed point.
inline constexpr int32_t kMaxSvgBitmapEdge = 1 << 22;

// Stretched: the view box fills the whole image, x and y scaled
// independently. Null when width or height is not in 1 .. kMaxSvgBitmapEdge,
// when width x height x 4 + 54 does not fit 32 bits or when the memory cannot
// be obtained; a document that cannot be read gives the image with whatever
// was read (possibly nothing).
uint8_t* render_svg_to_bmp(const void* document, uint32_t length, int32_t width, int32_t height);

// One uniform scale; the view box is centred on the axis with room to spare.
uint8_t* render_svg_to_bmp_fit(const void* document, uint32_t length, int32_t width, int32_t height);

}  // namespace zcore
