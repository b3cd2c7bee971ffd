/*
 * Maps a code to its road class in a single stateless switch, so it needs no setup.
 */
#include "mapdata/roads/RoadClass.h"

namespace zcore {

uint32_t road_class_from_type(uint32_t code) {
  switch (code) {
    case 20:
    case 42:
    case 54:
    case 80:
      return 1;
    case 55:
    case 81:
      return 2;
    default:
      return code >= 56 && code <= 62 ? code - 53 : 0;
  }
}

}  // namespace zcore
