#pragma once
// The area packages of an extract: land-use blocks, buildings, water areas
// (the sea from the coastline included), water lines and boundaries, each cut into
// the QNodes of its package's level, simplified for its zooms and written
// through the fixture library's area and polyline writers.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "fixtures/HeaderWriter.h"
#include "osm2cdt/BoundaryLines.h"
#include "osm2cdt/OsmAreas.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

struct AreaPackages {
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;  // by (qnr, package)
  std::vector<zgeo_fixtures::PackageTableEntry> table;                 // the packages written
  std::map<uint32_t, uint32_t> items;                                    // polygons or lines per package
  uint32_t boundary_lines = 0;                                           // border ways (runs) written
  uint32_t areas = 0;                                                    // areas mapped
  std::map<uint32_t, uint32_t> buildings;                               // buildings per package (72, 77, 78)
  uint32_t sea_polygons = 0;
  std::vector<std::string> open_chains;                                  // coastline chains left out
  uint32_t incomplete_relations = 0;
};

// The box the sea is closed along: the given one, else the file header's,
// else the box of the extract's nodes.
AreaPackages build_area_packages(const OsmAreaPass& pass, const OsmExtract& extract, const std::optional<GeoBox>& box,
                                 const std::vector<BoundaryLine>& boundaries = {});

}  // namespace zgeo_osm
