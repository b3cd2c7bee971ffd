// GGfx polygon filling by scan lines with the even-odd rule. The edges of a
// polygon live in the shared work area (at most 384 edges); a polygon with
// more edges, and every fill_polygon_large, uses the growable scratch area.
#include <algorithm>
#include <cstring>
#include <limits>

#include "render/gfx/GGfx.h"
#include "render/gfx/PixelMix.h"
#include "render/gfx/RenderGlobals.h"

namespace zcore {
namespace {

struct PolyEdge {
  int32_t top;     // first row
  int32_t bottom;  // last row (inclusive)
  int64_t x;       // 16.16 at the current row
  int64_t step;    // 16.16 per row
};

constexpr int32_t kWorkAreaEdges = 384;
static_assert(kWorkAreaEdges * (sizeof(PolyEdge) + 2 * sizeof(uint16_t)) <= kWorkAreaBytes,
              "the edge store fits the work area");

// A point in whole-pixel rows and 16.16 columns.
struct ScanPoint {
  int32_t row;
  int64_t x16;
};

ScanPoint scan_point(const GfxPoint& p, bool fixed) {
  if (!fixed) return {p.y, static_cast<int64_t>(p.x) * 0x10000};
  return {static_cast<int32_t>((static_cast<int64_t>(p.y) + 128) >> 8), static_cast<int64_t>(p.x) * 0x100};
}

int32_t count_edges(const GfxPoint* pts, int32_t n, bool fixed) {
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (scan_point(pts[i], fixed).row != scan_point(pts[(i + 1) % n], fixed).row) ++count;
  }
  return count;
}

// Builds the non-horizontal edges; consecutive edges running the same way
// share their vertex row once (the second one gives it up).
int32_t build_edges(const GfxPoint* pts, int32_t n, bool fixed, int32_t width, PolyEdge* out) {
  int last_dir = 0;
  for (int32_t i = n - 1; i >= 0 && last_dir == 0; --i) {
    const int32_t r0 = scan_point(pts[i], fixed).row, r1 = scan_point(pts[(i + 1) % n], fixed).row;
    if (r0 != r1) last_dir = r1 > r0 ? 1 : -1;
  }
  const int64_t right = static_cast<int64_t>(width) * 0x10000;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    ScanPoint a = scan_point(pts[i], fixed), b = scan_point(pts[(i + 1) % n], fixed);
    if (a.row == b.row) continue;
    const int dir = b.row > a.row ? 1 : -1;
    if (dir < 0) std::swap(a, b);
    PolyEdge& e = out[count++];
    e.top = a.row;
    e.bottom = b.row;
    int64_t h = static_cast<int64_t>(b.row) - a.row;
    int s = 0;
    while (h >= 1024) {
      h >>= 1;
      ++s;
    }
    e.x = a.x16;
    // ((x_bottom - x_top) * (0x10000 / h')) >> s, x in pixels or in 24.8.
    const int64_t d = (b.x16 - a.x16) >> (fixed ? 8 : 16);
    e.step = (d * (0x10000 / h)) >> (s + (fixed ? 8 : 0));
    if (a.x16 > right && b.x16 > right) {
      e.x = right;
      e.step = 0;
    } else if (a.x16 < 0 && b.x16 < 0) {
      e.x = -0x10000;
      e.step = 0;
    }
    if (dir == last_dir) {
      if (dir > 0) {
        ++e.top;
        e.x += e.step;
      } else {
        --e.bottom;
      }
    }
    last_dir = dir;
    if (e.top > e.bottom) --count;
  }
  return count;
}

template <class Index>
void scan_edges(PolyEdge* edges, int32_t n, Index* order, Index* active, const GfxClip& clip,
                uint32_t* pixels, int32_t stride, uint32_t colour) {
  if (n == 0) return;
  for (int32_t i = 0; i < n; ++i) order[i] = static_cast<Index>(i);
  // By top row; ties keep their polygon order.
  std::sort(order, order + n, [edges](Index a, Index b) {
    return edges[a].top != edges[b].top ? edges[a].top < edges[b].top : a < b;
  });
  int32_t last = std::numeric_limits<int32_t>::min();
  for (int32_t i = 0; i < n; ++i) last = std::max(last, edges[i].bottom);
  last = std::min(last, clip.y1 - 1);
  const int32_t alpha = static_cast<int32_t>(colour_alpha(colour));
  const int64_t span_lo = static_cast<int64_t>(clip.x0) * 256;
  const int64_t span_hi = static_cast<int64_t>(clip.x1) * 256 - 256;
  int32_t next = 0, live = 0;
  // Rows above the clip only advance the edges: start at the clip's top row
  // and bring each edge to the row it joins at, so far-away points cost no
  // time.
  for (int32_t y = std::max(edges[order[0]].top, clip.y0); y <= last; ++y) {
    while (next < n && edges[order[next]].top <= y) {
      PolyEdge& e = edges[order[next]];
      e.x += e.step * (static_cast<int64_t>(y) - e.top);
      active[live++] = order[next++];
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < live; ++i) {
      if (edges[active[i]].bottom >= y) active[kept++] = active[i];
    }
    live = kept;
    if (live == 0 && next == n) break;
    {
      // Order by x in 24.8 (insertion sort: the order changes little per row).
      for (int32_t i = 1; i < live; ++i) {
        const Index e = active[i];
        int32_t j = i;
        while (j > 0 && (edges[active[j - 1]].x >> 8) > (edges[e].x >> 8)) {
          active[j] = active[j - 1];
          --j;
        }
        active[j] = e;
      }
      uint32_t* line = pixels + static_cast<intptr_t>(y) * stride;
      for (int32_t i = 0; i + 1 < live; i += 2) {
        const int64_t l = std::max(edges[active[i]].x >> 8, span_lo);
        const int64_t r = std::min(edges[active[i + 1]].x >> 8, span_hi);
        if (l > r) continue;
        const int32_t pl = static_cast<int32_t>(l >> 8), pr = static_cast<int32_t>(r >> 8);
        if (alpha == 255) {
          const int32_t fl = static_cast<int32_t>(l & 255), fr = static_cast<int32_t>(r & 255);
          int32_t start = pl;
          if (fl) {
            line[pl] = blend(line[pl], colour, fl);
            start = pl + 1;
          }
          for (int32_t x = start; x <= pr; ++x) line[x] = colour;
          if (fr) line[pr + 1] = blend(colour, line[pr + 1], fr);
        } else {
          for (int32_t x = pl; x <= pr; ++x) line[x] = mix(colour, line[x], alpha);
        }
      }
    }
    for (int32_t i = 0; i < live; ++i) edges[active[i]].x += edges[active[i]].step;
  }
}

}  // namespace

// Shared by fill_polygon (whole pixels) and fill_polygon_large (24.8).
static void fill_scan_polygon(GGfx& gfx, const GfxPoint* pts, int32_t n, uint32_t colour, bool fixed,
                              bool bounded) {
  const int32_t edges = count_edges(pts, n, fixed);
  uint32_t* pixels = gfx.pixels();
  if (!pixels || edges == 0) return;
  if (bounded && edges <= kWorkAreaEdges && work_area()) {
    uint8_t* area = work_area();
    auto* store = reinterpret_cast<PolyEdge*>(area);
    auto* order = reinterpret_cast<uint16_t*>(area + kWorkAreaEdges * sizeof(PolyEdge));
    uint16_t* active = order + kWorkAreaEdges;
    const int32_t built = build_edges(pts, n, fixed, gfx.width(), store);
    scan_edges(store, built, order, active, gfx.clip(), pixels, gfx.stride(), colour);
    return;
  }
  // No limit on the edge count: the scratch area grows to fit.
  const size_t need = static_cast<size_t>(edges) * (sizeof(PolyEdge) + 2 * sizeof(uint32_t));
  uint8_t* area = scratch_area(need);
  if (!area) return;
  auto* store = reinterpret_cast<PolyEdge*>(area);
  auto* order = reinterpret_cast<uint32_t*>(area + static_cast<size_t>(edges) * sizeof(PolyEdge));
  uint32_t* active = order + edges;
  const int32_t built = build_edges(pts, n, fixed, gfx.width(), store);
  scan_edges(store, built, order, active, gfx.clip(), pixels, gfx.stride(), colour);
}

void GGfx::fill_polygon(const GfxPoint* points, int32_t count, uint32_t colour) {
  if (!points || colour_alpha(colour) == 0 || count < 3) return;
  int32_t min_x = points[0].x, max_x = points[0].x;
  bool one_row = true;
  for (int32_t i = 1; i < count; ++i) {
    one_row = one_row && points[i].y == points[0].y;
    min_x = std::min(min_x, points[i].x);
    max_x = std::max(max_x, points[i].x);
  }
  if (one_row) {
    draw_line(min_x, points[0].y, max_x, points[0].y, colour);
    return;
  }
  fill_scan_polygon(*this, points, count, colour, false, true);
}

void GGfx::fill_polygon_large(const GfxPoint* points, int32_t count, uint32_t colour) {
  if (!points || colour_alpha(colour) == 0 || count < 3) return;
  const int32_t row0 = scan_point(points[0], true).row;
  int32_t min_x = points[0].x, max_x = points[0].x;
  bool one_row = true;
  for (int32_t i = 1; i < count; ++i) {
    one_row = one_row && scan_point(points[i], true).row == row0;
    min_x = std::min(min_x, points[i].x);
    max_x = std::max(max_x, points[i].x);
  }
  if (one_row) {
    draw_line(min_x >> 8, row0, max_x >> 8, row0, colour);
    return;
  }
  fill_scan_polygon(*this, points, count, colour, true, false);
}

}  // namespace zcore
