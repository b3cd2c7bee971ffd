/*
 * Turns the exit records of a node into badges in two stages. draw_qnode finds each record's
 * street in the frame's street table, chooses a pixel, claims a place in the label grid and queues
 * a label; draw_exit_label paints such a label from its own copy of the record. The street table
 * must already hold the frame's pieces, or the records find no entry and give no badge.
 */
#include "render/layers/roadlabels/GRenderLayer_exit.h"

#include <new>

#include "mapdata/exits/ExitDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roadlabels/ExitLabel.h"
#include "render/layers/roadlabels/LabelGrid.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {
namespace {

// Street points carry eight fraction bits: 640 becomes 2. The shift rounds down, so -1 stays -1
// and a point just outside the picture does not slip onto pixel 0.
GfxPoint pixel(const GfxPoint& p) { return {p.x >> 8, p.y >> 8}; }
bool same(const GfxPoint& a, const GfxPoint& b) { return a.x == b.x && a.y == b.y; }

bool in_view(const GMapRenderer& r, const GfxPoint& p) {
  return p.x >= 0 && p.x < r.width() && p.y >= r.horizon_offset() && p.y < r.height();
}

}  // namespace

GfxPoint GRenderLayer_exit::badge_point(GMapRenderer& renderer, const street_poly_entry_t& entry,
                                        const GExitInfo& record) {
  // Needs an entry with at least one piece; draw_qnode checks this before calling.
  const GfxPoint start = pixel(entry.pieces[0]->points()[0]);
  if (record.ids.size() < 2) return start;
  const street_poly_entry_t* link = renderer.road_frame().find(record.ids[1].index_word, record.ids[1].qnr);
  if (!link) return start;
  for (const StreetPiece* p : entry.pieces) {
    for (const GfxPoint& end : {p->points()[0], p->points()[p->count() - 1]}) {
      for (const StreetPiece* q : link->pieces) {
        // The comparison uses the full coordinates, before the shift to pixels, so ends that
        // merely share a pixel do not count as meeting. Both ends of both pieces are tried, since
        // either piece may run towards the junction or away from it.
        if (same(end, q->points()[0]) || same(end, q->points()[q->count() - 1])) {
          const GfxPoint junction = pixel(end);
          // The first meeting point decides: if it is out of view the search does not go on to
          // another.
          return in_view(renderer, junction) ? junction : start;
        }
      }
    }
  }
  return start;
}

void GRenderLayer_exit::draw_qnode(GMapRenderer& renderer, uint16_t /*id*/, uint32_t qnr) {
  RoadFrame& frame = renderer.road_frame();
  GMapDataManager* manager = renderer.manager();
  if (!frame.streets || !manager) return;
  GCachedDecoder* d = manager->acquire_decoder(qnr, m_code);
  if (!d) return;
  if (const auto* decoder = dynamic_cast<const ExitDecoder*>(d)) {
    // Runs from the last record down to 0; the test comes before the decrement, so an empty
    // decoder gives no pass.
    for (uint32_t i = decoder->record_count(); i-- > 0;) {
      const GExitInfo& record = *decoder->record(i);
      if (record.kind != 0 || record.first_text.length() == 0 || record.ids.empty()) continue;
      const street_poly_entry_t* entry = frame.find(record.ids[0].index_word, record.ids[0].qnr);
      if (!entry || entry->pieces.empty()) continue;
      const GfxPoint at = badge_point(renderer, *entry, record);
      // A record refused by the grid is dropped before anything is allocated.
      if (!place_in_label_grid(renderer, at.x, at.y)) continue;
      auto* label = new (std::nothrow) ExitLabel;
      if (!label) continue;
      // The label outlives this walk, while the decoder's reference is given up at the end of it,
      // so the label takes its own copy.
      label->exit.reset(record.copy());
      if (!label->exit) {
        delete label;
        continue;
      }
      const StreetPiece& last = *entry->pieces[entry->pieces.size() - 1];
      label->first = pixel(entry->pieces[0]->points()[0]);
      label->last = pixel(last.points()[last.count() - 1]);
      label->at = at;
      renderer.labels().add_exit_label(label);
    }
  }
  // The loop leaves records only with continue, so every path that acquired the decoder arrives
  // here and returns the reference once.
  d->remove_reference();
}

void draw_exit_label(GMapRenderer& renderer, const ExitLabel& label, bool descriptions) {
  GGfx* gfx = renderer.gfx();
  const GRenderLayer* layer = renderer.get_layer(GRenderLayer_exit::kCode);
  if (!gfx || !layer || !label.exit) return;
  const GExitInfo& e = *label.exit;
  const int32_t x = label.at.x;
  int32_t y = label.at.y - 8;
  // Each draw call's result is added to y, so the next box starts below the previous one.
  y += gfx->draw_label_badge(x, y, layer->get_param(&renderer, 0), layer->get_param(&renderer, 1),
                             e.first_text.data(), static_cast<int32_t>(e.first_text.length()));
  if (!descriptions) return;
  static const char16_t* const kPrefixes[4] = {u"+> ", u">> ", u"-> ", u"-- "};
  for (const GExitEntry& entry : e.entries) {
    // The mask keeps the index within the four prefixes: type 5 takes that of type 1.
    GString line(kPrefixes[entry.type & 3]);
    line.append(entry.text);
    y += gfx->draw_label_box(x, y, layer->get_param(&renderer, 2), layer->get_param(&renderer, 3), line.data(),
                             static_cast<int32_t>(line.length()));
  }
}

}  // namespace zcore
