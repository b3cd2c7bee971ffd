#pragma once
// The border ways of the extract's administrative relations as boundary
// lines: each member way once, at the lowest admin level among the
// relations it belongs to, split at the nodes the file does not hold (an
// extract's cut). The packages of a level are in docs/formats.md
// ("Boundaries").
#include <cstdint>
#include <vector>

#include "osm2cdt/OsmAreas.h"
#include "osm2cdt/PlaceBoundaries.h"

namespace zgeo_osm {

// The boundary packages of an admin level: 3 and 85 for level 2, 7 and 84
// for levels 3 to 6, none for the others.
std::vector<uint32_t> boundary_packages(uint32_t admin_level);

struct BoundaryLine {
  int64_t way = 0;
  uint32_t level = 0;  // the lowest admin level of the way's relations
  OsmRing points;      // a run of two or more nodes the file holds
};

// By way id, then along the way; only ways of levels that have packages.
std::vector<BoundaryLine> boundary_lines(const PlaceData& places, const OsmExtract& extract);

}  // namespace zgeo_osm
