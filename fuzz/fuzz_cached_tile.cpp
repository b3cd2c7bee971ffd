// Arbitrary bytes as an image-tile file of the disk cache: markers taken
// out, decoded in both formats.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/layers/tiles/TileImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  uint32_t sum = 0;
  for (uint32_t format : {0u, 4u}) {
    std::vector<uint8_t> bytes(data, data + size);
    std::unique_ptr<zcore::BMCacheEntry> e(
        zcore::decode_cached_tile(bytes.data(), static_cast<uint32_t>(bytes.size()), 1, 0, format));
    if (e) sum += e->width + e->pixels[0];
  }
  return sum == 0xFFFFFFFF;
}
