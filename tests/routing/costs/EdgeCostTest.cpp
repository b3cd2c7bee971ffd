// Speed factors, the edge cost in distance and time mode and the factor
// order (living streets, speed patterns, average speeds, the table).
#include <gtest/gtest.h>

#include "mapdata/roads/GSegmentAttr.h"
#include "routing/costs/CostTables.h"
#include "routing/costs/EdgeCost.h"

namespace {

using zcore::EdgeCostInput;
using zcore::VertexSpeedFactors;

// A factor is 256000 divided by the speed in km/h, rounded down, so a larger factor means a slower
// road: 256000 / 110 = 2327. At 3 km/h the quotient 85333 no longer fits 16 bits and is held at
// 65535; speed 0 gives 0 instead of a division by zero.
TEST(CostTablesTest, SpeedFactors) {
  EXPECT_EQ(zcore::speed_factor_of(110), 2327);
  EXPECT_EQ(zcore::speed_factor_of(20), 12800);
  EXPECT_EQ(zcore::speed_factor_of(5), 51200);
  EXPECT_EQ(zcore::speed_factor_of(4), 64000);
  EXPECT_EQ(zcore::speed_factor_of(3), 65535);  // held, not wrapped to a faster factor
  EXPECT_EQ(zcore::speed_factor_of(0), 0);
  const zcore::CostTables& t = zcore::cost_tables();
  // Profile 0 by road class. The factors correspond to 110, 75, 65, 55, 45, 35, 35 and 25 km/h, so
  // classes 5 and 6 share one speed.
  const uint16_t row0[8] = {2327, 3413, 3938, 4654, 5688, 7314, 7314, 10240};
  for (uint32_t c = 0; c < 8; ++c) EXPECT_EQ(t.speed_factor[0][c], row0[c]) << c;
  EXPECT_EQ(t.speed_factor[3][0], 2048);  // 125 km/h
  EXPECT_EQ(t.speed_factor[7][0], 2133);  // 120 km/h
  EXPECT_EQ(t.speed_factor[1][7], 12800);
}

// In these profiles the far weight at level 14 is twice that at level 13, and at level 12 it has
// come down to the near weight.
TEST(CostTablesTest, HeuristicWeightsPerLevel) {
  struct Row {
    uint16_t profile;
    uint16_t near[3], far[3];  // levels 14, 13, 12
  } rows[] = {
      {0, {33, 22, 22}, {66, 33, 22}}, {2, {48, 32, 32}, {96, 48, 32}}, {3, {33, 22, 22}, {88, 44, 22}},
      {4, {30, 20, 20}, {80, 40, 20}}, {5, {36, 24, 24}, {62, 31, 24}}, {7, {30, 24, 24}, {62, 31, 24}},
  };
  const zcore::CostTables& t = zcore::cost_tables();
  for (const Row& r : rows)
    for (uint32_t l = 0; l < 3; ++l) {
      // Index 0 is level 14 and the index grows as the level falls, hence 14 - l in the message.
      EXPECT_EQ(t.near_weight[r.profile][l], r.near[l]) << r.profile << " level " << 14 - l;
      EXPECT_EQ(t.far_weight[r.profile][l], r.far[l]) << r.profile << " level " << 14 - l;
    }
}

// A time cost is factor times twice the length, shifted down by 8 bits: 2327 * 200 >> 8 = 1817 for
// 100 m at 110 km/h. The rows set several speed sources at once to show which one wins.
TEST(EdgeCostTest, CostsByMode) {
  constexpr uint16_t kLiving = zcore::kAttrFlagLivingStreet;
  struct Row {
    const char* what;
    // Against the usual 0x0340, bit 0x80 admits speed patterns, 0x0400 is the economic choice, and
    // 0x0240 lacks the 0x0100 that admits average speeds.
    uint16_t options;
    bool time_mode;
    uint16_t profile;
    // In order: length in metres, road class, attribute flags, and the package of the element
    // entered.
    EdgeCostInput edge;
    // The pattern's factor comes first, then the average's; 0 means there is none, and the next
    // source is tried. 2560 stands for 100 km/h and 5120 for 50.
    VertexSpeedFactors speeds;
    uint32_t cost;
  } rows[] = {
      {"class 0, 100 m, profile 0", 0x0340, true, 0, {100, 0, 0, 53}, {}, 1817},
      {"class 7, 100 m, profile 1", 0x0340, true, 1, {100, 7, 0, 60}, {}, (12800u * 200) >> 8},
      {"distance mode: twice the length", 0x0341, false, 0, {100, 0, 0, 53}, {2327, 2560}, 200},
      {"average speed 100 km/h", 0x0340, true, 0, {100, 0, 0, 53}, {0, 2560}, 2000},
      {"economic, average, class 0: 1.25 times", 0x0740, true, 0, {100, 0, 0, 53}, {0, 2560}, 2500},
      {"economic, average, class 1: / 0.9", 0x0740, true, 0, {100, 1, 0, 54}, {0, 2560}, 568888u >> 8},
      {"economic, average, class 2 unchanged", 0x0740, true, 0, {100, 2, 0, 55}, {0, 2560}, 2000},
      {"economic without an average speed: the table", 0x0740, true, 0, {100, 0, 0, 53}, {}, 1817},
      {"average speeds off: the table", 0x0240, true, 0, {100, 0, 0, 53}, {0, 2560}, 1817},
      {"living street onto 57: 5 km/h", 0x0340, true, 0, {100, 5, kLiving, 57}, {0, 2560}, 40000},
      {"living street onto 61: 5 km/h before a pattern", 0x03C0, true, 0, {100, 5, kLiving, 61}, {5120, 0}, 40000},
      {"living street, economic: normal speed", 0x0740, true, 0, {100, 5, kLiving, 58}, {}, (7314u * 200) >> 8},
      {"living street flag onto 56: normal speed", 0x0340, true, 0, {100, 3, kLiving, 56}, {}, (4654u * 200) >> 8},
      {"pattern before average", 0x03C0, true, 0, {100, 2, 0, 55}, {5120, 2560}, 4000},
      {"pattern needs its option", 0x0340, true, 0, {100, 2, 0, 55}, {5120, 2560}, 2000},
      {"pattern of 0: average", 0x03C0, true, 0, {100, 2, 0, 55}, {0, 2560}, 2000},
      {"economic on a pattern: no division", 0x07C0, true, 0, {100, 0, 0, 53}, {2560, 0}, 2000},
      // 65535 x 120000 wraps 32 bits; the cost is that of the true product
      {"60 km at walking pace", 0x03C0, true, 0, {60000, 7, 0, 60}, {65535, 0}, 30719531},
  };
  // The last row needs a 64-bit product: 65535 * 120000 = 7,864,200,000, and shifted by 8 that is
  // 30,719,531. Wrapped to 32 bits it would come out as 13,942,315, less than half the true cost.
  for (const Row& r : rows) EXPECT_EQ(zcore::edge_cost(r.options, r.time_mode, r.profile, r.edge, r.speeds), r.cost) << r.what;
}

}  // namespace
