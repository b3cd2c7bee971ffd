/*
 * Turns elevation samples into grey relief JPEGs, one per node that tiles_in_box finds. Heights
 * come from the unpacked cells, are shaded into 32-bit words, cut down to R, G, B bytes and
 * encoded. The files gather in a PartialFolder that gets its final name after the last tile.
 */
#include "tiles/ReliefTiles.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "fixtures/JpegWriter.h"
#include "render/layers/relief/ElevationShading.h"
#include "tiles/PartialFolder.h"
#include "tiles/TileSet.h"

namespace zgeo_tiles {

uint32_t write_relief_tiles(const ElevationOptions& options, int quality) {
  if (std::filesystem::exists(options.out)) throw std::runtime_error(options.out + " exists already");
  const std::vector<HgtCell> cells = read_hgt_zips(options.hgt);
  // Made after the zips are read, so a failure there creates no folder; a later throw removes it
  // through the destructor.
  PartialFolder out(options.out);
  const uint32_t side = tile_side(kReliefLevel);
  uint32_t written = 0;
  for (uint32_t qnr : tiles_in_box(options.west, options.south, options.east, options.north, kReliefLevel)) {
    const std::unique_ptr<zcore::BMCacheEntry> picture(
        zcore::shade_elevation_tile(tile_heights(cells, qnr, side + 1), qnr, 1));
    if (!picture) throw std::runtime_error("out of memory shading a relief tile");
    // Words R | G << 8 | B << 16 | A << 24, top row first, to R, G, B bytes.
    const auto* words = reinterpret_cast<const uint32_t*>(picture->pixels);
    std::vector<uint8_t> rgb(size_t{side} * side * 3);
    for (size_t i = 0; i < size_t{side} * side; ++i) {
      // Shifts of 0, 8 and 16 pick R, G and B; alpha is dropped.
      for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = static_cast<uint8_t>(words[i] >> (8 * c));
    }
    out.write(tile_image_path({qnr, 0}), zgeo_fixtures::write_jpeg(rgb.data(), side, side, 3, quality));
    ++written;
  }
  out.finish();
  return written;
}

}  // namespace zgeo_tiles
