/*
 * Runs a line-package walker over fuzzer bytes and aborts when a polyline breaks the point limit.
 * The first input byte sets the shift, the bytes after the head form the package, and the caller's
 * flag picks contours or boundaries. Both walkers fill one shared point buffer and end in the same
 * check.
 */
#pragma once
// The body of the old-layout line-package fuzz targets: arbitrary bytes
// (after the head of seeds/AreaFuzzInput.h) walked as boundary or contour
// records; no polyline holds more than 255 points.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/GuardedBytes.h"
#include "render/layers/places/LinePackages.h"
#include "seeds/AreaFuzzInput.h"

inline int fuzz_line_package(const uint8_t* data, size_t size, bool contours) {
  if (size < zgeo_seeds::kAreaHead || size > (1u << 16)) return 0;
  const zgeo_fixtures::GuardedBytes bytes(data + zgeo_seeds::kAreaHead, size - zgeo_seeds::kAreaHead);
  zcore::AreaPackage package;
  package.open_bytes(bytes.data(), static_cast<uint32_t>(bytes.size()), zgeo_seeds::area_fuzz_qnr(), 40001,
                     zgeo_seeds::area_fuzz_shift(data[0]));
  std::vector<zcore::PackedGeoCoordinate> out(zcore::AreaPackage::kOldMaxPoints);
  uint64_t sum = 0;
  // Reads every reported point, so a count beyond the valid data shows up as a bad read under a
  // sanitizer.
  const auto check = [&](const zcore::PackedGeoCoordinate* p, uint32_t n) {
    if (n > zcore::AreaPackage::kOldMaxPoints) std::abort();
    for (uint32_t i = 0; i < n; ++i) sum += p[i].x ^ p[i].y;
  };
  if (contours) {
    zcore::walk_contours(package, out.data(), static_cast<uint32_t>(out.size()),
                         [&](const zcore::ContourRecordHead& h, const zcore::PackedGeoCoordinate* p, uint32_t n) {
                           // Contours come with a record head, so this wrapper reads its height
                           // too before the common check.
                           sum += static_cast<uint32_t>(h.height);
                           check(p, n);
                         });
  } else {
    zcore::walk_old_boundaries(package, out.data(), static_cast<uint32_t>(out.size()), check);
  }
  return sum == 1 ? 0 : 0;
}
