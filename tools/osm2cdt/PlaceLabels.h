#pragma once
// The packages that name the map: place nodes as city names in the package
// of their zoom band (83, 24, 52) with a class by place kind, named parks
// and leisure areas as park labels (17, 38) and named land-use areas as
// block labels (45), each label at a point inside its area. The mapping
// table is in docs/formats.md ("Place names and area labels").
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/FixtureBytes.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "fixtures/HeaderWriter.h"
#include "osm2cdt/OsmAreas.h"
#include "osm2cdt/PlaceBoundaries.h"

namespace zgeo_osm {

// The class of a place kind (1 to 10), 0 for kinds not drawn.
uint32_t place_class(const std::string& kind);
// The city-name package of a class: 83 for 1 and 2, 24 for 3, 52 above.
uint32_t place_package(uint32_t place_class);
// The label package of an area's tags: 17 parks, 38 other leisure areas,
// 45 land use; 0 for none (or no name).
uint32_t area_label_package(const std::map<std::string, std::string>& tags);

// A point strictly inside the polygon's outer ring (the middle of the
// widest span of the row through the ring's middle), in map coordinates.
zcore::PackedGeoCoordinate point_inside(const OsmPolygon& polygon);

struct PlaceLabelPackages {
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;  // by (qnr, package)
  std::vector<zgeo_fixtures::PackageTableEntry> table;
  std::map<uint32_t, uint32_t> items;  // records per package
};

PlaceLabelPackages build_place_label_packages(const PlaceData& places, const OsmAreaPass& areas);

}  // namespace zgeo_osm
