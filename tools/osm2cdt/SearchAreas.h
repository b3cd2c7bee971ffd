#pragma once
// The areas of the search data: per side of every written road element its
// city (area-info package 13), district (area-info package 29) and postal
// code (element-text package 39), one area element per distinct kind and
// text, its record in the level-10 QNode that holds the mean of the
// midpoints of the elements that name it. docs/formats.md ("Search data")
// gives the rules.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"
#include "fixtures/FixtureBytes.h"
#include "fixtures/HeaderWriter.h"
#include "fixtures/StreetInfoWriter.h"
#include "mapdata/roads/ElementId.h"
#include "osm2cdt/HouseNumbers.h"
#include "osm2cdt/PlaceBoundaries.h"
#include "osm2cdt/QNodeTiler.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

inline constexpr uint32_t kSearchAreaLevel = 10;
inline constexpr uint32_t kSearchAreaShift = 5;
// The packages by kind: city, district, postal code.
inline constexpr uint32_t kAreaKindPackages[3] = {13, 29, 39};
inline constexpr uint32_t kCityKind = 0, kDistrictKind = 1, kPostcodeKind = 2;

// How a side's area was found.
enum AreaRule : uint32_t {
  kRuleSideAddresses,     // the addresses attached to the side
  kRuleElementAddresses,  // those of the whole element
  kRuleBoundary,          // the smallest complete boundary around the midpoint
  kRuleNearbyAddresses,   // the most frequent text of the addresses within 500 m
  kRulePlaceNode,         // the nearest place node
  kRuleNone,
  kRuleCount
};

// A box in map units; low above high while empty.
struct MapBox {
  zcore::PackedGeoCoordinate low{0xFFFFFFFFu, 0xFFFFFFFFu}, high{0, 0};
  void cover(zcore::PackedGeoCoordinate p);
  void cover(const MapBox& box);
};

struct SearchArea {
  uint32_t kind = 0;
  std::string text;
  zcore::ElementId id;
  MapBox box;                       // of the midpoints of the elements that name it
  zcore::PackedGeoCoordinate mean;  // of those midpoints
};

// Per side (0 left, 1 right) and kind the area's id; a none id when the
// side has no area of that kind.
using ElementAreas = std::array<std::array<zcore::ElementId, 3>, 2>;

struct SearchAreaSummary {
  uint32_t areas[3] = {};                    // area elements per kind
  uint32_t sides[3][kRuleCount] = {};        // sides per kind and rule
};

struct SearchAreas {
  std::map<std::pair<uint32_t, uint32_t>, zgeo_fixtures::Bytes> bodies;  // (level-10 qnr, package)
  std::vector<SearchArea> areas;      // by kind, then text in code order
  std::vector<ElementAreas> elements;  // by element index
  // The texts per element, side and kind (empty: none), for the tests.
  std::vector<std::array<std::array<std::string, 3>, 2>> texts;
  SearchAreaSummary summary;
};

SearchAreas build_search_areas(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                               const HouseNumberRanges& numbers, const PlaceData& places);

// The box of each city area's midpoints, by its text.
std::map<std::string, MapBox> city_extents(const SearchAreas& areas);

// The package table entries of packages 13, 29 and 39.
std::vector<zgeo_fixtures::PackageTableEntry> search_area_package_table();

// The area table of a street-information package whose segments are the
// given elements, in segment order: the sections list the ids the segments
// name, each distinct triple of a side is a row. Nothing when no segment
// names an area.
void fill_area_table(zgeo_fixtures::StreetInfoSpec& spec, const std::vector<ElementAreas>& segments);

// Text without blanks, tabs and hyphens: the squeezed form of a postcode.
std::string squeezed_utf8(const std::string& text);

void print_search_areas(std::ostream& out, const SearchAreaSummary& summary);

}  // namespace zgeo_osm
