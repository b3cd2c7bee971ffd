// The projection callbacks of a view, in a flat and a tilted form, and
// their installation with the horizon offset.
#include <algorithm>
#include <cstdlib>

#include "common/geometry/GeoMath.h"
#include "render/view/GMapView.h"

namespace zcore {
namespace {

// The unsigned differences test both sides at once and let a box straddle the 2^32 seam: with x
// 0xFFFFFFF0 and width 0x20, a p.x of 5 gives 0x15, inside, while 0xFFFFFFEF gives 0xFFFFFFFF,
// outside.
bool in_box(const GGeoRect& box, const PackedGeoCoordinate& p) {
  return p.x - box.x < box.width && p.y - box.y < box.height;
}

// Starts inverted, so a box that no point was added to meets no screen.
struct ScreenBox {
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  void add(GfxPoint p) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // The shift rounds down, so -1 in 24.8 becomes pixel -1, which is off the screen, and not pixel
  // 0.
  bool meets(int32_t w, int32_t h, uint32_t bits) const {
    return (x1 >> bits) >= 0 && (x0 >> bits) < w && (y1 >> bits) >= 0 && (y0 >> bits) < h;
  }
};

template <bool kTilted>
GfxPoint to_screen(const GMapView& v, const PackedGeoCoordinate& p, uint32_t bits) {
  const GfxPoint s = v.project_flat(p, bits);
  return kTilted ? v.tilt_point(s, bits) : s;
}

template <bool kTilted>
bool project_polyline(GMapView& v, uint32_t* n) {
  GPointBuffer& b = v.points();
  const uint32_t count = *n;
  const PackedGeoCoordinate* in = b.input();
  bool any = false;
  for (uint32_t i = 0; i < count && !any; ++i) any = in_box(v.visible_box(), in[i]);
  // Reserving may move the buffer's own points, so the input is fetched again before projecting.
  if (!any || !b.reserve(count)) {
    *n = 0;
    return false;
  }
  in = b.input();
  GfxPoint* out = b.output();
  ScreenBox box;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const GfxPoint s = to_screen<kTilted>(v, in[i], 0);
    if (kept && out[kept - 1].x == s.x && out[kept - 1].y == s.y) continue;
    out[kept++] = s;
    box.add(s);
  }
  *n = kept;
  return kept >= 2 && box.meets(v.width(), v.height(), 0);
}

template <bool kTilted>
bool project_polyline_aa(GMapView& v, uint32_t* n) {
  GPointBuffer& b = v.points();
  const uint32_t count = *n;
  if (!b.reserve(count)) {
    *n = 0;
    return false;
  }
  const PackedGeoCoordinate* in = b.input();
  GfxPoint* out = b.output();
  ScreenBox box;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const GfxPoint s = to_screen<kTilted>(v, in[i], 8);
    if (kept) {
      const int64_t dx = std::abs(int64_t{s.x} - out[kept - 1].x), dy = std::abs(int64_t{s.y} - out[kept - 1].y);
      if (dx < 128 && dy < 128) continue;  // within half a pixel
      // Distances run from the last kept point, so small steps add up: steps of 2 pixels (512)
      // along one axis keep every third point, as 1536 is no longer below the limit. The final
      // point needs only half a pixel, so the line still reaches its end.
      if (i + 1 < count && dx < 1536 && dy < 1536) continue;  // interior, within 6 pixels
    }
    out[kept++] = s;
    box.add(s);
  }
  *n = kept;
  if (kept <= 1 || !box.meets(v.width(), v.height(), 8)) return false;
  // Under tilt, a line that stays wholly above the horizon row is dropped.
  return !kTilted || (box.y1 >> 8) >= v.horizon_offset();
}

template <bool kTilted>
bool project_polygon(GMapView& v, uint32_t n) {
  GPointBuffer& b = v.points();
  if (n == 0 || !b.reserve(n)) return false;
  const PackedGeoCoordinate* in = b.input();
  PackedGeoCoordinate min = in[0], max = in[0];
  bounding_box(in, n, min, max);
  const GGeoRect& vis = v.visible_box();
  // Rejects in map units first, before flags are written or points projected.
  if (!wrapped_rects_intersect(min, {max.x - min.x, max.y - min.y}, {vis.x, vis.y}, {vis.width, vis.height})) {
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    // Flag i covers the edge arriving from point i - 1, and flag 0 the closing edge from the last
    // point. It is taken from map points because a rotated view would hide that an edge is
    // axis-parallel; a repeated point clears it too.
    const PackedGeoCoordinate& prev = in[i ? i - 1 : n - 1];
    b.set_flag(i, !(in[i].x == prev.x || in[i].y == prev.y));
  }
  GfxPoint* out = b.output();
  ScreenBox box;
  for (uint32_t i = 0; i < n; ++i) {
    out[i] = to_screen<kTilted>(v, in[i], 0);
    box.add(out[i]);
  }
  if (!box.meets(v.width(), v.height(), 0)) return false;
  return !kTilted || box.y1 >= v.horizon_offset();
}

template <bool kTilted>
bool project_point(GMapView& v, int32_t left, int32_t right) {
  GPointBuffer& b = v.points();
  if (!b.allocated()) return false;
  const PackedGeoCoordinate p = b.input()[0];
  int32_t top = 0, bottom = 0;
  // The tilted form requires the visible box and a row more than 10 below the horizon; the flat
  // one lets the point stick out above and below by less than left, capped at 12.
  if (kTilted) {
    if (!in_box(v.visible_box(), p)) return false;
    top = -10, bottom = 12;
  } else {
    top = bottom = std::min(left, 12);
  }
  const GfxPoint s = to_screen<kTilted>(v, p, 0);
  b.output()[0] = s;
  // One unsigned compare checks both sides: with width 800, left 20 and right 30, x from -20 to
  // 829 passes, while -21 wraps to a huge value.
  return static_cast<uint32_t>(s.x) + static_cast<uint32_t>(left) < static_cast<uint32_t>(v.width() + left + right) &&
         s.y > v.horizon_offset() - top && s.y < v.height() + bottom;
}

constexpr ProjectionCallbacks kFlat = {project_polyline<false>, project_polyline_aa<false>, project_polygon<false>,
                                       project_point<false>};
constexpr ProjectionCallbacks kTilted = {project_polyline<true>, project_polyline_aa<true>, project_polygon<true>,
                                         project_point<true>};

}  // namespace

// The callbacks and the horizon are stored, so they reflect the tilt and resolution at the time of
// this call.
void GMapView::install_projection(int32_t sky_height) {
  m_callbacks = m_tilt != 0 ? kTilted : kFlat;
  m_horizon = 0;
  if (m_tilt >= 64 && m_resolution < 0x4000000) {
    int64_t v = sky_height;
    // Shrinks the sky as the resolution rises: the factor is 1022 / 1022 at 0x20000, 512 / 1022 at
    // 0x2000000 and 0 just below 0x4000000.
    if (m_resolution >= 0x20000) v = int64_t{(0x4000000 - m_resolution) >> 16} * v / 1022;
    m_horizon = static_cast<int16_t>((sin512(m_tilt - 64) * v) >> 7);
  }
}

}  // namespace zcore
