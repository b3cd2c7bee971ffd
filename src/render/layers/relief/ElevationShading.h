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

// The metres between neighbouring samples of a grid of `samples` per side
// whose outer samples lie on the node's edges: the node's width at its
// middle latitude over samples - 1 (at least 1).
int32_t elevation_sample_spacing_m(uint32_t qnr, uint32_t samples);

// The picture of a node's grid, its samples spaced as the node gives.
BMCacheEntry* shade_elevation_tile(const ElevationGrid& grid, uint32_t qnr, int32_t exaggeration);

}  // namespace zcore
