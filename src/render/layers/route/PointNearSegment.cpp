#include "render/layers/route/PointNearSegment.h"

namespace zcore {

// Products are formed in 64 bits: a segment longer than 46,340 pixels (a
// far zoom of a long route piece) would overflow d . d in 32.
bool point_near_segment(GfxPoint a, GfxPoint p, GfxPoint b, int32_t r) {
  const int64_t ax = a.x >> 8, ay = a.y >> 8;
  const int64_t dx = (b.x >> 8) - ax, dy = (b.y >> 8) - ay;
  if (dx == 0 && dy == 0) return false;
  int64_t t = (p.x - ax) * dx + (p.y - ay) * dy;
  int64_t length = dx * dx + dy * dy;
  if (t < 1 || t >= length) return false;
  // Halving both keeps t << 12 small; the foot's fraction stays the same.
  while (t >= 0x100000) {
    t >>= 1;
    length >>= 1;
  }
  const int64_t f = (t << 12) / length;
  const int64_t ex = ((f * dx) >> 12) + ax - p.x;
  const int64_t ey = ((f * dy) >> 12) + ay - p.y;
  if (ex >= r || ey >= r) return false;
  return ex * ex + ey * ey < int64_t{r} * r;
}

}  // namespace zcore
