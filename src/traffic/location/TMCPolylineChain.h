#pragma once
// The polyline of a resolved TMC location: the geometries of its road
// elements chained into one point list where they run on from each other,
// then turned to run the way the first element may be travelled.
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/GRoadElement.h"

namespace zcore {

using TMCPoints = GVector<PackedGeoCoordinate>;

// Merges the geometry g (at least two points) into the polyline p where
// one of g's ends meets a point of p and g's points run along p's from
// there (either way), extending p by what g has beyond p's ends. False,
// with p unchanged, when p has one point, nothing meets or the points
// that must be equal differ (also when memory runs out).
bool merge_tmc_geometry(TMCPoints& p, const TMCPoints& g);

// Chains the elements' geometries, in passes from the last remaining
// element to the first, until a pass merges nothing: elements without
// geometry (fewer than two points) and merged ones drop out of the
// passes, the rest are left out of the polyline.
void chain_tmc_polyline(const GVector<GRoadElement>& elements, TMCPoints& out);

// Reverses the polyline when the first element (in the elements' order)
// whose geometry holds its first point may only be travelled towards that
// point: direction code 2 with the point first, or 1 with it last.
void orient_tmc_polyline(const GVector<GRoadElement>& elements, TMCPoints& points);

}  // namespace zcore
