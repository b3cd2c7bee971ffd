#pragma once
// Which decoder class reads a package, by package id and format version
// (docs/formats.md, "Choice of decoder").
#include <cstdint>

namespace zcore {

enum class DecoderKind : uint8_t {
  kPolylines,          // GSegmentNoIdDecoder
  kSegments,           // GSegmentDecoder
  kOlderSegments,      // GSegmentDecoder4Older
  kHighwaySegments,    // GHighwaySegmentDecoder
  kStreetInfo,         // GStreetInfoDecoder
  kExits4,             // ExitDecoder4
  kExits5,             // ExitDecoder5
};

// Polyline items without ids: 3, 7, 50, 84, 85, 100 to 103. Highway
// packages 8, 19, 20 and 80 from version 50000 on (the older layout below).
// Street information: 5, 15, 35, 63. Exits: 71, version 4 below 50000.
// Every other id (0 to 2 and 104 up included) is a segment package, older
// below 50000.
DecoderKind choose_decoder(uint32_t package, uint32_t format_version);

}  // namespace zcore
