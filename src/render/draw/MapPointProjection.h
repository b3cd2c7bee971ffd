#pragma once
// One map point through the view's point callback with a margin on every
// side, for layers that place icons and dots.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GMapView;

// Whether the point is visible within the margin (pixels); *out gets its
// whole screen pixel. The point buffer's input is restored.
bool project_map_point(GMapView& view, const PackedGeoCoordinate& point, int32_t margin, GfxPoint* out);

}  // namespace zcore
