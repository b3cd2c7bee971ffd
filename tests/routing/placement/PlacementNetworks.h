#pragma once
// Small road networks for the placement and vertex tests: junctions on a
// grid inside one level-14 tile, roads between them numbered per class in
// the order they are added.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "common/geometry/Qnr.h"
#include "fixtures/RoadNetworkWriter.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/router/GRouter.h"

namespace zgeo_test {

// A version-2 network writer over the roads in id order, with the paths.
inline zgeo_fixtures::RoadNetworkWriter sorted_network_writer(
    std::vector<zgeo_fixtures::RoadSpec> roads, const std::vector<zgeo_fixtures::ThroughPathSpec>& paths = {}) {
  std::sort(roads.begin(), roads.end(), [](const auto& x, const auto& y) {
    return x.id.qnr != y.id.qnr ? x.id.qnr < y.id.qnr : x.id.index_word < y.id.index_word;
  });
  zgeo_fixtures::RoadNetworkWriter w;
  w.set_version(2);
  for (const auto& r : roads) w.add(r);
  for (const auto& p : paths) w.add_path(p);
  return w;
}

class PlacementNetwork {
 public:
  static constexpr uint32_t kCol = 8500, kRow = 6000;
  static uint32_t tile(uint32_t dx = 0) { return zcore::qnr_make(kCol + dx, kRow, 14); }
  // Junction (i, j) of the grid: 2^14 map units apart (about 120 m by
  // 150 m here), starting a quarter tile in; `fine` steps are 2^11.
  static zcore::PackedGeoCoordinate node(double i, double j, uint32_t dx = 0) {
    return {((kCol + dx) << 18) + (1u << 16) + static_cast<uint32_t>(static_cast<int64_t>(i * (1 << 14))),
            (kRow << 18) + (1u << 16) + static_cast<uint32_t>(static_cast<int64_t>(j * (1 << 14)))};
  }
  // A road from a to b; returns its id.
  zcore::ElementId road(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b, uint32_t road_class,
                        uint8_t direction = 3, uint16_t access = 0, uint32_t coarsest = 14) {
    return road(std::vector<zcore::PackedGeoCoordinate>{a, b}, road_class, direction, access, coarsest);
  }
  // A road over several points, with its stored length in metres (-1: the
  // geometry's).
  zcore::ElementId road(const std::vector<zcore::PackedGeoCoordinate>& points, uint32_t road_class,
                        uint8_t direction = 3, uint16_t access = 0, uint32_t coarsest = 14, int32_t length = -1) {
    const uint32_t qnr = zgeo_fixtures::RoadNetworkWriter::tile_of(points.front());
    const uint32_t package = 53 + road_class;
    zgeo_fixtures::RoadSpec r;
    r.id = {zcore::make_index_word(package, m_next[{qnr, package}]++), qnr};
    r.points = points;
    r.direction = direction;
    r.access = access;
    r.coarsest_level = coarsest;
    r.length = length;
    m_roads.push_back(r);
    return r.id;
  }
  zgeo_fixtures::RoadNetworkWriter writer() const { return sorted_network_writer(m_roads); }
  // A point a few metres beside the road's point at fraction f.
  static zcore::PackedGeoCoordinate beside(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b, double f) {
    return {a.x + static_cast<uint32_t>(f * (static_cast<double>(b.x) - a.x)) + 96,
            a.y + static_cast<uint32_t>(f * (static_cast<double>(b.y) - a.y)) + 96};
  }

 private:
  std::vector<zgeo_fixtures::RoadSpec> m_roads;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_next;
};

// A written network opened by a manager, with a router over it.
class RouterNetworkTest : public WrittenNetworkTest {
 protected:
  void open_router() {
    ASSERT_EQ(open(net.writer()), zcore::kOk);
    router = std::make_unique<zcore::GRouter>(manager.get());
  }
  void TearDown() override {
    router.reset();
    WrittenNetworkTest::TearDown();
  }
  PlacementNetwork net;
  std::unique_ptr<zcore::GRouter> router;
};

}  // namespace zgeo_test
