#pragma once
// The sample-data builder: an OSM extract in, one dataset container out.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "osm2cdt/AreaPackages.h"
#include "osm2cdt/CityIndex.h"
#include "osm2cdt/DatasetBuilder.h"
#include "osm2cdt/QuadRouteBuilder.h"
#include "osm2cdt/RoadNetwork.h"
#include "osm2cdt/SearchAreas.h"

namespace zgeo_osm {

struct ConvertOptions {
  std::string input;
  std::string output;
  std::optional<GeoBox> box;
  std::string country;      // ISO 3166 alpha-3 for the whole extract; empty: the
                            // extract's own admin_level=2 boundaries
  bool progress = false;    // a progress line on stderr while reading
  std::string city_index;   // --city-index DIR: the city index files per country; none when empty
  std::string quadroute;    // the corridor file to write beside the container; empty: none
  std::string tiles;        // --tiles DIR: offline image packages to add (zgeo-tiles package); none when empty
};

struct ConvertSummary {
  uint32_t ways = 0;                        // road ways read
  uint32_t elements = 0;
  uint32_t turn_restrictions = 0;           // written as through paths
  DatasetStats stats;
  std::map<uint32_t, uint32_t> pois;        // points of interest by category
  uint32_t addresses = 0;                   // nodes and ways with addr:housenumber
  uint32_t addresses_attached = 0;          // of those, attached to a road element
  uint32_t elements_with_numbers = 0;       // road elements with house numbers
  uint32_t addresses_outside_ranges = 0;    // attached, left out of their element's ranges
  uint32_t tmc_locations = 0;               // TMC location records written
  uint64_t bytes = 0;                       // container size
  std::map<std::string, uint32_t> dropped;  // left out, by reason
  uint32_t missing_nodes = 0;               // way nodes the extract does not hold
  uint32_t ways_with_missing_nodes = 0;     // the ways that reference them
  std::vector<std::string> notes;           // what the country package came from
  CityIndexSummary city_index;
  SearchAreaSummary search_areas;           // area elements per kind, sides per rule
  QuadRouteSummary quadroute;
  AreaPackages areas;                       // the area packages' counts (bodies moved into the container)
};

// Converts; throws std::runtime_error with a readable message on bad input.
// The container is written to a temporary name beside the output and renamed
// over it only when complete, so a failure leaves no partial file.
ConvertSummary convert_osm(const ConvertOptions& options);

// Parses "WEST,SOUTH,EAST,NORTH" in degrees; nothing for a malformed box.
std::optional<GeoBox> parse_box(const std::string& text);

void print_summary(std::ostream& out, const ConvertSummary& summary);

// Writes the bytes to a temporary name beside the path and renames it over
// the path; throws std::runtime_error when that fails.
void write_atomically(const std::string& path, const zgeo_fixtures::Bytes& bytes);

}  // namespace zgeo_osm
