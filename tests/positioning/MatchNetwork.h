#pragma once
// A small road network for the matching and engine tests, written by the
// road-network writer into one level-14 tile and opened by a manager:
//
//        B (North St, two-way, 3 points) 30 m north of A
//   (0,30) ----------------(200,30)---------------- (400,30)
//
//   (0,0) ------ A1 ------ M (200,0) ------ A2 ------ (400,0)   Main St, two-way
//                          |
//                          C (Cross St, two-way, south 200 m)
//                          |
//                      (200,-200)
//
//   (0,-500) ----- D (One Way, along its points only) ----- (300,-500)
//
// Positions are in metres east and north of the origin.
#include <cmath>
#include <memory>
#include <string>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "positioning/engine/PositionEngine.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"
#include "support/RouteLegBuilder.h"

namespace zgeo_test {

// A route client answering the nodes the test sets.
struct FixedRouteClient : zcore::GRouteClient {
  zcore::GRouteNode* current = nullptr;
  zcore::GRouteNode* last = nullptr;
  zcore::GRouteNode* get_current_maneuver() override { return current; }
  zcore::GRouteNode* get_last_route_node() override { return last; }
};

class MatchNetworkTest : public WrittenNetworkTest {
 protected:
  static constexpr uint32_t kCol = 8200, kRow = 6000;
  static constexpr double kEast = 1.5707963267948966;
  static constexpr double kWest = 4.71238898038469;
  static constexpr double kSouth = 3.141592653589793;

  static uint32_t tile() { return zcore::qnr_make(kCol, kRow, 14); }
  static zcore::PackedGeoCoordinate origin() { return {(kCol << 18) + (1u << 16), (kRow << 18) + (1u << 16)}; }
  // The point east and north metres from the origin.
  static zcore::PackedGeoCoordinate at(double east, double north) {
    const zcore::PackedGeoCoordinate o = origin();
    const uint64_t de = zcore::metres_to_delta(std::fabs(east), o);
    const uint64_t dn = zcore::metres_to_delta(std::fabs(north), o);
    const uint32_t dx = static_cast<uint32_t>(de), dy = static_cast<uint32_t>(dn >> 32);
    return {east < 0 ? o.x - dx : o.x + dx, north < 0 ? o.y - dy : o.y + dy};
  }
  static zcore::ElementId road_id(uint32_t index) { return {zcore::make_index_word(59, index), tile()}; }
  static zcore::ElementId a1() { return road_id(0); }
  static zcore::ElementId a2() { return road_id(1); }
  static zcore::ElementId b() { return road_id(2); }
  static zcore::ElementId c() { return road_id(3); }
  static zcore::ElementId d() { return road_id(4); }

  void SetUp() override {
    WrittenNetworkTest::SetUp();
    zgeo_fixtures::RoadNetworkWriter net;
    add(net, 0, {at(0, 0), at(200, 0)}, 3, 50, "Main St");
    add(net, 1, {at(200, 0), at(400, 0)}, 3, 50, "Main St");
    add(net, 2, {at(0, 30), at(200, 30), at(400, 30)}, 3, 0, "North St");
    add(net, 3, {at(200, 0), at(200, -200)}, 3, 30, "Cross St");
    add(net, 4, {at(0, -500), at(300, -500)}, 1, 30, "One Way");
    ASSERT_EQ(open(net), zcore::kOk);
    engine = std::make_unique<zpos::PositionEngine>(manager.get(), nullptr);
  }
  void TearDown() override {
    engine.reset();
    leg.reset();
    WrittenNetworkTest::TearDown();
  }

  // A valid fix of the engine's queue (accuracy 1.0 as the guidance object
  // gives).
  zpos::GPSPos fix(double east, double north, double speed = 10.0, double course = kEast,
                   double accuracy = 1.0) const {
    zpos::GPSPos f(&engine->fix_queue());
    f.set_position(at(east, north));
    f.speed = speed;
    f.course = course;
    f.accuracy = accuracy;
    return f;
  }
  // match_fix of a fix; the status.
  zcore::Status match(const zpos::GPSPos& f, uint32_t* changed_out = nullptr) {
    uint32_t changed = 7;
    const zcore::Status s = engine->match_fix(f, changed);
    if (changed_out) *changed_out = changed;
    return s;
  }
  bool matched_on(const zcore::ElementId& id, uint32_t direction) const {
    const zpos::MMCandidate* m = engine->current_match();
    return m && m->has_element() && m->element->id == id && m->direction() == direction;
  }
  uint32_t metres_from(const zcore::PackedGeoCoordinate& p) const {
    uint32_t x = 0, y = 0;
    if (!engine->get_matched_point(x, y)) return 0xFFFFFFFF;
    return zcore::distance_m(p, {x, y});
  }

  // The written record of an element.
  zcore::GRoadElement record(const zcore::ElementId& id) const {
    zcore::GVector<zcore::ElementId> ids;
    ids.push_back(id);
    zcore::GVector<zcore::GRoadElement> records;
    EXPECT_EQ(zcore::load_road_elements(manager.get(), ids, records, false), zcore::kOk);
    return records.size() == 1 ? records[0] : zcore::GRoadElement();
  }
  // A new leg over the network with a route through the elements (bit 28
  // for the reversed ones) and its travel geometry, or the geometry given.
  zcore::GRouteLeg& route(const std::vector<std::pair<zcore::ElementId, bool>>& nodes, uint16_t serial = 1,
                          const std::vector<zcore::PackedGeoCoordinate>* geometry = nullptr) {
    leg = std::make_unique<zcore::GRouteLeg>(manager.get());
    RouteLegBuilder builder(*leg);
    for (const auto& [id, reversed] : nodes) EXPECT_EQ(builder.add(id, reversed), zcore::kOk);
    if (geometry) {
      zcore::GVector<zcore::PackedGeoCoordinate> g;
      for (const auto& p : *geometry) g.push_back(p);
      builder.install(g, serial);
    } else {
      builder.install(serial);
    }
    return *leg;
  }

  std::unique_ptr<zpos::PositionEngine> engine;
  std::unique_ptr<zcore::GRouteLeg> leg;

 private:
  static void add(zgeo_fixtures::RoadNetworkWriter& net, uint32_t index,
                  std::vector<zcore::PackedGeoCoordinate> points, uint8_t direction, uint32_t average_kmh,
                  const std::string& name) {
    zgeo_fixtures::RoadSpec r;
    r.id = road_id(index);
    r.points = std::move(points);
    r.direction = direction;
    r.average_speed_kmh = average_kmh;
    r.name = name;
    net.add(r);
  }
};

}  // namespace zgeo_test
