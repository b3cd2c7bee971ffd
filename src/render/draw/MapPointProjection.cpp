/*
 * Lends the caller's point to the view's point buffer for one projection; *out is written even
 * when the point is not visible, but not when projection is impossible.
 */
#include "render/draw/MapPointProjection.h"

#include "render/view/GMapView.h"

namespace zcore {

bool project_map_point(GMapView& view, const PackedGeoCoordinate& point, int32_t margin, GfxPoint* out) {
  GPointBuffer& buffer = view.points();
  if (!buffer.allocated() || !view.projection().point) return false;
  buffer.set_input(&point);
  const bool visible = view.projection().point(view, margin, margin);
  buffer.set_input(nullptr);
  *out = buffer.output()[0];
  return visible;
}

}  // namespace zcore
