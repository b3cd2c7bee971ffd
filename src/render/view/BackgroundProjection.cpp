/*
 * Projects map points to flat pixels, thinning out near-duplicates, and then turns and tilts them
 * into screen positions.
 */
#include "render/view/BackgroundProjection.h"

#include <cstdlib>

#include "render/view/GMapView.h"

namespace zcore {

uint32_t project_points_fixed(const GMapView& view, const PackedGeoCoordinate* points, GfxPoint* out, uint32_t n,
                              uint32_t bits) {
  // With 4 bits the limit is 15, just under one pixel.
  const int64_t near = (int64_t{1} << bits) - 1;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const GfxPoint p = view.project_relative(points[i], bits);
    // Comparing with the last kept point, not the previous one, lets a run of tiny steps add up to
    // a new point.
    if (kept && std::abs(int64_t{p.x} - out[kept - 1].x) <= near && std::abs(int64_t{p.y} - out[kept - 1].y) <= near) {
      continue;
    }
    out[kept++] = p;
  }
  return kept;
}

void rotate_tilt_points(const GMapView& view, const GfxPoint* points, GfxPoint* out, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const GfxPoint p = view.rotate_relative(points[i], 0);
    out[i] = view.tilt() != 0 ? view.tilt_point(p) : p;
  }
}

}  // namespace zcore
