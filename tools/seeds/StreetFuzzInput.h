#pragma once
// Input layouts of the street-package fuzz targets, shared by the targets
// and their seeds. The package is the rest of the input.
//   fuzz_street_index: byte 0 bit 0: record layout 5 (else 4); bit 1: UTF-8
//                      (else Latin-1).
//   fuzz_street_names: byte 0 the reader's shift.
#include <cstddef>
#include <cstdint>

#include "common/geometry/Qnr.h"

namespace zgeo_seeds {

inline constexpr size_t kStreetIndexHead = 1;
inline constexpr size_t kStreetNamesHead = 1;

// The level-12 tile the street-name target reads its package as.
inline const uint32_t kStreetQnr = zcore::qnr_make(2180, 1300, 12);

}  // namespace zgeo_seeds
