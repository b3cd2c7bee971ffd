#pragma once
// The builder's corridor file: after the container is written it is opened
// with a map-data manager and the corridor generator runs over every
// level-14 quad of the dataset's box, on a level-10 grid (cells of 16 x 16
// quads). The crossings come from the roads of classes 0, 1, 2 and 9.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "fixtures/QuadRouteGenerator.h"

namespace zgeo_osm {

struct QuadRouteSummary {
  bool written = false;
  zgeo_fixtures::QuadRouteStats stats;
  uint64_t bytes = 0;
};

inline constexpr uint32_t kQuadRouteGridLevel = 10;

// Writes the corridor file of a container (to a temporary name, then
// renamed); throws std::runtime_error when the container does not open or
// the file cannot be written.
QuadRouteSummary write_quad_route_file(const std::string& container, const std::string& path);

void print_quad_route_summary(std::ostream& out, const QuadRouteSummary& s);

}  // namespace zgeo_osm
