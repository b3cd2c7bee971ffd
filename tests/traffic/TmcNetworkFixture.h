#pragma once
// The road network of the map-data tests with TMC location tables: the
// sample table (package 32, level 14) in the centre tile, the sample index
// (package 76) in its level-10 ancestor, and the header's TMC direction
// option (byte 21). A test may replace either package's bytes.
#include <optional>

#include "common/geometry/Qnr.h"
#include "fixtures/TmcSamplePackages.h"
#include "mapdata/RoadNetworkFixture.h"
#include "mapdata/areas/GGeoArea_bbox.h"

namespace zgeo_test {

class TmcNetworkTest : public RoadNetworkTest {
 protected:
  static constexpr uint32_t kTableLevel = 14;
  static constexpr uint32_t kIndexLevel = 10;

  static_assert(zgeo_fixtures::TmcSample::kCol == kCol && zgeo_fixtures::TmcSample::kRow == kRow);

  zcore::Status open_tmc(uint8_t direction_option = 1) {
    zgeo_fixtures::QNodeTree tree;
    net.write_segments(tree);
    net.write_street_info(tree);
    net.write_attributes(tree);
    const zgeo_fixtures::Bytes table =
        table_bytes ? *table_bytes : zgeo_fixtures::tmc_table_package(zgeo_fixtures::TmcSample::table(direction_option >= 1));
    const zgeo_fixtures::Bytes index = index_bytes ? *index_bytes : zgeo_fixtures::tmc_index_package(zgeo_fixtures::TmcSample::index());
    if (!table.empty()) tree.node(tile(0, 0)).add(32, table);
    if (!index.empty()) tree.node(zcore::qnr_to_level(tile(0, 0), kIndexLevel)).add(76, index);
    auto packages = zgeo_fixtures::RoadNetworkWriter::package_table();
    packages.push_back({32, kTableLevel, 0, 0xFF});
    packages.push_back({76, kIndexLevel, 0, 0xFF});
    zgeo_fixtures::HeaderWriter header;
    header.format_version(zgeo_fixtures::RoadNetworkWriter::kFormatVersion).package_table(packages);
    header.u8(16, static_cast<uint8_t>(zgeo_fixtures::RoadNetworkWriter::kAttrVersion));
    header.tmc_direction_option(direction_option);
    manager = std::make_unique<zcore::GMapDataManager>();
    return init(*manager, header.body(), tree);
  }

  // The 3 x 3 block of tiles around the centre tile.
  static zcore::GGeoArea_bbox block_area() {
    return zcore::GGeoArea_bbox((kCol - 1) << 18, (kRow - 1) << 18, (kCol + 2) << 18, (kRow + 2) << 18);
  }

  std::optional<zgeo_fixtures::Bytes> table_bytes;
  std::optional<zgeo_fixtures::Bytes> index_bytes;
};

}  // namespace zgeo_test
