/*
 * Returns a used StreetInfo to its member defaults, so a decoder can fill it again without
 * leftovers from the previous segment.
 */
#include "mapdata/names/StreetInfo.h"

namespace zcore {

void StreetInfo::clear() {
  segment = {};
  name.clear();
  route_name.clear();
  alternative_name.clear();
  has_route = false;
  first = false;
  last = false;
  scheme = 0;
  for (uint32_t side = 0; side < 2; ++side) {
    house_first[side] = -1;
    house_second[side] = 0;
    for (ElementId& id : areas[side]) id = {};
  }
}

}  // namespace zcore
