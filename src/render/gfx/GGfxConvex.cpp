// GGfx convex anti-aliased polygon: per pixel row, four quarter-pixel
// sub-rows are sampled and each adds its covered width (0-256 per column)
// to one 32-bit counter per column in the shared work area; a counter / 4 is
// the coverage. The colour's own alpha is not applied. A polygon without
// height draws nothing.
#include <algorithm>
#include <cstring>
#include <limits>

#include "render/gfx/GGfx.h"
#include "render/gfx/PixelMix.h"
#include "render/gfx/RenderGlobals.h"

namespace zcore {

void GGfx::fill_convex_aa(const GfxPoint* points, int32_t count, uint32_t colour) {
  if (!points || count < 3 || !m_pixels) return;
  int32_t min_x = points[0].x, max_x = min_x, min_y = points[0].y, max_y = min_y;
  for (int32_t i = 1; i < count; ++i) {
    min_x = std::min(min_x, points[i].x);
    max_x = std::max(max_x, points[i].x);
    min_y = std::min(min_y, points[i].y);
    max_y = std::max(max_y, points[i].y);
  }
  const int32_t top = min_y >> 8, bottom = std::min(max_y >> 8, m_clip.y1 - 1);
  if ((max_x >> 8) < m_clip.x0 || (min_x >> 8) >= m_clip.x1 || (max_y >> 8) < m_clip.y0 ||
      top >= m_clip.y1 || min_y == max_y) {
    return;
  }
  // One counter per column of the stride; set_target sized the work area.
  if (work_area_size() < static_cast<size_t>(m_stride) * 4 || m_clip.x1 > m_stride) return;
  auto* counters = reinterpret_cast<int32_t*>(work_area());
  std::memset(counters, 0, static_cast<size_t>(m_stride) * 4);
  const int64_t lo = static_cast<int64_t>(m_clip.x0) * 256, hi = static_cast<int64_t>(m_clip.x1) * 256;
  for (int32_t y = std::max(top, m_clip.y0); y <= bottom; ++y) {
    int32_t first = std::numeric_limits<int32_t>::max(), last = -1;
    for (int32_t k = 0; k < 4; ++k) {
      const int64_t ys = static_cast<int64_t>(y) * 256 + 32 + 64 * k;
      int64_t l = std::numeric_limits<int64_t>::max(), r = std::numeric_limits<int64_t>::min();
      for (int32_t i = 0; i < count; ++i) {
        const GfxPoint& a = points[i];
        const GfxPoint& b = points[(i + 1) % count];
        if (a.y == b.y || ys < std::min(a.y, b.y) || ys >= std::max(a.y, b.y)) continue;
        const int64_t x = a.x + (static_cast<int64_t>(b.x) - a.x) * (ys - a.y) / (static_cast<int64_t>(b.y) - a.y);
        l = std::min(l, x);
        r = std::max(r, x);
      }
      l = std::max(l, lo);
      r = std::min(r, hi);
      if (l >= r) continue;
      const int32_t cl = static_cast<int32_t>(l >> 8), cr = static_cast<int32_t>((r - 1) >> 8);
      first = std::min(first, cl);
      last = std::max(last, cr);
      if (cl == cr) {
        counters[cl] += static_cast<int32_t>(r - l);
        continue;
      }
      counters[cl] += 256 - static_cast<int32_t>(l & 255);
      for (int32_t c = cl + 1; c < cr; ++c) counters[c] += 256;
      counters[cr] += static_cast<int32_t>(r - static_cast<int64_t>(cr) * 256);
    }
    uint32_t* line = row(y);
    for (int32_t c = first; c <= last; ++c) {
      const int32_t coverage = counters[c] / 4;
      counters[c] = 0;
      if (coverage >= 255) {
        line[c] = colour;
      } else if (coverage > 0) {
        line[c] = mix(colour, line[c], coverage);
      }
    }
  }
}

}  // namespace zcore
