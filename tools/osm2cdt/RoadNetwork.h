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
#include "fixtures/PolylineMetres.h"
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
  uint32_t missing_nodes = 0;               // way nodes the extract does not hold
  uint32_t ways_with_missing_nodes = 0;     // the ways that reference them
};

// The longest length a street-attribute record can store (255 steps of
// 50 m); longer elements are split.
inline constexpr double kMaxElementMetres = 12750;

// The map coordinate of an OSM location, rounded to a multiple of 2^shift.
zcore::PackedGeoCoordinate map_point(NodeLocation loc, uint32_t shift = kRoadShift);
// Its position in degrees (longitude, latitude).
void map_point_degrees(zcore::PackedGeoCoordinate p, double& lon, double& lat);
// Compass bearing from a to b in degrees, -180 to 180 (0 north, 90 east).
double bearing_degrees(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b);

// Length of a polyline in metres, as the road-network writer measures it.
using zgeo_fixtures::polyline_metres;

// Splits the ways into elements. A way that references nodes the extract
// does not hold (an extract cut by a plain box) is split at each of them:
// every run of two or more nodes it holds is a road of its own, and the
// missing nodes are counted. An element longer than kMaxElementMetres is
// split at inner points into elements that fit. With a box, keeps what
// lies inside it: an element that crosses the border is cut there (the cut
// end has a node id below every OSM id, so nothing joins it). Throws
// std::runtime_error when no road is left (an empty extract or a box
// outside the data).
RoadNetwork build_road_network(const OsmExtract& extract, const std::optional<GeoBox>& box);

}  // namespace zgeo_osm
