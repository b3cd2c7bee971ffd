/*
 * Picks the decoder class from the package id in one switch. The format version decides between
 * Rice and older layouts for segments, highways and exits; polyline and street packages get the
 * same decoder at any version.
 */
#include "mapdata/decoders/DecoderChoice.h"

#include "mapdata/decoders/PackageContext.h"

namespace zcore {

DecoderKind choose_decoder(uint32_t package, uint32_t format_version) {
  const bool rice = format_version >= PackageContext::kRiceLayoutVersion;
  switch (package) {
    case 3:
    case 7:
    case 12:
    case 50:
    case 84:
    case 85:
    case 100:
    case 101:
    case 102:
    case 103: return DecoderKind::kPolylines;
    case 8:
    case 19:
    case 20:
    case 80: return rice ? DecoderKind::kHighwaySegments : DecoderKind::kOlderSegments;
    case 5:
    case 15:
    case 35:
    case 63: return DecoderKind::kStreetInfo;
    case 71: return rice ? DecoderKind::kExits5 : DecoderKind::kExits4;
    default: return rice ? DecoderKind::kSegments : DecoderKind::kOlderSegments;
  }
}

}  // namespace zcore
