#pragma once
// The coarse road views and the railways the road layers draw at small
// scales: motorways in package 41 and the highway packages 19 and 8, trunk
// roads in 42 and the highway packages 20 and 80, primary roads in 81, all
// over the level-14 element ids (the highway packages without ids, with the
// way's first ref as the item's name), and railway lines in package 50
// (items without ids). Each package sits at the level two above the
// coarsest zoom its layer draws at, so that a 1024 x 768 view meets at
// most a few dozen of its QNodes; every polyline is simplified to within
// half a pixel at the finest zoom its layer draws at.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "fixtures/HeaderWriter.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

struct CoarsePackageLevel {
  uint32_t package;
  uint32_t level;
  uint32_t finest_zoom;  // the finest QNode zoom level its layer draws at
  int32_t road_class;    // -1: railways
  bool highway;          // highway package (names, no ids)
};

inline constexpr CoarsePackageLevel kCoarsePackages[] = {
    {41, 12, 11, 0, false}, {42, 12, 11, 1, false}, {81, 11, 11, 2, false}, {19, 10, 9, 0, true},
    {8, 7, 7, 0, true},     {20, 10, 9, 1, true},   {80, 9, 7, 1, true},    {50, 13, 15, -1, false},
};

// Half a pixel in map units at a QNode zoom level (2^(21 - zoom)).
constexpr uint32_t half_pixel_units(uint32_t zoom) { return 1u << (21 - zoom); }

struct CoarseViews {
  // (qnr, package id) to body.
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;
  // The package-table entries of the packages written.
  std::vector<zgeo_fixtures::PackageTableEntry> table;
  // Items written per package.
  std::map<uint32_t, uint32_t> items;
};

// Douglas-Peucker: the points kept so that every dropped point lies within
// `tolerance` map units of the kept polyline (first and last always kept).
std::vector<zcore::PackedGeoCoordinate> simplify_polyline(const std::vector<zcore::PackedGeoCoordinate>& points,
                                                          double tolerance);

// With a box, railways are cut where they cross it (the roads come cut).
CoarseViews build_coarse_views(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                               uint32_t shift = kRoadShift, const std::optional<GeoBox>& box = std::nullopt);

}  // namespace zgeo_osm
