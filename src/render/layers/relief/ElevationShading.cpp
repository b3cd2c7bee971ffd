/*
 * Renders a height grid as a 32-bit picture one pixel smaller than the grid on each side, because
 * a pixel compares its sample with the next column and the next row. For a tile, the sample
 * spacing is first derived from the tile's width on the map and then passed with the grid to the
 * shading loop.
 */
#include "render/layers/relief/ElevationShading.h"

#include <algorithm>
#include <new>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/QnrTile.h"

#include "common/memory/Mem.h"
#include "render/image/ImageFormat.h"
#include "render/image/TileShading.h"

namespace zcore {

BMCacheEntry* shade_elevation_grid(const ElevationGrid& grid, int32_t spacing_m, int32_t exaggeration, uint32_t qnr) {
  if (grid.width < 2 || grid.height < 2 || grid.heights.size() != static_cast<size_t>(grid.width) * grid.height)
    return nullptr;
  const uint32_t w = grid.width - 1, h = grid.height - 1;
  uint8_t* px = nullptr;
  if (mem_alloc(static_cast<size_t>(w) * h * 4, &px) != 0 || !px) return nullptr;
  auto* out = reinterpret_cast<uint32_t*>(px);
  for (uint32_t r = 0; r < h; ++r) {
    // For a 3 x 3 grid w and h are 2: grid row 0 fills pixels 2 and 3, grid row 1 fills pixels 0
    // and 1.
    uint32_t* row = out + static_cast<size_t>(h - 1 - r) * w;  // first grid row at the bottom
    for (uint32_t c = 0; c < w; ++c) {
      const int32_t e = grid.at(r, c);
      if (e == kMissingHeight) {
        row[c] = 0xFF000000u;
        continue;
      }
      const int32_t right = grid.at(r, c + 1), lower = grid.at(r + 1, c);
      uint8_t rgb[3];
      // With either neighbour missing there is no slope to shade, so the pixel takes the colour of
      // its height.
      if (right != kMissingHeight && lower != kMissingHeight) {
        const uint32_t shade = hill_shade((e - right) * exaggeration, (e - lower) * exaggeration, spacing_m);
        // Brings a shade to a byte: 65536 gives 255, 32768 gives 127.
        rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>((shade * 255) >> 16);
      } else {
        elevation_colour(static_cast<int16_t>(e), rgb);
      }
      row[c] = rgb[0] | rgb[1] << 8 | rgb[2] << 16 | 0xFF000000u;
    }
  }
  auto* entry = new (std::nothrow) BMCacheEntry(qnr, 0, w, h, px, kImageRgbaWord);
  // Without an entry nothing else holds the pixels, so they are freed here.
  if (!entry) mem_free(&px);
  return entry;
}

int32_t elevation_sample_spacing_m(uint32_t qnr, uint32_t samples) {
  if (samples < 2) return 1;
  QnrTile tile;
  tile.set_qnr(qnr);
  const uint32_t mid_y = tile.bottom + tile.half_height;
  const uint32_t width_m = distance_m({tile.left, mid_y}, {tile.left + 2 * tile.half_width - 1, mid_y});
  // 101 samples leave 100 gaps, so 5000 m gives 50; a width under 100 m would give 0 and is raised
  // to 1.
  return static_cast<int32_t>(std::max<uint32_t>(1, width_m / (samples - 1)));
}

BMCacheEntry* shade_elevation_tile(const ElevationGrid& grid, uint32_t qnr, int32_t exaggeration) {
  return shade_elevation_grid(grid, elevation_sample_spacing_m(qnr, grid.width), exaggeration, qnr);
}

}  // namespace zcore
