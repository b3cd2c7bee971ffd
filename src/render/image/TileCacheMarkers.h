#pragma once
// The two 4-byte markers that image tiles carry in the disk cache: the first
// replaces bytes 0-3 of the downloaded image (for a JPEG the start-of-image
// and application markers FF D8 FF E0), the second bytes 6-9 (for a JPEG the
// "JFIF" identifier). decode_jpeg_image accepts the second marker, in either
// byte order, where it expects "JFIF".
#include <cstdint>

namespace zcore {

inline constexpr uint8_t kTileCacheMarker1[4] = {'Z', 'G', 'T', 'C'};
inline constexpr uint8_t kTileCacheMarker2[4] = {'Z', 'T', 'I', 'L'};
// The JPEG bytes that the first marker stands for.
inline constexpr uint8_t kJpegStartBytes[4] = {0xFF, 0xD8, 0xFF, 0xE0};

}  // namespace zcore
