// A reroute on a generated grid joins the previous route where its search
// meets it on the coarser networks: the status says so (0x004), the route
// runs from the new start to the join element, and from there on it is the
// rest of the previous route, unchanged.
#include <gtest/gtest.h>

#include "routing/networks/NetworkReadBack.h"
#include "routing/reference/WrittenGrid.h"
#include "routing/search/RouteRun.h"

namespace {

using zcore::ElementId;
namespace st = zcore::route_status;

class RerouteJoinTest : public zgeo_test::WrittenNetworkTest {};

TEST_F(RerouteJoinTest, TheRestOfThePreviousRouteFollowsTheJoinUnchanged) {
  zgeo_fixtures::GridNetworkSpec spec;
  spec.size = 25;
  spec.one_way_percent = spec.closed_percent = spec.access_percent = spec.path_percent = 0;
  const zgeo_fixtures::RoadNetworkWriter writer = zgeo_fixtures::RoadNetworkWriter::generate(spec);
  ASSERT_EQ(open(writer), zcore::kOk);
  std::vector<ElementId> streets;
  for (const zgeo_fixtures::RoadSpec& r : writer.roads())
    if (r.id.package() == 59) streets.push_back(r.id);
  const ElementId s = streets.front(), t = streets.back();
  const zcore::PackedGeoCoordinate a = zgeo_test::middle(*manager, s), b = zgeo_test::middle(*manager, t);
  zcore::GRouter router(manager.get());
  ASSERT_EQ(router.start(a, b, 0, false, &s, &t, 0, nullptr, nullptr, nullptr, nullptr), zcore::kOk);
  const zgeo_test::RouteRun first = zgeo_test::run_route(router, 1000);
  ASSERT_EQ(first.flags & (st::kFound | st::kJoined), st::kFound);
  const auto previous = router.previous_route();
  ASSERT_EQ(previous.size(), first.path.size());
  // A few metres on along the start element: the vehicle has moved.
  const zcore::PackedGeoCoordinate moved{a.x + 64, a.y};
  ASSERT_EQ(router.start(moved, b, 0, true, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr), zcore::kOk);
  ASSERT_TRUE(router.rerouting());
  zcore::GVector<ElementId> elements;
  zcore::GVector<uint8_t> directions, speeds;
  zcore::GVector<uint16_t> lengths;
  while (router.step(1000)) {
  }
  ASSERT_EQ(router.result_flags() & (st::kFound | st::kJoined), st::kFound | st::kJoined);
  const uint32_t n = router.extract_path(elements, &directions, &lengths, &speeds);
  ASSERT_GT(n, 0u);
  // the join element and what follows it on the previous route
  const ElementId join = router.join_element();
  uint32_t at = previous.size();
  while (at > 0 && !zcore::same_segment(previous[at - 1].element, join)) --at;
  ASSERT_GT(at, 0u) << "the join element lies on the previous route";
  const uint32_t rest = previous.size() - at;
  ASSERT_GE(rest, 2u) << "the join lies before the route's end";
  ASSERT_GE(n, rest);
  for (uint32_t i = 0; i < rest; ++i) {
    SCOPED_TRACE(i);
    const zcore::GRouter::PreviousRouteRecord& r = previous[at + i];
    const uint32_t k = n - rest + i;
    EXPECT_EQ(elements[k], r.element);
    EXPECT_EQ(directions[k], r.direction);
    EXPECT_EQ(lengths[k], r.value16);
    EXPECT_EQ(speeds[k], r.value8);
  }
  EXPECT_TRUE(zcore::same_segment(elements[0], s)) << "from the new start";
  EXPECT_TRUE(zcore::same_segment(elements[n - 1], t));
  // the previous route stays as it was: a reroute does not replace it
  ASSERT_EQ(router.previous_route().size(), previous.size());
}

}  // namespace
