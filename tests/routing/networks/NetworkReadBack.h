#pragma once
// Road networks written by the road-network writer into a dataset and
// opened by a map-data manager, for the routing tests.
#include <memory>

#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/store/GMapDataManager.h"

namespace zgeo_test {

class WrittenNetworkTest : public ManagerTest {
 protected:
  void TearDown() override {
    manager.reset();
    ManagerTest::TearDown();
  }
  // Writes the whole network and opens a manager on it.
  zcore::Status open(const zgeo_fixtures::RoadNetworkWriter& net) {
    zgeo_fixtures::QNodeTree tree;
    net.write(tree);
    manager = std::make_unique<zcore::GMapDataManager>();
    return init(*manager, net.header(), tree);
  }
  std::unique_ptr<zcore::GMapDataManager> manager;
};

}  // namespace zgeo_test
