/*
 * Draws the frame's collected streets from two stores, the street table and the plain lists. The
 * table is first sorted into a dashed list and one list per class; then casings and fills go down
 * in separate passes, so that a fill covers the casings of roads it crosses. The plain lists are
 * freed along the way, while the table stays until the finish_frame hook clears it.
 */
#include "render/layers/roads/StreetPass.h"

#include <algorithm>

#include "render/GMapRenderer.h"
#include "render/RoadLayerHooks.h"
#include "render/draw/Dashes.h"
#include "render/draw/WideLine.h"
#include "render/gfx/PixelMix.h"
#include "render/layers/roads/RoadColours.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int32_t kDashedFillMix = 0xB4;

// The table's entries sorted for drawing: dashed ones apart, the others by
// the class of their first piece; within each list by key, so that the frame
// does not depend on the table's bucket order (its random mask).
struct SortedStreets {
  GVector<street_poly_entry_t*> dashed;
  GVector<street_poly_entry_t*> by_class[RoadFrame::kClasses];
};

void sort_table(SimpleHashTable& table, SortedStreets& out) {
  table.for_each([&](SimpleHashTable::Entry* e) {
    auto* entry = static_cast<street_poly_entry_t*>(e);
    // Guards pieces[0] below: an entry stays empty when its first piece could not be added.
    if (entry->pieces.empty()) return;
    if (entry->attributes & street_poly_entry_t::kDashed)
      out.dashed.push_back(entry);
    else
      out.by_class[entry->pieces[0]->road_class() % RoadFrame::kClasses].push_back(entry);
  });
  const auto by_key = [](const street_poly_entry_t* a, const street_poly_entry_t* b) {
    return a->key_hi != b->key_hi ? a->key_hi < b->key_hi : a->key_lo < b->key_lo;
  };
  std::sort(out.dashed.begin(), out.dashed.end(), by_key);
  for (auto& list : out.by_class) std::sort(list.begin(), list.end(), by_key);
}

template <class Draw>
void each_piece(const GVector<street_poly_entry_t*>& entries, Draw draw) {
  for (street_poly_entry_t* entry : entries) {
    for (StreetPiece* piece : entry->pieces) draw(*piece);
  }
}

// Classes from 9 up count as width 0, which keeps them from being drawn and from indexing past the
// width classes.
uint32_t width_of(const RoadFrame& f, const StreetPiece& p) {
  return p.road_class() < RoadFrame::kWidthClasses ? f.width[p.road_class()] : 0;
}

}  // namespace

void draw_streets(GMapRenderer& renderer) {
  RoadFrame& f = renderer.road_frame();
  GGfx* gfx = renderer.gfx();
  if (!gfx) return;
  SortedStreets sorted;
  if (f.streets) sort_table(*f.streets, sorted);

  // Dashed casings: dash and gap a quarter of the road's width each.
  each_piece(sorted.dashed, [&](const StreetPiece& p) {
    const int32_t w = static_cast<int32_t>(width_of(f, p));
    // Width 8 gives 2 * 256 = 512, two pixels in 24.8; widths below 4 are raised to one pixel.
    if (w > 0) fill_dashes(*gfx, p.points(), p.count(), w, std::max(w / 4, 1) * 256, f.casing[p.road_class()]);
  });
  // Casings, class 8 down to 0.
  for (uint32_t c = RoadFrame::kWidthClasses; c-- > 0;) {
    // Going down leaves class 0 on top where roads of several classes cross.
    const int32_t w = f.width[c];
    if (w == 0) continue;
    for (const StreetPiece* p = f.plain[c]; p; p = p->next) stroke_wide_line(renderer, *gfx, p->points(), p->count(), w, f.casing[c]);
    each_piece(sorted.by_class[c], [&](const StreetPiece& p) {
      stroke_wide_line(renderer, *gfx, p.points(), p.count(), w, f.casing[c]);
    });
  }
  // Dashed fills, lightened towards white.
  each_piece(sorted.dashed, [&](const StreetPiece& p) {
    const int32_t w = static_cast<int32_t>(width_of(f, p));
    // Leaves one pixel of casing on each side below width 6 and two from there on: 5 gives 3, 10
    // gives 6.
    const int32_t fw = w < 6 ? w - 2 : w - 4;
    if (fw > 0) {
      stroke_wide_line(renderer, *gfx, p.points(), p.count(), fw, mix(kWhite, f.fill[p.road_class()], kDashedFillMix));
    }
  });
  // Fills, class 8 down to 0, with centre dashes on streets without travel.
  const uint32_t centre = centre_dash_colour();
  for (uint32_t c = RoadFrame::kWidthClasses; c-- > 0;) {
    const int32_t w = f.width[c];
    int32_t fw = w - 2;
    // Class 0 keeps a wider casing from width 8 on, where 6 becomes 4; at width 7 the fill stays
    // 5.
    if (c == 0 && fw > 5) fw = w - 4;
    int32_t s = fw / 3;
    // A third of the fill, at most 4: a fill of 5 gives 1 and so no dashes, 6 gives 2, 15 gives 4.
    if (s < 2) s = 0;
    if (s > 4) s = 4;
    for (const StreetPiece* p = f.plain[c]; p && fw > 0; p = p->next) {
      stroke_wide_line(renderer, *gfx, p->points(), p->count(), fw, f.fill[c]);
    }
    // Has to come before the check below, or the pieces of a class too narrow for a fill would
    // stay in the list.
    StreetPiece::free_list(f.plain[c]);
    if (fw <= 0) continue;
    each_piece(sorted.by_class[c], [&](const StreetPiece& p) {
      stroke_wide_line(renderer, *gfx, p.points(), p.count(), fw, f.fill[c]);
      if (p.centre_dashes() && s != 0) fill_dashes(*gfx, p.points(), p.count(), s, s * 256, centre);
    });
  }
}

void install_road_layer_hooks() {
  RoadLayerHooks hooks;
  hooks.prepare_frame = [](GMapRenderer& r) { r.prepare_road_tables(); };
  hooks.finish_frame = [](GMapRenderer& r) { r.road_frame().clear(); };
  hooks.draw_streets = draw_streets;
  set_road_layer_hooks(hooks);
}

}  // namespace zcore
