#pragma once
// zgeo-tiles relief: shaded-relief JPEG tiles of the offline relief package
// (package 27) made from SRTM ".hgt.zip" files, in the tile path layout
// "09/XXX/XXX/YYY/YYY.jpg" that zgeo-tiles package reads.
#include <cstdint>

#include "tiles/ElevationTiles.h"

namespace zgeo_tiles {

// The level of the relief tiles: package 27 draws at QNode zooms 5 to 7,
// and a 256-pixel level-9 tile is drawn 256 to 512 pixels wide at zoom 7,
// as the other image packages lie two levels below their finest zoom.
inline constexpr uint32_t kReliefLevel = 9;

// Writes one tile per level-9 node meeting the box: the elevation layer's
// picture (hill-shaded grey, black where a height is missing) of a grid of
// side + 1 samples whose outer samples lie on the node's edges, at the
// layer's vertical exaggeration of 1. The folder must not exist yet; on any
// error (std::runtime_error) none is left behind. Returns the number of
// tiles.
uint32_t write_relief_tiles(const ElevationOptions& options, int quality = 88);

}  // namespace zgeo_tiles
