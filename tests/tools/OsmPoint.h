#pragma once
// A point given in degrees, mapped as the builder maps an OSM node location
// (by default at the road packages' precision).
#include <cmath>
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_test {

inline zcore::PackedGeoCoordinate at(double lat, double lon, uint32_t shift = zgeo_osm::kRoadShift) {
  return zgeo_osm::map_point({static_cast<int32_t>(std::lround(lon * 1e7)), static_cast<int32_t>(std::lround(lat * 1e7))},
                             shift);
}

}  // namespace zgeo_test
