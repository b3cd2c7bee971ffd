#pragma once
// Input layout of the package-decoder fuzz targets (fuzz_<decoder>), shared
// by the targets and their seeds: two head bytes, then the package.
//   byte 0: bits 0 to 3 the coordinate shift; bits 4 and 5 choose the
//           street-information package (0: 63, 1: 5, 2 and 3: 35);
//           bit 6 chooses the format version below 50000 (street
//           information: 9 road classes).
//   byte 1: the header option byte the decoder reads (17 for older segment
//           packages, 19 for exits of version 4, 15 for street information).
// The decoder is walked by walk_decoder; a broken promise aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/geometry/Qnr.h"
#include "fixtures/DecoderWalk.h"
#include "fixtures/FixtureBytes.h"
#include "fixtures/GuardedBytes.h"
#include "mapdata/decoders/DecoderChoice.h"
#include "mapdata/decoders/PackageContext.h"

namespace zgeo_seeds {

inline constexpr size_t kDecoderHead = 2;

// The package id a target decodes, by kind (and the street-info choice).
inline uint32_t fuzz_package(zcore::DecoderKind kind, uint8_t head0) {
  switch (kind) {
    case zcore::DecoderKind::kPolylines: return 50;
    case zcore::DecoderKind::kHighwaySegments: return 19;
    case zcore::DecoderKind::kExits4:
    case zcore::DecoderKind::kExits5: return 71;
    case zcore::DecoderKind::kStreetInfo: {
      const uint32_t which = head0 >> 4 & 3;
      return which == 0 ? 63 : which == 1 ? 5 : 35;
    }
    default: return 55;
  }
}

inline zcore::PackageContext fuzz_context(zcore::DecoderKind kind, const uint8_t* head) {
  zcore::PackageContext c;
  const bool street_or_exit = kind == zcore::DecoderKind::kStreetInfo || kind == zcore::DecoderKind::kExits4 ||
                              kind == zcore::DecoderKind::kExits5;
  c.qnr = street_or_exit ? zcore::qnr_make(4400, 2700, 13) : zcore::qnr_make(8800, 5400, 14);
  c.package = fuzz_package(kind, head[0]);
  c.shift = head[0] & 15u;
  const bool older = kind == zcore::DecoderKind::kOlderSegments || kind == zcore::DecoderKind::kExits4 ||
                     (kind == zcore::DecoderKind::kStreetInfo && (head[0] & 0x40));
  c.format_version = older ? 40001 : 65535;
  c.option15 = c.option17 = c.option19 = head[1];
  c.encoding = zcore::kEncodingUtf8;
  return c;
}

// The head bytes that give a context back (for the seeds).
inline zgeo_fixtures::Bytes fuzz_head(zcore::DecoderKind kind, const zcore::PackageContext& c) {
  uint8_t head0 = static_cast<uint8_t>(c.shift & 15u);
  if (c.package == 5) head0 |= 0x10;
  if (c.package == 35) head0 |= 0x20;
  if (kind == zcore::DecoderKind::kStreetInfo && !c.rice_layout()) head0 |= 0x40;
  const uint8_t option = kind == zcore::DecoderKind::kOlderSegments ? c.option17
                         : kind == zcore::DecoderKind::kExits4      ? c.option19
                                                                    : c.option15;
  return {head0, option};
}

inline int fuzz_decoder(zcore::DecoderKind kind, const uint8_t* data, size_t size) {
  if (size < kDecoderHead) return 0;
  const zcore::PackageContext c = fuzz_context(kind, data);
  const zgeo_fixtures::GuardedBytes package(data + kDecoderHead, size - kDecoderHead);
  const zgeo_fixtures::DecoderWalk walk = zgeo_fixtures::walk_decoder(kind, c, package.data(), package.size());
  if (!walk.problem.empty()) std::abort();
  return 0;
}

}  // namespace zgeo_seeds
