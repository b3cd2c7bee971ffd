/*
 * Cuts a polyline into steps with PieceWalker and passes each step of two or more points, with its
 * index, to a callback. The index picks the dashes: even steps are drawn and odd ones are gaps.
 * One function fills plain quads per segment, the other hands a whole step to the wide-line
 * stroker, which adds joins and caps.
 */
#include "render/draw/Dashes.h"

#include "common/containers/GVector.h"
#include "render/draw/PieceWalker.h"
#include "render/draw/WideLine.h"
#include "render/gfx/GGfx.h"

namespace zcore {
namespace {

// Calls draw(step points, step index) for every step of the walk.
template <class Draw>
void walk_steps(const GfxPoint* points, uint32_t n, int32_t length, Draw draw) {
  if (!points || n < 2 || length <= 0) return;
  PieceWalker walker(points, n);
  GVector<GfxPoint> step;
  for (uint32_t k = 0;; ++k) {
    const bool more = walker.step(length, step);
    // The last step can be a single point, which has no extent to draw.
    if (step.size() >= 2) draw(step, k);
    if (!more) return;
  }
}

}  // namespace

void fill_dashes(GGfx& gfx, const GfxPoint* points, uint32_t n, int32_t width, int32_t length, uint32_t colour) {
  const int32_t half = width * 128;
  walk_steps(points, n, length, [&](const GVector<GfxPoint>& s, uint32_t k) {
    if (k & 1) return;
    for (uint32_t i = 0; i + 1 < s.size(); ++i) {
      const GfxPoint p = s[i], q = s[i + 1];
      // This walker is never stepped; it serves to get the 16.16 direction, which stays (0, 0) for
      // a segment without length.
      PieceWalker segment(&s[i], 2);
      const GfxPoint d = segment.direction();
      if (d.x == 0 && d.y == 0) continue;
      // The direction turned by 90 degrees: for a segment to the right, d = (65536, 0), and width
      // 4, half is 512 and m is (0, 512), two pixels.
      const GfxPoint m = {static_cast<int32_t>((int64_t{-d.y} * half) >> 16),
                          static_cast<int32_t>((int64_t{d.x} * half) >> 16)};
      const GfxPoint quad[4] = {{p.x + m.x, p.y + m.y}, {q.x + m.x, q.y + m.y}, {q.x - m.x, q.y - m.y},
                                {p.x - m.x, p.y - m.y}};
      gfx.fill_polygon_large(quad, 4, colour);
    }
  });
}

void stroke_dashes(const GMapView& view, GGfx& gfx, const GfxPoint* points, uint32_t n, int32_t width, int32_t length,
                   uint32_t colour, bool every_step) {
  walk_steps(points, n, length, [&](const GVector<GfxPoint>& s, uint32_t k) {
    if (every_step || (k & 1) == 0) stroke_wide_line(view, gfx, s.data(), s.size(), width, colour);
  });
}

}  // namespace zcore
