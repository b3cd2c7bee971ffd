/*
 * Converts between degrees and 32-bit fractions of a full turn; an x of 2^31, for example, is 180
 * - 180 = 0 degrees of longitude.
 */
#include "PackedCoordinates.h"

namespace zgeo {

uint64_t to_packed_coordinate(const GeoCoordinates& p) {
  return zcore::packed_from_degrees(p.get_latitude(), p.get_longitude());
}

GeoCoordinates from_packed_coordinate(uint32_t x, uint32_t y) {
  return GeoCoordinates(y * 360.0 / 4294967296.0 - 90.0, x * 360.0 / 4294967296.0 - 180.0,
                        GeoCoordinates::NO_ALTITUDE);
}

}  // namespace zgeo
