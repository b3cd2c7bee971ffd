#pragma once
// Reads the roads of an OpenStreetMap extract (XML, optionally gzip or bzip2
// compressed, or PBF) with libosmium: every node location, every way that
// the tag table keeps as a road, every node it keeps as a point of interest
// and every node or way that carries an address.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "osm2cdt/OsmMapping.h"
#include "osm2cdt/TmcTags.h"

namespace zgeo_osm {

// A node position in 1e-7 degrees, as OSM stores it.
struct NodeLocation {
  int32_t lon = 0;
  int32_t lat = 0;
};

struct OsmWay {
  int64_t id = 0;
  RoadTags road;
  std::vector<int64_t> nodes;
};

// A way tagged railway=KIND (the builder keeps rail, light_rail,
// narrow_gauge and subway).
struct OsmRailway {
  int64_t id = 0;
  std::string kind;
  std::vector<int64_t> nodes;
};

// A node or way tagged as a point of interest; a way at the mean of its
// node locations.
struct OsmPoi {
  int64_t id = 0;
  NodeLocation location;
  uint32_t category = 0;
  std::string name;
  bool way = false;
  std::string phone;  // the second text: phone, else contact:phone
};

// An address point: a node, or a way (a building, an area) at the mean of
// its node locations, with addr:housenumber and addr:street (addr:city and
// addr:postcode as tagged, empty when absent).
struct OsmAddress {
  int64_t id = 0;          // of the node or the way
  bool way = false;
  NodeLocation location;
  uint32_t number = 0;     // parse_house_number of addr:housenumber
  std::string number_text; // addr:housenumber as tagged
  std::string street;      // addr:street
  std::string city;        // addr:city
  std::string postcode;    // addr:postcode
  std::string suburb;      // addr:suburb
};

// A country boundary: a relation with boundary=administrative and
// admin_level=2, its member ways' node lists by role.
struct OsmBoundary {
  int64_t id = 0;
  std::string iso3;  // ISO3166-1:alpha3, empty when the relation has none
  std::string iso2;  // ISO3166-1:alpha2, else ISO3166-1; empty when neither
  std::string name;
  std::vector<std::vector<int64_t>> outer;  // member ways with role outer (or none)
  std::vector<std::vector<int64_t>> inner;
  uint32_t missing_ways = 0;                // members not in the file
};

// A turn restriction relation: from a way over a node (or way) to a way.
struct OsmRestriction {
  int64_t id = 0;
  std::string value;          // restriction (or restriction:motorcar, restriction:motor_vehicle)
  std::vector<int64_t> from;  // member ways by role
  std::vector<int64_t> to;
  std::vector<int64_t> via_nodes;
  std::vector<int64_t> via_ways;
};

// A node tagged highway=motorway_junction, with its ref (the exit's
// number) and name, empty when absent.
struct OsmJunction {
  int64_t id = 0;
  std::string ref;
  std::string name;
};

struct OsmExtract {
  std::unordered_map<int64_t, NodeLocation> nodes;
  std::vector<OsmWay> ways;                 // in file order
  std::vector<OsmRailway> railways;         // in file order
  std::vector<OsmPoi> pois;                 // in file order, nodes before ways
  std::vector<OsmBoundary> boundaries;      // admin_level=2 relations
  std::vector<OsmAddress> addresses;        // in file order, nodes before ways
  uint32_t addresses_tagged = 0;            // nodes and ways with addr:housenumber
  std::vector<OsmRestriction> restrictions; // type=restriction relations for cars
  std::vector<OsmTmcPoint> tmc;             // TMC-coded nodes, in file order
  std::vector<OsmJunction> junctions;       // motorway junctions, in file order
  // Highway ways and addresses left out, by reason.
  std::map<std::string, uint32_t> dropped;
};

// Progress callback: bytes read so far and the file's size.
using ProgressFn = std::function<void(uint64_t done, uint64_t total)>;

// Reads the file; throws std::runtime_error with a readable message for a
// file that cannot be opened or parsed (a truncated PBF included).
OsmExtract read_osm_file(const std::string& path, const ProgressFn& progress = {});

}  // namespace zgeo_osm
