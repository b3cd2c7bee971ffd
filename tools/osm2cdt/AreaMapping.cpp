/*
 * Translates OSM tags into the numbers of the packages an area or a line is drawn in, and gives
 * the cutting level, shift and tolerance of each package. map_area settles on one kind per area,
 * testing building first, then water, then land use. map_waterway and is_coastline do the same for
 * lines. The package numbers they return are keys into area_package_levels, so a number used in a
 * mapping needs a row there.
 */
#include "osm2cdt/AreaMapping.h"

#include <cstring>
#include <string>

namespace zgeo_osm {
namespace {

// A null value, meaning the tag is absent, matches nothing, so callers can pass the result of get
// directly. The comparison is exact and case-sensitive.
bool is(const char* value, std::initializer_list<const char*> values) {
  if (!value) return false;
  for (const char* v : values)
    if (std::strcmp(value, v) == 0) return true;
  return false;
}

struct BuildingKind {
  const char* value;
  uint32_t package, building_class;
};

// Building values by style: 72 plain buildings (class 0 homes and the
// rest, 1 public, 5 stations, 6 places of worship); 77 the ones shown from
// level 12 (1 industry, 5 commerce and offices, 10 hotels); 78 town blocks
// (0 greenhouses, 3 ruins and construction).
constexpr BuildingKind kBuildings[] = {
    {"public", 72, 1},        {"civic", 72, 1},         {"government", 72, 1},   {"school", 72, 1},
    {"university", 72, 1},    {"college", 72, 1},       {"kindergarten", 72, 1}, {"hospital", 72, 1},
    {"train_station", 72, 5}, {"transportation", 72, 5}, {"church", 72, 6},     {"cathedral", 72, 6},
    {"chapel", 72, 6},        {"mosque", 72, 6},        {"synagogue", 72, 6},    {"temple", 72, 6},
    {"industrial", 77, 1},    {"warehouse", 77, 1},     {"manufacture", 77, 1},  {"commercial", 77, 5},
    {"retail", 77, 5},        {"office", 77, 5},        {"hotel", 77, 10},       {"greenhouse", 78, 0},
    {"ruins", 78, 3},         {"construction", 78, 3},
};

}  // namespace

// These are exactly the keys map_area reads. An area with none of them could only give an empty
// target, so a key added there belongs here too.
const std::vector<std::string>& area_keys() {
  static const std::vector<std::string> keys = {"building", "landuse", "natural", "leisure", "water", "waterway",
                                                "amenity"};
  return keys;
}

AreaTarget map_area(const TagSource& t) {
  AreaTarget a;
  const char* building = t.get("building");
  // A building ends the mapping at once and its other tags are ignored: a school inside
  // landuse=residential gets package 72, class 1 and no blocks. A value missing from the table,
  // such as "yes", keeps package 72 and class 0. With building=no the other tags decide.
  if (building && std::strcmp(building, "no") != 0) {
    a.building_package = 72;
    for (const BuildingKind& k : kBuildings) {
      if (std::strcmp(building, k.value) == 0) {
        a.building_package = k.package;
        a.building_class = k.building_class;
      }
    }
    return a;
  }
  const char* landuse = t.get("landuse");
  const char* natural = t.get("natural");
  const char* leisure = t.get("leisure");
  // The first branch that matches wins, so the order sets the priority: leisure=park together with
  // natural=wood gives block 67 alone. The water key counts by its presence, whatever its value.
  if (is(natural, {"water"}) || t.get("water") || is(t.get("waterway"), {"riverbank", "dock"}) ||
      is(landuse, {"basin", "reservoir"}) || is(leisure, {"swimming_pool"}) || is(t.get("amenity"), {"swimming_pool"})) {
    a.water = true;
  } else if (is(landuse, {"residential"})) {
    // Where several codes are listed, the area is stored once per package. Here 46 is cut at level
    // 14 and 79 at level 10; 22 and 105 pair up in the same way below.
    a.blocks = {46, 79};
  } else if (is(landuse, {"industrial", "commercial", "retail"})) {
    a.blocks = {51};
  } else if (is(landuse, {"construction", "brownfield", "railway", "garages"})) {
    a.blocks = {104};
  } else if (is(leisure, {"park", "garden", "golf_course", "nature_reserve"}) || is(landuse, {"cemetery"})) {
    a.blocks = {67};
  } else if (is(landuse, {"grass", "meadow", "recreation_ground", "village_green", "allotments", "orchard",
                          "vineyard"}) ||
             is(leisure, {"pitch", "playground", "common"}) || is(natural, {"grassland", "heath"})) {
    a.blocks = {22, 105};
  } else if (is(natural, {"wood", "scrub"}) || is(landuse, {"forest"})) {
    a.blocks = {22, 65, 105};
  } else if (is(natural, {"beach", "sand"}) || is(leisure, {"beach_resort"})) {
    a.blocks = {66};
  }
  // With no match the target is still empty, and the builder skips the area.
  return a;
}

std::vector<uint32_t> map_waterway(const TagSource& t) {
  const char* w = t.get("waterway");
  // Packages 100 to 103 are cut at levels 14, 12, 10 and 8, so a larger kind of waterway reaches
  // coarser levels: a river is in all four, a ditch only in the finest.
  if (is(w, {"river"})) return {100, 101, 102, 103};
  if (is(w, {"canal"})) return {100, 101, 102};
  if (is(w, {"stream"})) return {100, 101};
  if (is(w, {"drain", "ditch"})) return {100};
  return {};
}

bool is_coastline(const TagSource& t) { return is(t.get("natural"), {"coastline"}); }

const std::vector<AreaPackageLevel>& area_package_levels() {
  // Tolerance: half a pixel at the finest zoom the package is drawn at.
  static const std::vector<AreaPackageLevel> levels = {
      {4, 8, 11, 1 << 15},   {16, 10, 9, 1 << 12},  {22, 14, 5, 64},       {36, 12, 7, 1 << 9},  {46, 14, 5, 64},
      {51, 14, 5, 64},       {64, 14, 5, 64},       {65, 14, 5, 64},       {66, 14, 5, 64},      {67, 14, 5, 64},
      {72, 14, 5, 64},       {77, 14, 5, 64},       {78, 14, 5, 64},       {79, 10, 9, 1 << 13}, {100, 14, 5, 64},
      {101, 12, 7, 1 << 9},  {102, 10, 9, 1 << 12}, {103, 8, 11, 1 << 15}, {104, 14, 5, 64},     {105, 10, 9, 1 << 13},
      // Boundaries: 3 at zooms 3 to 7, 7 at 5 to 7, 84 and 85 at 8 to 15,
      // each two levels above the coarsest zoom it is drawn at.
      {3, 5, 11, 1 << 14},   {7, 7, 11, 1 << 14},   {84, 10, 5, 64},       {85, 10, 5, 64},
  };
  return levels;
}

// Null for a number without a row. The pointer goes into a static table and stays valid until the
// program ends.
const AreaPackageLevel* area_package_level(uint32_t package) {
  for (const AreaPackageLevel& l : area_package_levels())
    if (l.package == package) return &l;
  return nullptr;
}

}  // namespace zgeo_osm
