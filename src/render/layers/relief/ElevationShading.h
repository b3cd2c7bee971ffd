#pragma once
// The picture of an elevation grid: (W - 1) x (H - 1) pixels, the grid's
// first row at the bottom, each pixel coloured by its height and, where its
// eastern and northern neighbours are known, hill-shaded grey.
#include <cstdint>

#include "render/image/BMCacheEntry.h"
#include "render/layers/relief/ElevationArchive.h"

namespace zcore {

// spacing_m: metres between neighbouring samples; exaggeration multiplies
// the height differences (1: true relief). A missing height is opaque black.
// Null when the grid is smaller than 2 x 2 or memory runs out.
BMCacheEntry* shade_elevation_grid(const ElevationGrid& grid, int32_t spacing_m, int32_t exaggeration, uint32_t qnr);

}  // namespace zcore
