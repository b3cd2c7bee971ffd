// The limit of settled vertices on a generated grid larger than it: the
// step that reaches the limit stops there, the next reports 0x040 and
// returns 0, and the budget does not move where the search stops.
#include <gtest/gtest.h>

#include "routing/costs/RouterOptions.h"
#include "routing/networks/NetworkReadBack.h"
#include "routing/reference/WrittenGrid.h"
#include "routing/search/RouteRun.h"

namespace {

using zcore::ElementId;
using zcore::GRouter;
namespace st = zcore::route_status;
namespace opt = zcore::router_option;

class SearchLimitTest : public zgeo_test::WrittenNetworkTest {};

TEST_F(SearchLimitTest, TheStepReachingTheLimitStopsAndTheNextReportsIt) {
  // 390 x 390 junctions 76 m apart: some 303,000 elements, a walk of 42 km
  // corner to corner, so a walk across settles far more than the limit.
  // Minor streets but for one highway row and column (the coarser networks
  // hold few elements per quad).
  zgeo_fixtures::GridNetworkSpec spec;
  spec.size = 390;
  spec.spacing = 1u << 13;
  spec.arterial_every = spec.highway_every = 1000;
  const zgeo_fixtures::RoadNetworkWriter writer = zgeo_fixtures::RoadNetworkWriter::generate(spec);
  ASSERT_GE(writer.roads().size(), 300000u);
  ASSERT_EQ(open(writer), zcore::kOk);
  // two minor streets at opposite corners
  ElementId s{}, t{};
  for (const zgeo_fixtures::RoadSpec& r : writer.roads()) {
    if (r.id.package() != 59 || r.direction != 3) continue;
    if (s.qnr == 0) s = r.id;
    t = r.id;
  }
  const zcore::PackedGeoCoordinate a = zgeo_test::middle(*manager, s), b = zgeo_test::middle(*manager, t);
  struct Case {
    uint32_t budget;
    uint32_t steps;  // until the limit
  } cases[] = {{GRouter::kUnbounded, 1}, {1000, GRouter::kSettleLimit / 1000}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.budget);
    GRouter router(manager.get());
    ASSERT_EQ(router.start(a, b, opt::kPedestrian, false, &s, &t, 0, nullptr, nullptr, nullptr, nullptr), zcore::kOk);
    uint32_t steps = 0;
    while (router.settled_count() < GRouter::kSettleLimit) {
      ASSERT_EQ(router.step(k.budget), 1u) << "work is left";
      ASSERT_EQ(router.result_flags(), st::kStarted);
      ++steps;
    }
    EXPECT_EQ(router.settled_count(), GRouter::kSettleLimit) << "the step stops at the limit";
    EXPECT_EQ(steps, k.steps);
    EXPECT_EQ(router.step(k.budget), 0u);
    EXPECT_EQ(router.result_flags(), st::kStarted | st::kSearchLimit);
    EXPECT_EQ(router.settled_count(), GRouter::kSettleLimit) << "the step reporting it expands nothing";
    EXPECT_EQ(router.step(k.budget), 0u);
    zcore::GVector<ElementId> elements;
    EXPECT_EQ(router.extract_path(elements, nullptr, nullptr, nullptr), 0u);
  }
}

}  // namespace
