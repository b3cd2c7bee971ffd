#pragma once
// What the builder makes of an area's or a way's tags: the land-use block
// codes it is drawn in (chosen by their day colours), the building
// package and class of a building (exactly one of 72, 77 and 78), water
// (all four water-area bands), the water-line bands of a waterway and the
// coastline. The table is in docs/formats.md ("OSM mapping").
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "osm2cdt/OsmMapping.h"

namespace zgeo_osm {

// The tags of an area or a line read as a tag source.
class MapTags : public TagSource {
 public:
  explicit MapTags(const std::map<std::string, std::string>& tags) : m_tags(tags) {}
  const char* get(const char* key) const override {
    auto it = m_tags.find(key);
    return it == m_tags.end() ? nullptr : it->second.c_str();
  }

 private:
  const std::map<std::string, std::string>& m_tags;
};

struct AreaTarget {
  std::vector<uint32_t> blocks;   // block codes
  uint32_t building_package = 0;  // 72, 77 or 78; 0: no building
  uint32_t building_class = 0;
  bool water = false;
  bool empty() const { return blocks.empty() && building_package == 0 && !water; }
};

AreaTarget map_area(const TagSource& tags);
// Water-line packages (100 to 103) of a way; empty when it is none.
std::vector<uint32_t> map_waterway(const TagSource& tags);
bool is_coastline(const TagSource& tags);

// The tag keys an area needs one of to be mapped (the assembler's filter).
const std::vector<std::string>& area_keys();

// Level, shift and simplification tolerance (map units) of an area,
// water-line or boundary package.
struct AreaPackageLevel {
  uint32_t package;
  uint32_t level;
  uint32_t shift;
  int64_t tolerance;
};
const std::vector<AreaPackageLevel>& area_package_levels();
const AreaPackageLevel* area_package_level(uint32_t package);

inline constexpr uint32_t kWaterAreaPackages[] = {64, 36, 16, 4};

}  // namespace zgeo_osm
