// Vertex weights, h and the estimates of a routing quad.
#include <gtest/gtest.h>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "routing/costs/Heuristic.h"

namespace {

using zcore::PackedGeoCoordinate;
using zcore::VertexWeightInput;

// In time mode a weight is the speed factor times the table weight, shifted down by 8: 2327 * 33
// >> 8 = 299. At level 14 the surplus of the far weight over the near one is added, scaled twice
// by D / 65536. With D = 32768 the surplus of 299 shrinks to 149 and then 74, so the weight is
// 373.
TEST(HeuristicTest, VertexWeights) {
  struct Row {
    const char* what;
    VertexWeightInput in;
    uint16_t weight;
  } rows[] = {
      {"pedestrian, level 14", {false, true, 0, 14, 59, 100, 100}, 10},
      {"pedestrian, level 13, far", {false, true, 0, 13, 53, 90000, 90000}, 10},
      {"pedestrian, level 12", {false, true, 3, 12, 62, 0, 0}, 10},
      {"distance, level 14", {false, false, 0, 14, 53, 0, 0}, 25},
      {"distance, level 13", {false, false, 0, 13, 53, 0, 0}, 24},
      {"distance, level 12", {false, false, 0, 12, 53, 0, 0}, 24},
      {"distance, level 11", {false, false, 0, 11, 53, 0, 0}, 0},
      {"time, level 14, at the end: near weight", {true, false, 0, 14, 53, 0, 70000}, 299},
      {"time, level 14, far: near plus far", {true, false, 0, 14, 53, 65535, 70000}, 299 + 297},
      {"time, level 14, D held to 65535", {true, false, 0, 14, 53, 900000, 700000}, 596},
      {"time, level 14, D = 32768", {true, false, 0, 14, 53, 32768, 40000}, 299 + ((299 * 32768 >> 16) * 32768 >> 16)},
      {"time, level 12: near = far", {true, false, 0, 12, 53, 65535, 65535}, 199},
      {"time, level 13, ferry", {true, false, 0, 13, 62, 0, 0}, 299},
      {"time, level 12, ferry", {true, false, 0, 12, 62, 65535, 65535}, 299},
      {"time, level 14, ferry: the formula", {true, false, 0, 14, 62, 0, 70000}, 299},
      {"time, level 11", {true, false, 0, 11, 53, 0, 0}, 0},
      {"time, profile 3, level 14", {true, false, 3, 14, 53, 0, 0}, (2048 * 33) >> 8},
  };
  // Both scalings round down, so even the largest D of 65535 turns the surplus of 299 into 298 and
  // then 297, not the full 299.
  for (const Row& r : rows) EXPECT_EQ(zcore::vertex_weight(r.in), r.weight) << r.what;
}

// h is weight times estimate divided by 10, rounded down: 25 * 1000 / 10 = 2500. The first
// product, 4,768,000,000, already exceeds 32 bits before the division. A result too large for 32
// bits is held at the maximum, because a wrapped h would make a distant vertex look near.
TEST(HeuristicTest, HOfLongEstimatesUsesA64BitProduct) {
  EXPECT_EQ(zcore::heuristic_h(596, 8'000'000), 476'800'000u);  // 8,000 km; 32 bits would give 47,683,270
  EXPECT_EQ(zcore::heuristic_h(25, 1000), 2500u);
  EXPECT_EQ(zcore::heuristic_h(10, 9), 9u);
  EXPECT_EQ(zcore::heuristic_h(0xFFFF, 0xFFFFFFFFu), 0xFFFFFFFFu);
}

// The estimate is the distance from the point to the nearest point of the quad's box, and 0 for a
// point in it. A level-14 quad is 1 << 18 units wide, so its centre lies 1 << 17 from each border.
TEST(HeuristicTest, QuadBoxEstimate) {
  const uint32_t q = zcore::qnr_make(8500, 6000, 14);
  const PackedGeoCoordinate c = zcore::quad_centre(q);
  const uint32_t half = 1u << 17;
  EXPECT_EQ(c.x, (8500u << 18) + half);
  EXPECT_EQ(c.y, (6000u << 18) + half);
  EXPECT_EQ(zcore::quad_box_estimate(q, c), 0u);
  EXPECT_EQ(zcore::quad_box_estimate(q, {c.x + half, c.y - half}), 0u);  // the boundary belongs to the box
  // East of the box but within its height, so the nearest point is on the east border at the same
  // y.
  const PackedGeoCoordinate east{c.x + 5 * half, c.y + 1000};
  EXPECT_EQ(zcore::quad_box_estimate(q, east), zcore::distance_m(east, {c.x + half, c.y + 1000}));
  EXPECT_GT(zcore::quad_box_estimate(q, east), 0u);
  // Outside on both axes, so the nearest point is the south-west corner.
  const PackedGeoCoordinate south_west{c.x - 3 * half, c.y - 4 * half};
  EXPECT_EQ(zcore::quad_box_estimate(q, south_west), zcore::distance_m(south_west, {c.x - half, c.y - half}));
  // a level-12 quad is four times as wide: the east point lies inside it
  const uint32_t q12 = zcore::qnr_to_level(q, 12);
  // Here the half width is 4 * half. A point exactly that far east is still on the border and
  // gives 0; one 1 << 14 units further gives a positive distance.
  const PackedGeoCoordinate c12 = zcore::quad_centre(q12);
  EXPECT_EQ(zcore::quad_box_estimate(q12, {c12.x + 4 * half, c12.y}), 0u);
  EXPECT_GT(zcore::quad_box_estimate(q12, {c12.x + 4 * half + (1u << 14), c12.y}), 0u);
}

// The segment nearest to the quad's centre is chosen first. The estimate then goes straight from
// the centre to that segment's end and follows the remaining segments to the target.
TEST(HeuristicTest, ViaEstimateRunsAlongThePolyline) {
  const uint32_t q = zcore::qnr_make(8500, 6000, 14);
  const PackedGeoCoordinate c = zcore::quad_centre(q);
  const uint32_t step = 1u << 20;
  // start west of the quad, a via north-east of it, the target far east
  zcore::GVector<PackedGeoCoordinate> line;
  const PackedGeoCoordinate start{c.x - step, c.y}, via{c.x + step, c.y + step}, target{c.x + 4 * step, c.y};
  // The asserts stop the test if a point could not be added, since both estimates depend on the
  // line having its three points.
  ASSERT_NE(line.push_back(start), 0xFFFFFFFFu);
  ASSERT_NE(line.push_back(via), 0xFFFFFFFFu);
  ASSERT_NE(line.push_back(target), 0xFFFFFFFFu);
  EXPECT_EQ(zcore::via_estimate(q, line), zcore::distance_m(c, via) + zcore::distance_m(via, target));
  // a quad beyond the via, nearest to the last segment: straight to the target
  const uint32_t q_east = zcore::qnr_make(8500 + 10, 6000, 14);
  // Ten quads east is 2.5 steps, between the via at 1 step and the target at 4, so the via counts
  // as passed and its detour is not charged again.
  const PackedGeoCoordinate ce = zcore::quad_centre(q_east);
  EXPECT_EQ(zcore::via_estimate(q_east, line), zcore::distance_m(ce, target));
}

}  // namespace
