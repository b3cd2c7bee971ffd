#pragma once
// The point-of-interest packages: 68 (every category) at level 14, 30 (the
// categories 35 to 45 that coarser views and searches use) at level 11 and
// 10 (43 to 45) at level 8, each one package per QNode through the fixture
// library's POI writer. Points are exact (shift 0), relative to the centre
// of their tile, with their names and phone numbers as second texts.
#include <cstdint>
#include <map>
#include <optional>

#include "fixtures/FixtureBytes.h"
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

struct PoiPackageLevel {
  uint32_t package;
  uint32_t level;
  uint32_t first_category;
  uint32_t last_category;
};

inline constexpr PoiPackageLevel kPoiPackages[] = {
    {68, 14, 0, 257},
    {30, 11, 35, 45},
    {10, 8, 43, 45},
};

struct PoiPackages {
  // (qnr, package id) to body.
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;
  std::map<uint32_t, uint32_t> per_category;  // points written to package 68
  // Corners of the box around the points written; low above high when none.
  zcore::PackedGeoCoordinate low{0xFFFFFFFFu, 0xFFFFFFFFu}, high{0, 0};
};

// The packages of the extract's points of interest (those inside the box
// when there is one).
PoiPackages build_poi_packages(const OsmExtract& extract, const std::optional<GeoBox>& box);

}  // namespace zgeo_osm
