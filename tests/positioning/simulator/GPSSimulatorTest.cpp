/*
 * Checks a simulator with no route bound: a refused speed leaves the stored one in place, and
 * ticking returns status 5 and pushes nothing into the queue.
 */
#include <gtest/gtest.h>

#include <limits>

#include "positioning/simulator/GPSSimulator.h"

namespace {

TEST(GPSSimulatorTest, SpeedIsKeptUnlessPositive) {
  zpos::GPS queue(3);
  zpos::GPSSimulator sim(&queue);
  EXPECT_EQ(sim.speed(), 13.89);
  EXPECT_EQ(sim.fix().owner, &queue);
  struct Row {
    double value;
    zcore::Status status;
    double speed;
  };
  // The rows share one simulator, so their order matters: the last row expects 30.0 because the
  // row before it stored that. NaN is refused like the non-positive values.
  const Row rows[] = {{0.0, 2, 13.89},
                      {-5.0, 2, 13.89},
                      {std::numeric_limits<double>::quiet_NaN(), 2, 13.89},
                      {30.0, 0, 30.0},
                      {-1.0, 2, 30.0}};
  for (const Row& row : rows) {
    EXPECT_EQ(sim.set_speed(row.value), row.status) << row.value;
    EXPECT_EQ(sim.speed(), row.speed) << row.value;
  }
  EXPECT_EQ(sim.reset(), 0u);
  EXPECT_EQ(sim.speed(), 30.0);
}

TEST(GPSSimulatorTest, UnboundSimulatorPushesNothing) {
  zpos::GPS queue(3);
  zpos::GPSSimulator sim(&queue);
  EXPECT_EQ(sim.set_route(nullptr), 2u);
  EXPECT_EQ(sim.tick(), 5u);
  EXPECT_EQ(sim.reset(), 0u);
  EXPECT_EQ(sim.tick(), 5u);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(sim.route_leg(), nullptr);
}

}  // namespace
