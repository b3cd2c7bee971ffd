#pragma once
// What the road layers share while they collect a QNode's roads: the
// segment decoder of a package, the projection of one of its polylines,
// and the adding of pieces to the plain lists and the street table.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"
#include "render/gfx/GfxPoint.h"

namespace zcore {

class GMapRenderer;
class GSegmentNoIdDecoder;
class GCachedDecoder;

// The QNode's decoder of a road package with a reference for the caller
// (release it with release_road_decoder), null when it cannot be had or is
// not a polyline decoder.
GSegmentNoIdDecoder* acquire_road_decoder(GMapRenderer& renderer, uint32_t qnr, uint32_t package);
void release_road_decoder(GSegmentNoIdDecoder* decoder);

// Projects n map points with the anti-aliased polyline callback; the 24.8
// points are then in the point buffer's output (*kept of them). False when
// not visible.
bool project_road(GMapRenderer& renderer, const PackedGeoCoordinate* points, uint32_t n, uint32_t* kept);

// Whether a piece lies in the far part of a tilted view (its first and
// last points average above a quarter of the height).
bool in_far_part(const GMapRenderer& renderer, const GfxPoint* points, uint32_t n);

// Adds the points as pieces of a class (split at 255 points) to the plain
// list of the class; false when memory ran out.
bool add_plain_pieces(GMapRenderer& renderer, const GfxPoint* points, uint32_t n, uint32_t road_class);
// The same into the street-table entry of the element, created with the
// first map point when missing; false without a table or memory.
bool add_street_pieces(GMapRenderer& renderer, const ElementId& id, const PackedGeoCoordinate& first,
                       const GfxPoint* points, uint32_t n, uint32_t road_class);

}  // namespace zcore
