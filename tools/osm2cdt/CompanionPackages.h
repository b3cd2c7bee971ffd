#pragma once
// The companion packages of the level-14 road packages: street information
// (package 63, one per level-13 node), street attributes (70), speed limits
// (87), average speeds (88) and junction links (69), and those of the
// coarser networks at levels 13 (49, 89, 48) and 12 (44, 90, 43), which
// carry speed limits in 87 too, each through the fixture library's writers.
#include <cstdint>
#include <map>
#include <string>

#include "fixtures/FixtureBytes.h"
#include "fixtures/StreetInfoWriter.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/SearchAreas.h"
#include "osm2cdt/TurnRestrictions.h"
#include "routing/store/QEntry.h"

namespace zgeo_osm {

inline constexpr uint32_t kStreetInfoPackage = 63;
inline constexpr uint32_t kStreetInfoLevel = 13;
inline constexpr uint8_t kStreetAttrVersion = 2;

// The routing networks: level 14 carries every road class, the coarser
// levels 13 and 12 only the major classes, over the level-14 element ids.
// The routing key of a coarser level keeps 10 bits (level 13) or 8 bits
// (level 12) for the index and puts the class above them, so an element
// whose level-14 index reaches that limit is left out of that network and
// the coarser flag of its finer records is cleared.
struct RoutingLevel {
  uint32_t level;
  uint32_t last_class;   // classes 0 to last_class are in the network
  uint32_t index_limit;  // level-14 indexes below it are
};
inline constexpr RoutingLevel kRoutingLevels[] = {{14, 9, zcore::routing_index_limit(14)},
                                                  {13, 3, zcore::routing_index_limit(13)},
                                                  {12, 2, zcore::routing_index_limit(12)}};

// A level-14 QNode holds fewer road elements than the routing graph loads;
// a QNode that would hold more fails the build.
inline constexpr uint32_t kMaxQNodeElements = zcore::QEntry::kMaxElements;

struct CompanionPackages {
  // (qnr, package id) to body.
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;
  // Point-of-interest bodies by (qnr, package id): packages 68, 30 and 10.
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> pois;
  // Corners of the box around the points of interest; low above high when
  // there are none.
  zcore::PackedGeoCoordinate poi_low{0xFFFFFFFFu, 0xFFFFFFFFu}, poi_high{0, 0};
  // Country package bodies by level-8 qnr (with --country only).
  std::map<uint32_t, zgeo_fixtures::Bytes> countries;
  std::map<std::string, uint32_t> dropped;
};

// The junction links carry the turn restrictions as through paths, in
// every network that holds both elements of a path. `numbers`: the house
// numbers of the elements, by element index (none when empty); `areas`:
// their search areas, which make the area tables of package 63 (empty
// tables when none are given).
CompanionPackages build_companion_packages(const RoadNetwork& net, const TiledRoads& roads,
                                           const OsmExtract& extract, const TurnRestrictions& restrictions = {},
                                           const std::vector<zgeo_fixtures::HouseNumberSpec>& numbers = {},
                                           const std::vector<ElementAreas>& areas = {});

}  // namespace zgeo_osm
