#pragma once
// The kind of image behind an icon's bytes, decided as the icon and the map
// icon both decide it.
#include <cstdint>

namespace zgeo {

enum class IconFormat : uint32_t { Bmp, Jpeg, Raw };

// BMP: at least 54 bytes starting with "BM"; raw: fewer than 10 bytes;
// JPEG: "JFIF" or "FIFJ" at offsets 6 to 9; raw otherwise (null data too).
IconFormat detect_icon_format(const void* data, uint32_t size);

}  // namespace zgeo
