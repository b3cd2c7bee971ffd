/*
 * Carries a road from its package to the frame's road state. A layer acquires a decoder, projects
 * one polyline at a time into the renderer's shared point buffer and hands the screen points on to
 * be copied into pieces, so they must be used before the next projection. The pieces end up owned
 * by a plain list or by a street-table entry.
 */
#include "render/layers/roads/RoadCollect.h"

#include <algorithm>
#include <new>

#include "mapdata/decoders/GSegmentNoIdDecoder.h"
#include "mapdata/store/GMapDataManager.h"
#include "render/GMapRenderer.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace zcore {

GSegmentNoIdDecoder* acquire_road_decoder(GMapRenderer& renderer, uint32_t qnr, uint32_t package) {
  GMapDataManager* manager = renderer.manager();
  GCachedDecoder* d = manager ? manager->acquire_decoder(qnr, package) : nullptr;
  if (!d) return nullptr;
  auto* segments = dynamic_cast<GSegmentNoIdDecoder*>(d);
  // The caller gets no pointer to release in this case, so the reference is dropped at once.
  if (!segments) d->remove_reference();
  return segments;
}

void release_road_decoder(GSegmentNoIdDecoder* decoder) {
  if (decoder) decoder->remove_reference();
}

bool project_road(GMapRenderer& renderer, const PackedGeoCoordinate* points, uint32_t n, uint32_t* kept) {
  GPointBuffer& buffer = renderer.points();
  *kept = n;
  if (!points || n < 2 || !buffer.allocated() || !renderer.projection().polyline_aa) return false;
  buffer.set_input(points);
  const bool visible = renderer.projection().polyline_aa(renderer, kept);
  // Cleared so that the buffer does not keep pointing at the decoder's points after its release.
  buffer.set_input(nullptr);
  return visible && *kept >= 2;
}

bool in_far_part(const GMapRenderer& renderer, const GfxPoint* points, uint32_t n) {
  if (renderer.tilt() == 0 || n == 0) return false;
  const int64_t average = (int64_t{points[0].y} + points[n - 1].y) / 2;
  // With a height of 800 the limit is 51200, or 200 pixels: ends at 100 and 260 average 180 and
  // count as far.
  return average < int64_t{renderer.height()} * 256 / 4;
}

namespace {

// Calls add(piece) for each piece of at most 255 points the polyline makes
// (consecutive pieces share their end point).
template <class Add>
bool split_pieces(const GfxPoint* points, uint32_t n, uint32_t road_class, Add add) {
  // The step is 254, so 300 points give pieces of 255 and 46 points that share point 254. When a
  // piece fails, those already added stay.
  for (uint32_t start = 0; start + 1 < n; start += StreetPiece::kMaxPoints - 1) {
    const uint32_t count = std::min(n - start, StreetPiece::kMaxPoints);
    StreetPiece* piece = StreetPiece::make(points + start, count, road_class);
    if (!piece || !add(piece)) {
      StreetPiece::free(piece);
      return false;
    }
  }
  return true;
}

}  // namespace

bool add_plain_pieces(GMapRenderer& renderer, const GfxPoint* points, uint32_t n, uint32_t road_class) {
  StreetPiece*& head = renderer.road_frame().plain[road_class % RoadFrame::kClasses];
  return split_pieces(points, n, road_class, [&](StreetPiece* piece) {
    piece->next = head;
    head = piece;
    return true;
  });
}

bool add_street_pieces(GMapRenderer& renderer, const ElementId& id, const PackedGeoCoordinate& first,
                       const GfxPoint* points, uint32_t n, uint32_t road_class) {
  RoadFrame& frame = renderer.road_frame();
  if (!frame.streets) return false;
  street_poly_entry_t* entry = frame.find(id.index_word, id.qnr);
  if (!entry) {
    // Later QNodes with the same element find this entry and append to it, so first_point stays
    // the one given here.
    entry = new (std::nothrow) street_poly_entry_t(id, first);
    if (!entry) return false;
    frame.streets->insert(entry);
  }
  return split_pieces(points, n, road_class, [&](StreetPiece* piece) { return entry->pieces.push_back(piece) == 0; });
}

}  // namespace zcore
