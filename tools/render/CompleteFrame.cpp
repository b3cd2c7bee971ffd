/*
 * Lays a demonstration route, arrow and trail over a map frame, all taken from one walk along the
 * roads around the view's centre, so that they lie on the same points. Removal undoes the same
 * three things through the same layer ids.
 */
#include "render/CompleteFrame.h"

#include "common/geometry/PackedGeoCoordinate.h"
#include "render/GMapRenderer.h"
#include "render/layers/arrow/GRenderLayer_arrow.h"
#include "render/layers/poi/GRenderLayer_poi.h"
#include "render/layers/route/GRenderLayer_route_composite.h"

namespace zgeo_render {
namespace {

constexpr uint16_t kPoiLayers[] = {10, 30, 68};
constexpr uint32_t kTrailPoints = 12;

// A point some degrees north and east of c (2^32 / 360 map units a degree).
zcore::PackedGeoCoordinate offset(const zcore::PackedGeoCoordinate& c, double north, double east) {
  constexpr double kUnitsPerDegree = 4294967296.0 / 360.0;
  // The signed step matters: converting a negative double straight to uint32_t is undefined. North
  // -0.0006 gives -7158 units, which wraps as unsigned and so subtracts from y.
  return {c.x + static_cast<uint32_t>(static_cast<int32_t>(east * kUnitsPerDegree)),
          c.y + static_cast<uint32_t>(static_cast<int32_t>(north * kUnitsPerDegree))};
}

}  // namespace

bool add_complete_overlays(MapFrame& frame, CompleteOverlays& out) {
  zcore::GMapRenderer& r = frame.renderer();
  auto* composite = dynamic_cast<zcore::GRenderLayer_route_composite*>(r.get_layer(0x4000));
  auto* arrow = dynamic_cast<zcore::GRenderLayer_arrow*>(r.get_layer(0x4001));
  // Both layers are checked before anything is shown or attached, so a frame lacking one is left
  // as it was.
  if (!composite || !arrow) return false;
  const zcore::PackedGeoCoordinate c = r.center();
  out.walk = walk_roads(frame.manager(), offset(c, -0.0006, -0.0035), offset(c, 0.0010, 0.0030));
  if (out.walk.junctions.empty()) return false;
  out.route = PlainRoute({walk_leg(out.walk)});
  for (uint16_t id : kPoiLayers) {
    if (auto* poi = dynamic_cast<zcore::GRenderLayer_poi*>(r.get_layer(id))) poi->show_category(600, true);
  }
  // The layer gets the address of the route inside out, so out must stay in place until
  // remove_complete_overlays detaches it.
  composite->embedded().set_route(&out.route);
  // The arrow: the last points up to the middle junction and a few after.
  const uint32_t j = out.walk.junctions[out.walk.junctions.size() / 2];
  out.arrow_junction = j;
  const std::vector<zcore::PackedGeoCoordinate>& p = out.walk.points;
  zcore::GVector<zcore::PackedGeoCoordinate> shaft;
  // The test on j keeps the unsigned subtraction from wrapping near the start. With j = 10 the
  // shaft takes points 7 to 13, and the trail below takes 0 to 9.
  for (uint32_t i = j >= 3 ? j - 3 : 0; i < p.size() && i <= j + 3; ++i) shaft.push_back(p[i]);
  arrow->clear();
  arrow->set_arrow(&shaft, 1);
  for (uint32_t i = 0; i < j; ++i) arrow->add_track_point(p[i], kTrailPoints);
  return true;
}

void remove_complete_overlays(MapFrame& frame) {
  zcore::GMapRenderer& r = frame.renderer();
  for (uint16_t id : kPoiLayers) {
    // A layer that is not there is passed over, so this can also follow a failed add.
    if (auto* poi = dynamic_cast<zcore::GRenderLayer_poi*>(r.get_layer(id))) poi->show_category(600, false);
  }
  if (auto* composite = dynamic_cast<zcore::GRenderLayer_route_composite*>(r.get_layer(0x4000))) {
    composite->embedded().set_route(nullptr);
  }
  if (auto* arrow = dynamic_cast<zcore::GRenderLayer_arrow*>(r.get_layer(0x4001))) arrow->clear();
}

}  // namespace zgeo_render
