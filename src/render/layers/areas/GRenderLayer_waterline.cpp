/*
 * Strokes the water polylines of one QNode with the width rule of the water-area layer, so both
 * kinds of water line match at a zoom level. The lines come from an acquired decoder, which is
 * held during the loop and released once at the end.
 */
#include "render/layers/areas/GRenderLayer_waterline.h"

#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/decoders/PackageContext.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/draw/WideLine.h"
#include "render/layers/areas/GRenderLayer_waterarea.h"
#include "render/layers/roads/RoadCollect.h"

namespace zcore {

void GRenderLayer_waterline::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GMapDataManager* manager = renderer.manager();
  // These checks come before the decoder is acquired, so returning here leaves nothing to release.
  if (!gfx || !manager || manager->format_version() < PackageContext::kRiceLayoutVersion) return;
  GSegmentNoIdDecoder* decoder = acquire_road_decoder(renderer, qnr, m_code);
  if (!decoder) return;
  const int32_t width = GRenderLayer_waterarea::line_width(renderer.qnode_zoom_level());
  for (uint32_t i = 0; i < decoder->item_count(); ++i) {
    uint32_t n = 0, kept = 0;
    const PackedGeoCoordinate* points = decoder->points(i, &n);
    // An empty or unprojectable line is skipped with continue, not return, so that the release
    // after the loop is still reached.
    if (n == 0 || !project_road(renderer, points, n, &kept)) continue;
    stroke_wide_line(renderer, *gfx, renderer.points().output(), kept, width, m_params[0]);
  }
  release_road_decoder(decoder);
}

}  // namespace zcore
