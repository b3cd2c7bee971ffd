/*
 * Tests the seven boxes in rising order, later matches overwriting earlier ones, so a trip within
 * London, inside boxes 1 and 2, gets profile 2.
 */
#include "routing/costs/RouteProfile.h"

#include "mapdata/areas/GGeoArea_bbox.h"

namespace zcore {

uint16_t route_profile(const PackedGeoCoordinate& start, const PackedGeoCoordinate& target) {
  uint16_t profile = 0;
  for (uint16_t i = 0; i < 7; ++i) {
    const ProfileBox& b = kProfileBoxes[i];
    const GGeoArea_bbox box(b.x1, b.y1, b.x2, b.y2);
    if (box.contains(start) && box.contains(target)) profile = static_cast<uint16_t>(i + 1);
  }
  return profile;
}

}  // namespace zcore
