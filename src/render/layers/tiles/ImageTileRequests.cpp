/*
 * Walks the layer codes in a fixed order and stops at the first layer with missing tiles, so the
 * layers behind it wait for another call.
 */
#include "render/layers/tiles/ImageTileRequests.h"

#include "render/GMapRenderer.h"
#include "render/layers/tiles/GRenderLayer_geobitmap.h"

namespace zcore {

bool request_missing_image_tiles(GMapRenderer& renderer) {
  const uint32_t type = renderer.map_type();
  if ((type != 1 && type != 2) || !renderer.missing_qnodes().empty()) return false;
  for (uint16_t code : {34, 96, 97, 98, 99}) {
    // The cast gives null for an absent layer and for one of another class; both are passed over.
    auto* layer = dynamic_cast<GRenderLayer_geobitmap*>(renderer.get_layer(code));
    if (!layer || !layer->has_missing_tiles()) continue;
    layer->request_missing_tiles();
    return true;
  }
  return false;
}

}  // namespace zcore
