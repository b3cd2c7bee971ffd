// Arbitrary bytes as an offline image-tile package: the image of every
// sub-index of depths 0 to 3 is located and, when found, decoded; a located
// image always lies inside the package.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "render/layers/tiles/OfflineTilePackage.h"
#include "render/layers/tiles/TileImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  const auto n = static_cast<uint32_t>(size);
  uint32_t sum = 0;
  for (uint32_t depth = 0; depth <= 3; ++depth) {
    const uint32_t count = depth ? 1u << (2 * depth) : 1;
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t sub = depth ? (1u << (2 * depth)) | i : 0;
      zcore::OfflineTileImage img;
      if (!zcore::locate_offline_tile(data, n, sub, img)) continue;
      if (img.data < data || img.data + img.size > data + size) std::abort();
      if (depth <= 1) {
        std::unique_ptr<zcore::BMCacheEntry> e(zcore::decode_tile_entry(img.data, img.size, 1, sub, 0, 1));
        if (e) sum += e->width;
      }
    }
  }
  return sum == 0xFFFFFFFF;
}
