/*
 * Repackages the bounds a derived area computes as one rectangle.
 */
#include "mapdata/areas/GGeoArea.h"

namespace zcore {

GGeoRect GGeoArea::get_rect() const {
  PackedGeoCoordinate origin, size;
  get_bounds(origin, size);
  return {origin.x, origin.y, size.x, size.y};
}

}  // namespace zcore
