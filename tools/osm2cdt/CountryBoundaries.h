#pragma once
// The country package (82) from the extract's own country boundaries: the
// admin_level=2 relations whose member ways close into rings are painted
// into the country quadtrees, every tile whose centre lies inside a
// country's rings (even-odd over outer and inner rings) getting its index.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

struct BoundaryCountries {
  std::map<uint32_t, zgeo_fixtures::Bytes> packages;  // by level-8 qnr
  std::vector<std::string> used;     // "MCO (relation 1124039)"
  std::vector<std::string> skipped;  // relations left out, with the reason
};

// Joins ways (node id lists) end to end, reversing them where needed, into
// closed rings; nothing when a way is left over or a ring stays open.
std::optional<std::vector<std::vector<int64_t>>> assemble_rings(const std::vector<std::vector<int64_t>>& ways);

// The paint level is 14, coarser when a country would cover more than
// about a million tiles there (never coarser than the package's level 8).
// With a box, only the tiles that meet it are painted.
BoundaryCountries boundary_country_packages(const OsmExtract& extract, const std::optional<GeoBox>& box = std::nullopt);

}  // namespace zgeo_osm
