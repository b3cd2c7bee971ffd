/*
 * Draws one QNode's border lines along one of two paths, chosen by the format version of the map
 * data. From kRiceLayoutVersion on, the items of an acquired decoder are read as ready point
 * arrays; below it, walk_old_boundaries decodes each polyline into the renderer's point buffer.
 * Both paths end in draw_border, which projects the buffer's current input and draws the result.
 */
#include "render/layers/places/GRenderLayer_aa.h"

#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/layers/areas/AreaPackage.h"
#include "render/layers/places/LinePackages.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {
namespace {

// n map points at the buffer's input through the integer polyline
// projection, drawn as a hairline when visible.
void draw_border(GMapRenderer& renderer, GGfx& gfx, uint32_t n, uint32_t colour) {
  uint32_t kept = n;
  // The projection receives the count through kept and may change it, so the draw below uses kept
  // and not n.
  if (n == 0 || !renderer.projection().polyline || !renderer.projection().polyline(renderer, &kept)) return;
  gfx.draw_polyline(renderer.points().output(), static_cast<int32_t>(kept), colour);
}

}  // namespace

void GRenderLayer_aa::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  GMapDataManager* manager = renderer.manager();
  if (!gfx || !manager || !buffer.allocated()) return;
  if (manager->format_version() >= PackageContext::kRiceLayoutVersion) {
    GSegmentNoIdDecoder* decoder = acquire_road_decoder(renderer, qnr, m_code);
    if (!decoder) return;
    for (uint32_t i = 0; i < decoder->item_count(); ++i) {
      uint32_t n = 0;
      const PackedGeoCoordinate* points = decoder->points(i, &n);
      if (n == 0) continue;
      buffer.set_input(points);
      draw_border(renderer, *gfx, n, m_params[0]);
      // Cleared before the decoder is released, so the buffer keeps no pointer to the decoder's
      // points.
      buffer.set_input(nullptr);
    }
    release_road_decoder(decoder);
    return;
  }
  AreaPackage package;
  if (!package.open(renderer, qnr, m_code)) return;
  // Each polyline is decoded into the same array, so it must be drawn before the callback returns.
  walk_old_boundaries(package, buffer.map_points(), buffer.capacity(),
                      [&](const PackedGeoCoordinate*, uint32_t n) { draw_border(renderer, *gfx, n, m_params[0]); });
}

}  // namespace zcore
