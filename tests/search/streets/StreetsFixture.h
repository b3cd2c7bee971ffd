#pragma once
// Test support of the street searches: a dataset of record layout 5 whose
// package table puts packages 31 and 75 at level 12, with street-name
// packages on two neighbouring level-12 QNodes.
#include <cstdint>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/HeaderWriter.h"
#include "fixtures/StreetNamePackageWriter.h"
#include "mapdata/ManagerFixture.h"

namespace zgeo_test {

inline constexpr uint32_t kStreetLevel = 12;
// Two neighbours in a row of level-12 tiles, and one with other packages
// only.
inline const uint32_t kWestNode = zcore::qnr_make(2180, 1300, kStreetLevel);
inline const uint32_t kEastNode = zcore::qnr_make(2181, 1300, kStreetLevel);
inline const uint32_t kBareNode = zcore::qnr_make(2181, 1301, kStreetLevel);

inline Bytes street_header(uint8_t record_layout = 5) {
  HeaderWriter header;
  header.format_version(50000);
  header.u8(8, record_layout);
  header.encoding_name("UTF-8");
  header.package_table({{21, 14, 0, 0}, {31, kStreetLevel, 0, 0}, {53, 14, 0, 0}, {75, kStreetLevel, 0, 0}});
  return header.body();
}

// Entries at offsets that differ per node and name.
inline zgeo_fixtures::StreetNamePackageSpec street_names(const std::vector<const char*>& names, int64_t base) {
  zgeo_fixtures::StreetNamePackageSpec spec;
  int64_t i = 0;
  for (const char* n : names) {
    spec.entries.push_back({n, base + i, -(base + 2 * i)});
    ++i;
  }
  return spec;
}

}  // namespace zgeo_test
