#pragma once
// The sky picture of the background layer is a BMP read from the resource
// container and drawn with GGfx::draw_bmp, which takes no size: the
// picture is kept only when its header and rows lie inside the bytes read.
#include <cstdint>

namespace zcore {

struct SkyPictureSize {
  int32_t width;
  int32_t height;  // rows, whichever way they run
};

// True when the bytes hold a BMP that draw_bmp draws whole: "BM", one
// plane, 24 or 32 bits uncompressed or 16 bits with bit fields, a non-zero
// size, and every row inside the length. size (may be null) receives the
// picture's size.
bool check_sky_picture(const uint8_t* bytes, uint32_t length, SkyPictureSize* size);

}  // namespace zcore
