#pragma once
// The street information of one road segment, as a street-information
// decoder fills it: the segment, its street's name, its route name (the
// segment's texts, road numbers for instance, joined with "/"), whether it
// is the first or the last segment of its street, and on request its house
// numbers and the areas on either side.
#include <cstdint>

#include "common/text/GString.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

// What get_info and the look-ups over it decode besides the name and flags.
enum : uint32_t {
  kWantHouseNumbers = 1,
  kWantAreas = 2,
  kWantTexts = 4,  // the route name
};

// Sides of a segment, and the area references of a side.
enum : uint32_t { kLeftSide = 0, kRightSide = 1 };
enum : uint32_t { kCityArea = 0, kDistrictArea = 1, kPostalCodeText = 2 };

struct StreetInfo {
  ElementId segment;
  GString name;
  GString route_name;
  // A second name of the street; no layout the engine reads fills it, so
  // it stays empty (the reverse geocoder falls back to it).
  GString alternative_name;
  bool has_route = false;
  bool first = false;  // the first segment of its street
  bool last = false;   // the last segment of its street
  // House numbers: scheme 0 none, 1 one parity per side, 2 both parities;
  // per side the first number (-1 none) and the signed extent (the numbers
  // run from first to first + second).
  uint8_t scheme = 0;
  int32_t house_first[2] = {-1, -1};
  int32_t house_second[2] = {0, 0};
  // Per side the element ids of the city and district areas and of the
  // postal-code text; qnr 0 where there is none.
  ElementId areas[2][3] = {};

  // Back to no segment and no items.
  void clear();
};

}  // namespace zcore
