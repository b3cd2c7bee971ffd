/*
 * Walks a node's street-information records in decoder order, looks up each record's street in the
 * frame's table, offers both to a virtual hook and then places a road number at the start of the
 * street's first piece if the record names a route.
 */
#include "render/layers/roadlabels/GRenderLayer_highwayinfo.h"

#include "mapdata/names/GStreetInfoDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/layers/roadlabels/RoadNumbers.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {

void GRenderLayer_highwayinfo::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  RoadFrame& frame = renderer.road_frame();
  GMapDataManager* manager = renderer.manager();
  if (!frame.streets || !manager) return;
  GCachedDecoder* d = manager->acquire_decoder(qnr, m_code);
  if (!d) return;
  if (const auto* decoder = dynamic_cast<const GStreetInfoDecoder*>(d)) {
    GStreetInfoDecoder::Cursor cursor;
    StreetInfo info;
    while (decoder->next(info, kWantTexts, cursor) == kOk) {
      street_poly_entry_t* entry = frame.find(info.segment.index_word, info.segment.qnr);
      // Called even when entry is null: GRenderLayer_streetinfo starts and finishes a name on the
      // first and last record, which may have no pieces.
      on_info_record(renderer, entry, info);
      if (info.has_route && entry && !entry->pieces.empty()) {
        const StreetPiece& piece = *entry->pieces[0];
        place_road_number(renderer, piece.points()[0].x >> 8, piece.points()[0].y >> 8, info.route_name.data(),
                          info.route_name.length(), piece.road_class(), true);
      }
    }
  }
  // Balances acquire_decoder, also when the decoder is of another type and nothing was read.
  d->remove_reference();
}

}  // namespace zcore
