#pragma once
// A small road network over a 3 x 3 block of level-14 QNodes, written by
// the fixture writers into a dataset and opened by a manager.
#include <memory>

#include "mapdata/ManagerFixture.h"
#include "common/geometry/Qnr.h"
#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/store/GMapDataManager.h"

namespace zgeo_test {

class RoadNetworkTest : public ManagerTest {
 protected:
  static constexpr uint32_t kTile = 1u << 18;
  static constexpr uint32_t kCol = 8000, kRow = 6000;  // the centre tile
  static uint32_t tile(int dx, int dy) { return zcore::qnr_make(kCol + dx, kRow + dy, 14); }
  // A point of the centre block, in units from the centre tile's corner.
  static zcore::PackedGeoCoordinate at(int32_t x, int32_t y) {
    return {(kCol << 18) + static_cast<uint32_t>(x), (kRow << 18) + static_cast<uint32_t>(y)};
  }
  static zcore::ElementId id(uint32_t package, uint32_t index, uint32_t qnr) {
    return {zcore::make_index_word(package, index), qnr};
  }

  // Roads: R0 and R1 meet R3 (a ferry) at P1; R1 ends on the centre tile's
  // east border, where R2 of the east tile starts; R2 (55/0) meets nothing.
  void SetUp() override {
    ManagerTest::SetUp();
    const uint32_t c = tile(0, 0), e = tile(1, 0);
    p1 = at(100000, 100000);
    border = at(kTile, 120000);
    net.add({id(53, 0, c), {at(20000, 100000), p1}, 3, 0, 2, 100, 80, "Main St", "A1\tE45"});
    net.add({id(54, 0, c), {p1, at(200000, 110000), border}, 1, 0, 0, 50, 45, "Main St", ""});
    net.add({id(55, 0, c), {at(30000, 200000), at(60000, 230000)}, 3, 0, 0, 30, 0, "   ", ""});
    net.add({id(62, 0, c), {p1, at(100000, 20000)}, 3, 0, 0, 0, 10, "Ferry", ""});
    net.add({id(57, 0, e), {border, at(kTile + 90000, 120000)}, 2, 0, 0, 0, 0, "East Rd", "B7"});
  }
  void TearDown() override {
    manager.reset();
    ManagerTest::TearDown();
  }
  // Writes the network (plus what extra adds) and opens a manager on it.
  zcore::Status open(zgeo_fixtures::QNodeTree& tree) {
    net.write_attributes(tree);
    manager = std::make_unique<zcore::GMapDataManager>();
    return init(*manager, zgeo_fixtures::RoadNetworkWriter::header_body(), tree);
  }
  zcore::Status open() {
    zgeo_fixtures::QNodeTree tree;
    return open(tree);
  }

  zgeo_fixtures::RoadNetworkWriter net;
  zcore::PackedGeoCoordinate p1, border;
  std::unique_ptr<zcore::GMapDataManager> manager;
};

}  // namespace zgeo_test
