#pragma once
// The body of the area-package fuzz targets: arbitrary bytes (after the
// head of seeds/AreaFuzzInput.h) walked as one package family. An
// old-layout polyline never holds more than 255 points, a new-layout
// polygon never more points than the package has bits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "render/layers/areas/AreaPackage.h"
#include "seeds/AreaFuzzInput.h"

inline int fuzz_area_package(const uint8_t* data, size_t size, zcore::AreaKind kind) {
  if (size < zgeo_seeds::kAreaHead || size > (1u << 16)) return 0;
  const zgeo_fixtures::GuardedBytes bytes(data + zgeo_seeds::kAreaHead, size - zgeo_seeds::kAreaHead);
  zcore::AreaPackage package;
  package.open_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()), zgeo_seeds::area_fuzz_qnr(),
                     zgeo_seeds::area_fuzz_version(data[0]), zgeo_seeds::area_fuzz_shift(data[0]));
  std::vector<zcore::PackedGeoCoordinate> out(zcore::AreaPackage::kOldMaxPoints);
  const bool rice = package.rice_layout();
  uint64_t sum = 0;
  package.walk(kind, out.data(), static_cast<uint32_t>(out.size()),
               [&](uint32_t tag, const zcore::PackedGeoCoordinate* p, uint32_t n) {
                 if (rice ? uint64_t{n} > 8 * uint64_t{size} : n > zcore::AreaPackage::kOldMaxPoints) std::abort();
                 if (tag >= 16) std::abort();
                 for (uint32_t i = 0; i < n; ++i) sum += p[i].x ^ p[i].y;
               });
  return sum == 1 ? 0 : 0;
}
