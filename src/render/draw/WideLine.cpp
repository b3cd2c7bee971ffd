/*
 * Strokes a polyline by filling one polygon after another: a cap, then for each segment with
 * length a join wedge where needed and a quad, and a final cap. The previous unit normal is
 * carried along to measure each turn. Half widths are taken anew at each point's height, so
 * neighbouring pieces meet at the same width in a tilted view.
 */
#include "render/draw/WideLine.h"

#include <cstdlib>

#include "common/geometry/GeoMath.h"
#include "render/gfx/GGfx.h"
#include "render/view/GMapView.h"

namespace zcore {
namespace {

// The unit normal of a segment (turned 90 degrees from its direction) in
// 1/65536, or (0, 0) for a segment without length.
GfxPoint unit_normal(GfxPoint a, GfxPoint b) {
  // Halving both deltas together keeps the direction nearly unchanged and bounds each to 1024, so
  // the sum of their squares stays small.
  int32_t dx = b.x - a.x, dy = b.y - a.y;
  while (std::abs(dx) >= 1025 || std::abs(dy) >= 1025) dx /= 2, dy /= 2;
  const int32_t len = static_cast<int32_t>(hypot_exact(dx, dy));
  if (len == 0) return {0, 0};
  return {static_cast<int32_t>((int64_t{-dy} << 16) / len), static_cast<int32_t>((int64_t{dx} << 16) / len)};
}

GfxPoint scaled(GfxPoint unit, int32_t half_width) {
  return {static_cast<int32_t>((int64_t{unit.x} * half_width) >> 16),
          static_cast<int32_t>((int64_t{unit.y} * half_width) >> 16)};
}

GfxPoint add(GfxPoint a, GfxPoint b) { return {a.x + b.x, a.y + b.y}; }
GfxPoint sub(GfxPoint a, GfxPoint b) { return {a.x - b.x, a.y - b.y}; }

// The offset turned by 45 degrees (sign +1 or -1).
GfxPoint turn45(GfxPoint n, int32_t sign) {
  // For n = (256, 0) and sign 1 this gives (181, 181), the same length turned by 45 degrees.
  return {(n.x - sign * n.y) * kCapDiagonal / 1024, (sign * n.x + n.y) * kCapDiagonal / 1024};
}

// Eight points around c: n, n turned by 45, the direction, ..., all the way
// round (the direction is n turned by 90 degrees).
void fill_cap(GGfx& gfx, GfxPoint c, GfxPoint n, uint32_t colour) {
  // The cap is a full octagon, so it fits either end of the line without knowing which way is
  // outwards; its inner half lies under the quad.
  const GfxPoint along = {-n.y, n.x};
  const GfxPoint d1 = turn45(n, 1), d2 = turn45(along, 1);
  const GfxPoint cap[8] = {add(c, n), add(c, d1), add(c, along), add(c, d2),
                           sub(c, n), sub(c, d1), sub(c, along), sub(c, d2)};
  gfx.fill_polygon_large(cap, 8, colour);
}

}  // namespace

int32_t half_width_at(const GMapView& view, int32_t half_width, int32_t y) {
  const int32_t ts = view.tilt_sin();
  if (ts == 0 || view.height() <= 0) return half_width;
  // f runs from 0 at the top to 512 at the bottom. With ts = 128 the factor is 128 at the top, 256
  // in the middle and 384 at the bottom: half, full and one and a half times the width.
  const int64_t f = y >= 0 ? int64_t{2} * y / view.height() : 0;
  const int64_t factor = (((f - 256) * ts) >> 8) + 256;
  return static_cast<int32_t>(int64_t{half_width} * factor / 256);
}

void stroke_wide_line(const GMapView& view, GGfx& gfx, const GfxPoint* p, uint32_t n, int32_t width,
                      uint32_t colour) {
  if (!p || n < 2 || width <= 0) return;
  if (width < 2) {
    for (uint32_t i = n - 1; i-- > 0;) gfx.draw_line_blended(p[i].x >> 8, p[i].y >> 8, p[i + 1].x >> 8, p[i + 1].y >> 8, colour);
    return;
  }
  const int32_t hw = width * 128;
  GfxPoint prev_unit{0, 0};
  bool started = false;
  uint32_t last = 0;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    const GfxPoint a = p[i], b = p[i + 1];
    const GfxPoint unit = unit_normal(a, b);
    // Skipped without touching prev_unit or last, so a repeated point neither breaks the next join
    // nor moves the final cap.
    if (unit.x == 0 && unit.y == 0) continue;
    const GfxPoint na = scaled(unit, half_width_at(view, hw, a.y));
    const GfxPoint nb = scaled(unit, half_width_at(view, hw, b.y));
    if (!started) {
      fill_cap(gfx, a, na, colour);
      started = true;
    } else {
      // The old normal is scaled at the same height as na, so the difference below comes from the
      // turn and not from the tilt.
      const GfxPoint np = scaled(prev_unit, half_width_at(view, hw, a.y));
      if (std::abs(np.x - na.x) + std::abs(np.y - na.y) > kJoinTurn) {
        // The wedge on the outer side of the turn, through a point on the
        // bisector of the two normals.
        const int64_t cross = int64_t{prev_unit.x} * unit.y - int64_t{prev_unit.y} * unit.x;
        // Going right and then down, the normals are (0, 1) and (-1, 0) and cross is positive; the
        // outer side is then up and right, against both normals.
        const int32_t side = cross > 0 ? -1 : 1;
        const GfxPoint sum = {np.x + na.x, np.y + na.y};
        const int32_t len = static_cast<int32_t>(hypot_scaled(sum.x, sum.y));
        const int32_t h = half_width_at(view, hw, a.y);
        // Stretches the sum back to the half width: (-512, 512) with h = 512 becomes about (-362,
        // 362). Opposite normals sum to zero, where na stands in to avoid dividing by 0.
        const GfxPoint mid = len ? GfxPoint{static_cast<int32_t>(int64_t{sum.x} * h / len),
                                            static_cast<int32_t>(int64_t{sum.y} * h / len)}
                                 : na;
        const GfxPoint join[4] = {a, {a.x + side * np.x, a.y + side * np.y}, {a.x + side * mid.x, a.y + side * mid.y},
                                  {a.x + side * na.x, a.y + side * na.y}};
        gfx.fill_polygon_large(join, 4, colour);
      }
    }
    // The two ends have their own half widths, so the quad tapers when the view is tilted.
    const GfxPoint quad[4] = {add(a, na), add(b, nb), sub(b, nb), sub(a, na)};
    gfx.fill_polygon_large(quad, 4, colour);
    prev_unit = unit;
    last = i + 1;
  }
  // When no segment had a length nothing was started, and no cap is drawn either.
  if (started) fill_cap(gfx, p[last], scaled(prev_unit, half_width_at(view, hw, p[last].y)), colour);
}

}  // namespace zcore
