#pragma once
// Cuts area polygons into the QNode tiles of one level for the area
// packages. A polygon's holes are first joined to its outer ring by
// vertical bridges; each tile's piece is then clipped to the tile with
// its cut edges on the tile's borders, quantised to multiples of 2^shift
// (tile borders stay exact) and freed of repeated points. The renderer
// outlines only edges that are not axis-parallel, so bridges and cuts
// show no outline; where quantisation made an inner edge axis-parallel a
// vertex moves by one unit so that it keeps its outline.
#include <cstdint>
#include <map>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zgeo_osm {

struct MapPoint {
  int64_t x = 0, y = 0;
  bool operator==(const MapPoint&) const = default;
};
using MapRing = std::vector<MapPoint>;  // open: the first point is not repeated

// A polygon in map units (unquantised) with its holes.
struct MapPolygon {
  MapRing outer;
  std::vector<MapRing> inner;
};

// Douglas-Peucker over a closed ring (simplify_polyline over its two
// halves): every dropped point lies within tolerance of the outline kept
// (tolerance 0: only repeated points go).
MapRing simplify_ring(const MapRing& ring, int64_t tolerance);

// Twice the signed area (positive: counter-clockwise with y up).
double signed_area2(const MapRing& ring);

// The polygon's pieces per level-`level` QNode, each at least three points
// of multiples of 2^shift.
std::map<uint32_t, std::vector<std::vector<zcore::PackedGeoCoordinate>>> tile_polygon(const MapPolygon& polygon,
                                                                                      uint32_t level, uint32_t shift);

}  // namespace zgeo_osm
