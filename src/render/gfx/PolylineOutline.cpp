/*
 * Builds one closed polygon around a polyline, ending in an arrowhead. Each segment gets a
 * sideways offset, neighbouring offsets are joined at the inner points, and the head links the two
 * sides at the last point. The caller gets the array only on success; each failure after the
 * allocation frees it.
 */
#include "render/gfx/PolylineOutline.h"

#include "common/memory/Mem.h"
#include "common/geometry/GeoMath.h"

namespace zcore {
namespace {

GfxPoint add(GfxPoint a, GfxPoint b) { return {a.x + b.x, a.y + b.y}; }
GfxPoint sub(GfxPoint a, GfxPoint b) { return {a.x - b.x, a.y - b.y}; }

// (-dy, dx) * w / L of segment a -> b; false for a segment without length.
bool segment_offset(GfxPoint a, GfxPoint b, int32_t w, GfxPoint* o) {
  const int32_t dx = b.x - a.x, dy = b.y - a.y;
  const int64_t len = hypot_scaled(dx, dy);
  if (len == 0) return false;
  *o = {static_cast<int32_t>(-static_cast<int64_t>(dy) * w / len), static_cast<int32_t>(static_cast<int64_t>(dx) * w / len)};
  return true;
}

}  // namespace

int32_t polyline_outline(const GfxPoint* p, int32_t n, int32_t w, int32_t hw, GfxPoint** out) {
  *out = nullptr;
  if (!p || n < 2 || w == 0) return 0;
  // Two points at the start, three per inner point and five for the head: n = 2 gives 2 + 0 + 5 =
  // 7.
  const int32_t total = 3 * n + 1;
  GfxPoint* poly = nullptr;
  if (mem_alloc(static_cast<size_t>(total) * sizeof(GfxPoint), &poly) != kOk) return 0;
  // The left side fills the result from the front, the right side from the
  // back, so the right side ends up reversed.
  int32_t left = 0, right = total;
  GfxPoint o1;
  if (!segment_offset(p[0], p[1], w, &o1)) {
    mem_free(&poly);
    return 0;
  }
  poly[left++] = add(p[0], o1);
  poly[--right] = sub(p[0], o1);
  for (int32_t i = 1; i + 1 < n; ++i) {
    GfxPoint o2;
    if (!segment_offset(p[i], p[i + 1], w, &o2)) {
      mem_free(&poly);
      return 0;
    }
    const GfxPoint s = add(o1, o2);
    const int64_t len = hypot_scaled(s.x, s.y);
    if (len == 0) {  // the line turns back on itself
      mem_free(&poly);
      return 0;
    }
    // The mitre vector is s scaled by 2w² / len². With w = 10, o1 = (0, 10) and o2 = (-10, 0), s
    // is (-10, 10); a len of 14 gives k = 14 and m = (-10, 10), the corner where both offset sides
    // meet.
    const int64_t k = 2 * static_cast<int64_t>(w) * w / len;
    const GfxPoint m = {static_cast<int32_t>(k * s.x / len), static_cast<int32_t>(k * s.y / len)};
    // The sign of the cross product tells which way the line turns. The outer side gets two
    // points, a cut corner, and the inner side gets the single mitre point.
    if (static_cast<int64_t>(o2.x) * o1.y > static_cast<int64_t>(o2.y) * o1.x) {
      poly[left++] = add(p[i], o1);
      poly[left++] = add(p[i], o2);
      poly[--right] = sub(p[i], m);
    } else {
      poly[left++] = add(p[i], m);
      poly[--right] = sub(p[i], o1);
      poly[--right] = sub(p[i], o2);
    }
    o1 = o2;
  }
  const GfxPoint pe = p[n - 1];
  // The last segment's offset, rescaled from half width w to hw.
  const GfxPoint q = {static_cast<int32_t>(static_cast<int64_t>(o1.x) * hw / w),
                      static_cast<int32_t>(static_cast<int64_t>(o1.y) * hw / w)};
  poly[left++] = add(pe, o1);
  poly[left++] = add(pe, q);
  // Turning q by a quarter gives the line's direction, so the tip lies 2 * hw past the last point:
  // q = (0, 20) puts it at pe.x + 40.
  poly[left++] = {pe.x + 2 * q.y, pe.y - 2 * q.x};
  poly[left++] = sub(pe, q);
  // This fills the last free slot, just before the right side's points.
  poly[left++] = sub(pe, o1);
  *out = poly;
  return total;
}

}  // namespace zcore
