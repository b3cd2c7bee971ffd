#pragma once
// The packages the road-label layers read besides package 63: street
// information for the coarse views (package 35 over the elements of 41, 42
// and 81 with names and route names; package 15 over those of 81 with
// route names only) and the motorway exits (package 71, version 5, at
// level 14). docs/formats.md ("OSM mapping") describes what is written.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "fixtures/HeaderWriter.h"
#include "osm2cdt/CoarseViews.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

struct CoarseStreetInfoLevel {
  uint32_t package;
  uint32_t level;        // two above the coarsest zoom its layer draws at
  uint32_t last_class;   // road classes 0 (or 2) to last_class
  uint32_t first_class;
  bool names;            // mode 13 (names, one segment per street), else mode 4
};

inline constexpr CoarseStreetInfoLevel kCoarseStreetInfo[] = {
    {35, 12, 2, 0, true},
    {15, 10, 2, 2, false},
};
inline constexpr uint32_t kExitPackage = 71;
inline constexpr uint32_t kExitLevel = 14;

struct RoadLabelPackages {
  // (qnr, package id) to body.
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;
  std::vector<zgeo_fixtures::PackageTableEntry> table;
  std::map<uint32_t, uint32_t> items;  // per package
  std::map<std::string, uint32_t> dropped;
};

RoadLabelPackages build_road_label_packages(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                                            uint32_t shift = kRoadShift);

// Moves the packages into the coarse views (bodies, table, item counts),
// whose packages the dataset writes; adds what was left out to dropped.
void add_road_label_packages(RoadLabelPackages&& packages, CoarseViews& coarse,
                             std::map<std::string, uint32_t>& dropped);

}  // namespace zgeo_osm
