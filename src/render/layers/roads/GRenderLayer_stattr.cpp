/*
 * Applies attribute records to streets already in the frame's table and draws nothing itself. Each
 * record is looked up by its segment id and sets the entry's attribute word and the marks on its
 * pieces for later drawing. Only pieces present at that moment are marked, so the street layers
 * have to collect a road before its record is read here.
 */
#include "render/layers/roads/GRenderLayer_stattr.h"

#include "mapdata/roads/GStreetAttrReader.h"
#include "render/GMapRenderer.h"
#include "render/layers/roads/RoadColours.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {

Status GRenderLayer_stattr::set_param(GMapRenderer* renderer, uint32_t index, uint32_t value) {
  if (index < kParams || index >= kAttrParams) return GRenderLayer::set_param(renderer, index, value);
  // The top byte is replaced: 0xFF123456 is stored, and read back, as 0x7E123456.
  m_more[index - kParams] = (value & 0xFFFFFF) | 0x7E000000;
  return kOk;
}

uint32_t GRenderLayer_stattr::get_param(GMapRenderer* renderer, uint32_t index) const {
  if (index >= kParams && index < kAttrParams) return m_more[index - kParams];
  return GRenderLayer::get_param(renderer, index);
}

void GRenderLayer_stattr::begin_draw(GMapRenderer& /*renderer*/, uint16_t /*id*/) {
  set_road_mark_colours(m_params[0], m_params[2]);
}

void GRenderLayer_stattr::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  RoadFrame& frame = renderer.road_frame();
  if (!frame.streets || !renderer.manager()) return;
  const uint32_t z = renderer.qnode_zoom_level();
  GStreetAttrReader reader(renderer.manager());
  if (reader.load(qnr) != kOk) return;
  GSegmentAttrPart attr;
  while (reader.next(attr) == kOk) {
    const uint16_t a = attr.flags & kDashedFlag;
    const uint32_t direction = attr.direction & 3;
    // A record without the dashed flag is passed over below zoom 13 or with direction 3, so there
    // it does not clear an attribute word set earlier.
    if (a == 0 && (z < kMarkZoom || direction == 3)) continue;
    const ElementId id = attr.id.segment();
    street_poly_entry_t* entry = frame.find(id.index_word, id.qnr);
    if (!entry) continue;
    entry->attributes = a;
    if (z < kMarkZoom || direction == 3) continue;
    for (StreetPiece* piece : entry->pieces) {
      if (direction == 0)
        piece->word |= StreetPiece::kCentreDashes;
      else if (piece->road_class() >= 2)
        piece->set_direction(direction);
    }
  }
}

}  // namespace zcore
