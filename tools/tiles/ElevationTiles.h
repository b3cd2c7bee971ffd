#pragma once
// zgeo-tiles elevation: the elevation archives of the elevation host made
// from SRTM ".hgt.zip" files, in its tile path layout.
#include <cstdint>
#include <string>
#include <vector>

#include "render/layers/relief/ElevationArchive.h"

namespace zgeo_tiles {

// One SRTM file: 1201 x 1201 heights of the one-degree cell whose
// south-west corner is (south, west), first row north, -32768 for voids.
struct HgtCell {
  static constexpr uint32_t kSide = 1201;
  int south = 0, west = 0;
  std::vector<int16_t> heights;
};

// Reads "[NS]dd[EW]ddd.hgt.zip": the cell named by the file, its heights
// from the zip's first file. Throws std::runtime_error with a message for
// a missing, truncated or foreign file.
HgtCell read_hgt_zip(const std::string& path);

// The height at a point (degrees), interpolated between the four samples
// around it; -32768 when the point lies outside the cells or next to a void.
int16_t height_at(const std::vector<HgtCell>& cells, double latitude, double longitude);

// The cells of the files (read_hgt_zip); throws for none or a bad one.
std::vector<HgtCell> read_hgt_zips(const std::vector<std::string>& paths);

// A samples x samples grid over a node whose outer samples lie on its
// edges, first row south, each sample height_at its point.
zcore::ElevationGrid tile_heights(const std::vector<HgtCell>& cells, uint32_t qnr, uint32_t samples);

struct ElevationOptions {
  std::vector<std::string> hgt;
  double west = 0, south = 0, east = 0, north = 0;
  std::string out;
};

// The levels of the elevation archives (the data levels of codes 94, 93
// and 92) and the samples per side of their grids.
inline constexpr uint32_t kElevationLevels[3] = {8, 11, 12};
inline constexpr uint32_t kElevationSamples = 129;

// Writes one archive per tile of each level meeting the box: a grid whose
// outer samples lie on the tile's edges, first row south. The folder must
// not exist yet; on any error (std::runtime_error) none is left behind.
// Returns the number of archives.
uint32_t write_elevation_tiles(const ElevationOptions& options);

}  // namespace zgeo_tiles
