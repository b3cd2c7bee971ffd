#pragma once
// Road elements from OSM ways: each way is split at its junctions (nodes
// that more than one way uses, or one way twice) into elements from junction
// to junction, with map coordinates quantised to the road packages' shift.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"
#include "osm2cdt/OsmReader.h"

namespace zgeo_osm {

// Coordinate shift of the road packages: points are multiples of 2^5 map
// units (about 0.3 m at the equator), so quantisation stays below 0.25 m.
inline constexpr uint32_t kRoadShift = 5;

// A box in degrees.
struct GeoBox {
  double west = -180, south = -90, east = 180, north = 90;
  bool contains(double lon, double lat) const { return lon >= west && lon <= east && lat >= south && lat <= north; }
};

struct RoadElementSpec {
  int64_t way_id = 0;
  uint32_t way_index = 0;  // index into OsmExtract::ways
  int64_t first_node = 0;
  int64_t last_node = 0;
  std::vector<zcore::PackedGeoCoordinate> points;  // quantised, no repeated neighbours
};

struct RoadNetwork {
  std::vector<RoadElementSpec> elements;    // ordered by way id, then along the way
  std::map<std::string, uint32_t> dropped;  // what was left out, by reason
};

// The map coordinate of an OSM location, rounded to a multiple of 2^shift.
zcore::PackedGeoCoordinate map_point(NodeLocation loc, uint32_t shift = kRoadShift);
// Its position in degrees (longitude, latitude).
void map_point_degrees(zcore::PackedGeoCoordinate p, double& lon, double& lat);
// Compass bearing from a to b in degrees, -180 to 180 (0 north, 90 east).
double bearing_degrees(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b);

// Splits the ways. With a box, keeps what lies inside it: an element that
// crosses the border is cut there (the cut end has a node id below every
// OSM id, so nothing joins it). Throws std::runtime_error for a way that references a missing node
// and when no road is left (an empty extract or a box outside the data).
RoadNetwork build_road_network(const OsmExtract& extract, const std::optional<GeoBox>& box);

}  // namespace zgeo_osm
