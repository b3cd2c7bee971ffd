#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "common/time/Clock.h"
#include "positioning/MatchNetwork.h"
#include "positioning/simulator/GPSSimulator.h"

namespace zgeo_test {
namespace {

using zcore::PackedGeoCoordinate;

class GPSSimulatorRouteTest : public MatchNetworkTest {
 protected:
  // The manual clock goes in after the network's set-up, which resets the
  // process state.
  void SetUp() override {
    MatchNetworkTest::SetUp();
    scoped.emplace(clock);
  }
  void TearDown() override {
    scoped.reset();
    MatchNetworkTest::TearDown();
  }
  // Binds the simulator to a route over A1 with the geometry given.
  void bind(const std::vector<PackedGeoCoordinate>& geometry, uint16_t serial = 1) {
    route({{a1(), false}}, serial, &geometry);
    ASSERT_EQ(sim.set_route(leg.get()), zcore::kOk);
  }
  // Advances the clock, ticks and pops what was pushed.
  std::vector<zpos::GPSPos> tick_after(uint32_t ms, zcore::Status expected = zcore::kOk) {
    clock.advance_ms(ms);
    EXPECT_EQ(sim.tick(), expected);
    std::vector<zpos::GPSPos> out;
    zpos::GPSPos f;
    while (queue.pop(f) == zcore::kOk) {
      EXPECT_TRUE(f.is_valid());
      EXPECT_EQ(f.tick, static_cast<uint32_t>(clock.ticks_ms()));
      out.push_back(f);
    }
    return out;
  }
  static double metres(const PackedGeoCoordinate& a, const zpos::GPSPos& f) {
    return zcore::distance_m(a, f.position());
  }

  zcore::ManualClock clock{5000};
  std::optional<zcore::ScopedClock> scoped;
  zpos::GPS queue{10};
  zpos::GPSSimulator sim{&queue};
};

TEST_F(GPSSimulatorRouteTest, HundredMetresAtTheDefaultSpeed) {
  bind({at(0, 0), at(100, 0)});
  std::vector<zpos::GPSPos> f = tick_after(1000);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(metres(at(0, 0), f[0]), 13.89, 1.0);
  EXPECT_NEAR(f[0].course, kEast, 1e-9);
  EXPECT_EQ(f[0].speed, 13.89);
  EXPECT_EQ(f[0].accuracy, 0.0);
  // At 7.1 s still short of the end, at 7.2 s the end point, then unbound.
  f = tick_after(6100);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(metres(at(0, 0), f[0]), 98.6, 1.0);
  EXPECT_NE(sim.route_leg(), nullptr);
  f = tick_after(100);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].position(), at(100, 0));
  EXPECT_NEAR(f[0].course, kEast, 1e-9);
  EXPECT_EQ(sim.route_leg(), nullptr);
  EXPECT_TRUE(tick_after(1000, zpos::kPosNoRoute).empty());
}

TEST_F(GPSSimulatorRouteTest, OneTickPassesSeveralShortSegments) {
  // Three 20 m pieces east, north, east, then 180 m north; the drive counts
  // each piece in whole metres.
  const std::vector<PackedGeoCoordinate> shape = {at(0, 0), at(20, 0), at(20, 20), at(40, 20), at(40, 200)};
  bind(shape);
  uint32_t piece[4];
  for (uint32_t i = 0; i < 4; ++i) piece[i] = zcore::distance_m(shape[i], shape[i + 1]);
  // 55.6 m: into the third piece.
  std::vector<zpos::GPSPos> f = tick_after(4000);
  ASSERT_EQ(f.size(), 1u);
  const double third = 4 * 13.89 - piece[0] - piece[1];
  EXPECT_NEAR(metres(at(20 + 20 * third / piece[2], 20), f[0]), 0.0, 1.0);
  EXPECT_NEAR(f[0].course, kEast, 1e-9);
  // 13.9 m more carries the leftover into the last piece.
  f = tick_after(1000);
  ASSERT_EQ(f.size(), 1u);
  const double fourth = third + 13.89 - piece[2];
  EXPECT_NEAR(metres(at(40, 20 + 180 * fourth / piece[3]), f[0]), 0.0, 1.0);
  EXPECT_NEAR(f[0].course, 0.0, 1e-9);
}

TEST_F(GPSSimulatorRouteTest, SameMillisecondPushesTheSamePointTwice) {
  bind({at(0, 0), at(100, 0)});
  clock.advance_ms(1500);
  ASSERT_EQ(sim.tick(), zcore::kOk);
  const std::vector<zpos::GPSPos> f = tick_after(0);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].position(), f[1].position());
  EXPECT_NEAR(metres(at(0, 0), f[0]), 20.8, 1.0);
}

TEST_F(GPSSimulatorRouteTest, SpeedRefusedOrSetForTheNextTick) {
  bind({at(0, 0), at(200, 0)});
  EXPECT_EQ(sim.set_speed(0.0), zpos::kPosInvalidArgument);
  EXPECT_EQ(sim.set_speed(-5.0), zpos::kPosInvalidArgument);
  std::vector<zpos::GPSPos> f = tick_after(1000);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(metres(at(0, 0), f[0]), 13.89, 1.0);
  ASSERT_EQ(sim.set_speed(30.0), zcore::kOk);
  f = tick_after(1000);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(metres(at(0, 0), f[0]), 43.89, 1.0);
  EXPECT_EQ(f[0].speed, 30.0);
}

TEST_F(GPSSimulatorRouteTest, NewSerialRestartsAtTheNewFirstPoint) {
  bind({at(0, 0), at(200, 0)}, 7);
  ASSERT_EQ(tick_after(3000).size(), 1u);
  // The leg's route is replaced: new geometry, new serial.
  RouteLegBuilder builder(*leg);
  ASSERT_EQ(builder.add(c()), zcore::kOk);
  builder.install(8);
  clock.advance_ms(2000);
  ASSERT_EQ(sim.tick(), zcore::kOk);
  zpos::GPSPos f;
  ASSERT_EQ(queue.pop(f), zcore::kOk);
  EXPECT_EQ(f.position(), at(200, 0));
  EXPECT_NEAR(f.course, kSouth, 1e-9);
  // The drive goes on from there.
  std::vector<zpos::GPSPos> next = tick_after(1000);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(metres(at(200, -13.89), next[0]), 0.0, 1.0);
}

TEST_F(GPSSimulatorRouteTest, NoRouteOrShortGeometryPushesNothing) {
  struct Row {
    bool with_nodes;
    std::vector<PackedGeoCoordinate> geometry;
  };
  const Row rows[] = {{false, {at(0, 0), at(100, 0)}}, {true, {at(0, 0)}}, {true, {}}};
  for (const Row& row : rows) {
    leg = std::make_unique<zcore::GRouteLeg>(manager.get());
    zcore::GVector<PackedGeoCoordinate> g;
    for (const auto& p : row.geometry) g.push_back(p);
    RouteLegBuilder builder(*leg);
    if (row.with_nodes) {
      ASSERT_EQ(builder.add(a1()), zcore::kOk);
    }
    builder.install(g, 3);
    ASSERT_EQ(sim.set_route(leg.get()), zcore::kOk);
    EXPECT_TRUE(tick_after(1000).empty()) << row.geometry.size();
    EXPECT_EQ(sim.route_leg(), leg.get());
  }
  // The step clock stayed at binding: a usable route now drives the whole
  // time since then.
  RouteLegBuilder builder(*leg);
  ASSERT_EQ(builder.add(a1()), zcore::kOk);
  builder.install(3);
  std::vector<zpos::GPSPos> f = tick_after(1000);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_NEAR(metres(at(0, 0), f[0]), 2 * 13.89, 1.0);
}

}  // namespace
}  // namespace zgeo_test
