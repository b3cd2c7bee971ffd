/*
 * Works on one 32-bit mask per grid row, held by the renderer, with bit c for column c. The first
 * label to reach a cell keeps it, so the order of placing decides which labels show.
 */
#include "render/layers/roadlabels/LabelGrid.h"

#include "render/GMapRenderer.h"

namespace zcore {
namespace {

constexpr int32_t kColumns = 32;
constexpr int32_t kRows = static_cast<int32_t>(GMapRenderer::kLabelGridRows);

// The shift rounds down, so 47 gives cell 0, 48 gives cell 1 and -17 gives cell -1. The sum is 64
// bits wide so that it cannot overflow.
int32_t cell_of(int32_t v) { return static_cast<int32_t>((static_cast<int64_t>(v) + 16) >> 6); }

}  // namespace

void mark_label_grid(GMapRenderer& renderer, int32_t x, int32_t y) {
  const int32_t col = cell_of(x), row = cell_of(y);
  uint32_t* grid = renderer.label_grid();
  for (int32_t r = row - 1; r <= row + 1; ++r) {
    if (r < 0 || r >= kRows) continue;
    for (int32_t c = col - 1; c <= col + 1; ++c) {
      if (c >= 0 && c < kColumns) grid[r] |= 1u << c;
    }
  }
}

bool place_in_label_grid(GMapRenderer& renderer, int32_t x, int32_t y) {
  const int32_t col = cell_of(x), row = cell_of(y);
  if (col < 0 || col >= kColumns || row < 0 || row >= kRows) return false;
  if (x < 0 || x >= renderer.width() || y < renderer.horizon_offset() || y >= renderer.height()) return false;
  if (renderer.label_grid()[row] & 1u << col) return false;
  mark_label_grid(renderer, x, y);
  return true;
}

}  // namespace zcore
