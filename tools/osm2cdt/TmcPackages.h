#pragma once
// The TMC location tables (package 32, one per level-14 QNode that holds a
// TMC-coded node) and the TMC location index (package 76, one per level-10
// QNode over them) from the nodes' OpenStreetMap TMC tags, through the
// fixture library's writers. A location's segment references are the road
// elements whose polyline holds its node; its Next and Prev codes are its
// positive and negative neighbours.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "fixtures/HeaderWriter.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

inline constexpr uint32_t kTmcTablePackage = 32;
inline constexpr uint32_t kTmcTableLevel = 14;
inline constexpr uint32_t kTmcIndexPackage = 76;
inline constexpr uint32_t kTmcIndexLevel = 10;
// Header option byte 21: segment references carry direction information.
inline constexpr uint8_t kTmcDirectionTag = 21;
inline constexpr uint8_t kTmcDirectionOption = 1;

struct TmcPackages {
  // (qnr, package id) to body.
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;
  uint32_t written = 0;                     // location records written
  std::map<std::string, uint32_t> dropped;  // TMC points left out, by reason
};

// The RDS country code of a location table's country id (58, Germany: 13);
// 0 for an id this builder does not know.
uint32_t tmc_country_code(uint32_t cid);

TmcPackages build_tmc_packages(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract);

// The package-table entries of packages 32 and 76.
std::vector<zgeo_fixtures::PackageTableEntry> tmc_package_table();

}  // namespace zgeo_osm
