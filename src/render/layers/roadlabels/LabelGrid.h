#pragma once
// The renderer's label grid, which keeps road-number shields and exit
// badges apart: 16 rows of 32 cells of 64 pixels, a pixel (x, y) in the
// cell ((x + 16) >> 6, (y + 16) >> 6). A label takes its cell and the
// eight around it.
#include <cstdint>

namespace zcore {

class GMapRenderer;

// Whether a label may stand at the pixel: its cell lies in the grid, the
// pixel in the viewport and below the horizon, and the cell is free. When
// it may, the cells around it are marked.
bool place_in_label_grid(GMapRenderer& renderer, int32_t x, int32_t y);
// Marks the cells around the pixel's cell (clipped to the grid).
void mark_label_grid(GMapRenderer& renderer, int32_t x, int32_t y);

}  // namespace zcore
