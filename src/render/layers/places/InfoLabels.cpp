/*
 * Draws the text records of one QNode's package for the block and park layers. Each record is
 * decoded with the QNode's centre as origin, its point is projected, and a visible one gets its
 * text. The font size follows from the zoom alone, and twice that size is both the visibility
 * margin and the left shift of the text.
 */
#include "render/layers/places/InfoLabels.h"

#include <algorithm>

#include "common/geometry/Qnr.h"
#include "mapdata/names/GInfoRecordReader.h"
#include "mapdata/names/MapTextEncoding.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/layers/areas/AreaPackage.h"
#include "render/layers/roadlabels/RoadLabelStats.h"

namespace zcore {

// Zoom 12 gives 10; zoom 7 gives 0, which is raised to 1. The cast to signed keeps lower zooms
// from wrapping to huge sizes.
int32_t info_label_size(uint32_t zoom) { return std::max(2 * static_cast<int32_t>(zoom) - 14, 1); }

void draw_info_labels(GMapRenderer& renderer, uint32_t qnr, uint32_t code, uint32_t leading_bits,
                      InfoLabelStyle style, uint32_t colour) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  AreaPackage package;
  if (!gfx || !buffer.allocated() || !renderer.projection().point || !package.open(renderer, qnr, code)) return;
  PackedGeoCoordinate origin{0, 0};
  qnr_center(qnr, origin);
  GInfoRecordReader reader;
  if (reader.open(package.data(), package.size(), leading_bits, origin, package.shift(), map_text_encoding()) != kOk)
    return;
  const int32_t size = info_label_size(renderer.qnode_zoom_level());
  const int32_t margin = 2 * size;
  if (style == InfoLabelStyle::kPlain) gfx->set_text_matrix(nullptr);
  while (!reader.at_end()) {
    const char16_t* text = nullptr;
    uint32_t length = 0;
    PackedGeoCoordinate point{0, 0};
    // A failed or empty record is passed over without being counted; only at_end stops the loop.
    if (!reader.next(&text, &length, &point) || length == 0) continue;
    buffer.set_input(&point);
    const bool visible = renderer.projection().point(renderer, margin, margin);
    buffer.set_input(nullptr);
    if (!visible) {
      note_place_name_skipped();
      continue;
    }
    const GfxPoint p = buffer.output()[0];
    note_place_name_drawn(length);
    if (style == InfoLabelStyle::kSlanted)
      gfx->draw_text_slanted(text, static_cast<int32_t>(length), p.x - margin, p.y, size, colour);
    else
      gfx->draw_text_ttf(text, static_cast<int32_t>(length), p.x - margin, p.y, size, colour);
  }
}

}  // namespace zcore
