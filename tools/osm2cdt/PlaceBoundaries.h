#pragma once
// The place nodes and the area boundaries of an extract, read in a pass of
// their own: administrative relations of levels 2 to 10 and postal-code
// relations, with their member ways' ids and node lists, and the complete
// named ones (every outer way present, the members closing into rings) as
// polygons.
#include <cstdint>
#include <string>
#include <vector>

#include "osm2cdt/OsmReader.h"

namespace zgeo_osm {

struct PlaceNode {
  int64_t id = 0;
  NodeLocation location;
  std::string kind, name, alt_name, official_name;
};

struct AdminArea {
  int64_t id = 0;
  uint32_t level = 0;  // admin_level; 0 for a boundary=postal_code relation
  std::string name;    // name (may be empty); the postal_code (else the name) of a postal-code relation
  std::vector<std::vector<int64_t>> outer, inner;  // node lists of the member ways the file holds
  std::vector<int64_t> outer_ways, inner_ways;     // their way ids, in the same order
  uint32_t missing = 0;                            // member ways not in the file
};

struct PlaceData {
  std::vector<PlaceNode> places;  // named place nodes, by id
  std::vector<AdminArea> areas;   // in file order
};

// An area whose member ways close into rings: its rings in degrees and its
// size (outer minus inner, in square degrees) for picking the smallest.
struct AreaPolygon {
  const AdminArea* area = nullptr;
  std::vector<std::vector<std::pair<double, double>>> rings;
  double size = 0;

  // Even-odd over every ring.
  bool contains(double lon, double lat) const;
};

// Throws std::runtime_error naming the input when it cannot be read.
PlaceData read_place_data(const std::string& input);

// The complete named areas of the list as polygons (node positions from
// the extract).
std::vector<AreaPolygon> area_polygons(const std::vector<AdminArea>& areas, const OsmExtract& extract);

}  // namespace zgeo_osm
