/*
 * Writes the names of one QNode's area records: the reader decodes a text, the record's point goes
 * through the point projection, and a visible name is drawn left of that point. Drawn and skipped
 * names are both counted in the label statistics.
 */
#include "render/layers/places/GRenderLayer_aainfo.h"

#include "mapdata/names/GAaInfoReader.h"
#include "mapdata/names/MapTextEncoding.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/layers/areas/AreaPackage.h"
#include "render/layers/roadlabels/RoadLabelStats.h"

namespace zcore {

void GRenderLayer_aainfo::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  GGfx* gfx = renderer.gfx();
  GPointBuffer& buffer = renderer.points();
  AreaPackage package;
  if (!gfx || !buffer.allocated() || !renderer.projection().point || !package.open(renderer, qnr, m_code)) return;
  GAaInfoReader reader(package.data(), package.size(), qnr, package.shift(), map_text_encoding());
  if (reader.status() != kOk) return;
  const bool tilted = renderer.tilt() != 0;
  char16_t text[kRecordTextUnits];
  uint32_t length = 0;
  // Any status other than kOk ends the loop, so records after a failed one are not drawn.
  while (reader.next(text, &length) == kOk) {
    const PackedGeoCoordinate* points = reader.get_third_point();
    if (!points) continue;
    buffer.set_input(points);
    const bool visible = renderer.projection().point(renderer, kMargin, kMargin);
    buffer.set_input(nullptr);
    if (!visible) {
      note_place_name_skipped();
      continue;
    }
    const GfxPoint p = buffer.output()[0];
    const int32_t n = static_cast<int32_t>(length);
    // The second argument equals the number of text draws that follow.
    note_place_name_drawn(length, tilted ? 2 : 1);
    if (tilted) {
      gfx->set_text_matrix(renderer.labels().tilt_matrix());
      gfx->draw_text_ttf(text, n, p.x - kMargin, p.y, kFontSize, m_params[0]);
    }
    // Also needed in a flat view, where an earlier layer may have left its matrix set.
    gfx->set_text_matrix(nullptr);
    gfx->draw_text_ttf(text, n, p.x - kMargin, p.y, kFontSize, m_params[0]);
  }
}

}  // namespace zcore
