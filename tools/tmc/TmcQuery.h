#pragma once
// zgeo-tmc CONTAINER.cdt COUNTRY TABLE LOCATION DIRECTION EXTENT: resolves
// one TMC location over a dataset's TMC tables, as a message with that key,
// direction and extent would be, and prints the resolved road names, the
// element ids, the point count and the polyline's length.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"

namespace zgeo_tmc {

struct TmcResolution {
  std::vector<std::string> names;  // UTF-8
  std::vector<zcore::ElementId> elements;
  std::vector<zcore::PackedGeoCoordinate> points;
  uint32_t length_m = 0;
};

// Resolves over the whole dataset (its header's box): true with the
// result, false when the location does not resolve locally or the dataset
// does not open (err says which).
bool resolve_tmc_location(const std::string& container, uint32_t country, uint32_t table, uint32_t location,
                          uint32_t direction, uint32_t extent, TmcResolution& out, std::ostream& err);

// The tool: 0 after printing the resolution, 1 when the location does not
// resolve locally, 2 for wrong arguments. COUNTRY 255 (0xFF) is any
// country; numbers are decimal or 0x-prefixed hexadecimal.
int run_tmc_tool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace zgeo_tmc
