#pragma once
// The street search's packages of the sample data, per level-12 QNode:
// the street index (package 31) over the words of the named road elements
// whose first part lies in the QNode (name, alt_name and official_name),
// with their alternative names under marker 2, and the street names with positions
// (package 75): each distinct squeezed name at the point halfway along its
// first element in id order, and each distinct squeezed addr:postcode of the
// addresses in the QNode at their mean.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"
#include "fixtures/FixtureBytes.h"
#include "mapdata/roads/ElementId.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

inline constexpr uint32_t kStreetIndexPackage = 31;
inline constexpr uint32_t kStreetNamesPackage = 75;
inline constexpr uint32_t kStreetSearchLevel = 12;
inline constexpr uint32_t kStreetNamesShift = 9;
// Header tag 8: the record layout with language fields in package 31.
inline constexpr uint8_t kStreetRecordLayout = 5;

struct StreetNamePoint {
  std::u16string name;  // squeezed
  zcore::PackedGeoCoordinate point;
};

struct StreetSearchPackages {
  // Bodies by (level-12 qnr, package id).
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;
  // What was written, for the read-back tests: per QNode the words with the
  // ids of the elements whose names hold them, and the names of package 75
  // in stored order at their unrounded points.
  std::map<uint32_t, std::map<std::u16string, std::vector<zcore::ElementId>>> words;
  std::map<uint32_t, std::vector<StreetNamePoint>> names;
  // Per QNode the alternative names (alt_name, official_name) of each
  // element that has one, by (qnr, index word) of its id.
  std::map<uint32_t, std::map<std::pair<uint32_t, uint32_t>, std::vector<std::u16string>>> alternatives;
};

StreetSearchPackages build_street_search_packages(const RoadNetwork& net, const TiledRoads& roads,
                                                  const OsmExtract& extract);

// The point halfway along a polyline, by planar length in map units.
zcore::PackedGeoCoordinate halfway_point(const std::vector<zcore::PackedGeoCoordinate>& points);

// Code order with ASCII letters folded to upper case: the order the
// street-name scan assumes.
bool street_name_before(const std::u16string& a, const std::u16string& b);

}  // namespace zgeo_osm
