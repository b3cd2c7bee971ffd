/*
 * Tells BMP, JPEG and raw bytes apart by their signatures, without decoding them.
 */
#include "IconFormat.h"

#include <cstring>

namespace zgeo {

IconFormat detect_icon_format(const void* data, uint32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes) return IconFormat::Raw;
  if (size >= 54 && bytes[0] == 'B' && bytes[1] == 'M') return IconFormat::Bmp;
  // The JPEG test below reads offsets 6 to 9, so it needs at least ten bytes.
  if (size < 10) return IconFormat::Raw;
  if (std::memcmp(bytes + 6, "JFIF", 4) == 0 || std::memcmp(bytes + 6, "FIFJ", 4) == 0) return IconFormat::Jpeg;
  return IconFormat::Raw;
}

}  // namespace zgeo
