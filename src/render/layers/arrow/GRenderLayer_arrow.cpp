/*
 * Keeps a maneuver arrow and a trail of positions, and draws both once per pass from begin_draw
 * instead of per QNode. set_arrow and add_track_point fill the two vectors, is_visible reports
 * whether either holds points, and begin_draw projects them with the dots painted after the arrow.
 */
#include "render/layers/arrow/GRenderLayer_arrow.h"

#include <algorithm>

#include "common/geometry/GeoDistance.h"
#include "render/GMapRenderer.h"
#include "render/draw/ManeuverArrow.h"
#include "render/draw/MapPointProjection.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {

void GRenderLayer_arrow::set_arrow(GVector<PackedGeoCoordinate>* points, uint32_t kind) {
  m_arrow.clear();
  m_kind = kind;
  if (points && points->size() >= 2 && m_renderer) m_arrow.swap(*points);
}

void GRenderLayer_arrow::add_track_point(const PackedGeoCoordinate& point, uint32_t maximum) {
  // The distance is measured from the last stored point, so slow movement adds up: two steps of 3
  // metres in one direction store the second. A point skipped here also skips the trimming below.
  if (!m_trail.empty() && distance_m(m_trail[m_trail.size() - 1], point) < kMinTrailStepM) return;
  m_trail.push_back(point);
  if (m_trail.size() > maximum) m_trail.erase(0, m_trail.size() - maximum);
}

// The stored kind is left as it was.
void GRenderLayer_arrow::clear() {
  m_arrow.clear();
  m_trail.clear();
}

// Integer division: zoom 10 gives 40 / 3 = 13, and from zoom 12 on the width stays 16.
int32_t GRenderLayer_arrow::arrow_width(uint32_t zoom) { return std::clamp(static_cast<int32_t>(zoom * 4 / 3), 2, 16); }

bool GRenderLayer_arrow::is_visible(const GMapRenderer& /*renderer*/) const {
  return !m_trail.empty() || !m_arrow.empty();
}

void GRenderLayer_arrow::begin_draw(GMapRenderer& renderer, uint16_t /*id*/) {
  GGfx* gfx = renderer.gfx();
  if (!gfx) return;
  uint32_t kept = 0;
  if (!m_arrow.empty() && project_road(renderer, m_arrow.data(), m_arrow.size(), &kept)) {
    const int32_t w = arrow_width(renderer.qnode_zoom_level());
    draw_maneuver_arrow(*gfx, renderer.points().output(), static_cast<int32_t>(kept), w, w, m_params[1], true,
                        kOutlineWidth, m_params[0]);
  }
  // Newest first, two dots of each size from 6 down to 2.
  int32_t size = kFirstDot;
  uint32_t walked = 0;
  // The size runs 6, 6, 5, 5 down to 2, 2 and the loop stops at 1, so at most ten of the newest
  // points are visited, however long the trail is.
  for (uint32_t i = m_trail.size(); i-- > 0 && (size >> 1) != 0;) {
    GfxPoint p{0, 0};
    if (project_map_point(renderer, m_trail[i], size >> 1, &p)) {
      // A dot is a line between two points 1/256 pixel apart in 24.8 coordinates, so its width
      // makes the visible shape.
      const GfxPoint dot[2] = {{p.x << 8, p.y << 8}, {(p.x << 8) + 1, (p.y << 8) + 1}};
      gfx->draw_aa_polyline(dot, 2, size, m_params[2], 1, m_params[1]);
    }
    // Points that fail to project count too, so a dot's size depends on its age alone.
    if (++walked % 2 == 0) --size;
  }
}

}  // namespace zcore
