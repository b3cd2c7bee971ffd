// Arbitrary bytes as an elevation tile archive: the zip read from memory,
// its comment parsed, its heights unpacked and shaded into a picture.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "render/layers/relief/ElevationArchive.h"
#include "render/layers/relief/ElevationShading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  zcore::ElevationGrid grid;
  if (!zcore::read_elevation_archive(data, static_cast<uint32_t>(size), grid)) return 0;
  // Pictures of more than a few million pixels are not worth the time here.
  if (uint64_t{grid.width} * grid.height > (1u << 22)) return 0;
  std::unique_ptr<zcore::BMCacheEntry> e(zcore::shade_elevation_grid(grid, 90, 1, 1));
  return e && e->pixels[0] == 0xFF && e->width == 0xFFFFFFFF;
}
