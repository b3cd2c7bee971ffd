// The route layer's view of a route request, and the request's detaching
// from the layer when it is cancelled.
#include <gtest/gtest.h>

#include "routing/route/GRouteView.h"
#include "routing/route/LegNetworks.h"

namespace {

using zgeo_test::LegRow;

// Routes one request across a written row of roads and compares what the view reports with what
// the request itself holds, then cancels it twice. The view is built before the route has
// waypoints and is never rebuilt, so its answers have to follow the route's current state through
// routing and cancel. Registering the detach callback has to come before the first cancel, the
// call that triggers it.
class RouteViewAdapterTest : public zgeo_test::WrittenNetworkTest {};

// What a layer keeps: the view it draws, or null.
struct Shown {
  const zcore::RouteView* route = nullptr;
  uint32_t detaches = 0;
  // The count exposes a repeated call, which the null pointer alone would hide.
  static void detach(void* self) {
    auto* s = static_cast<Shown*>(self);
    s->route = nullptr;
    ++s->detaches;
  }
};

TEST_F(RouteViewAdapterTest, LegsElementsGeometryAndCancel) {
  LegRow row;
  ASSERT_EQ(open(row.net.writer()), zcore::kOk);
  zcore::GRoute route(manager.get());
  zcore::GRouteView view(route);
  EXPECT_EQ(view.leg_count(), 0u);
  EXPECT_EQ(view.leg(0).element_count, 0u) << "out of range: an empty leg";
  route.set_waypoint(0, LegRow::at(0.5), nullptr);
  route.set_waypoint(1, LegRow::at(2.5), nullptr);
  route.set_waypoint(2, LegRow::at(4.5), nullptr);
  bool done = false;
  ASSERT_EQ(zgeo_test::poll_route(route, done), zcore::kOk);
  ASSERT_TRUE(done);
  Shown shown{&view};
  route.set_shown(&Shown::detach, &shown);
  // Three waypoints give two legs, one between each neighbouring pair.
  ASSERT_EQ(view.leg_count(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const zcore::GRouteLeg* leg = route.leg(i);
    const zcore::RouteLegView v = view.leg(i);
    // Fatal, because the loop below indexes both arrays up to this count.
    ASSERT_EQ(v.element_count, leg->elements().size());
    EXPECT_GT(v.element_count, 1u);
    for (uint32_t k = 0; k < v.element_count; ++k) EXPECT_EQ(v.elements[k], leg->elements()[k]);
    EXPECT_TRUE(v.has_first_node);
    ASSERT_EQ(v.geometry.count, leg->geometry().size());
    EXPECT_EQ(v.geometry.points[0], *leg->start_point());
    EXPECT_EQ(v.corridor_count, leg->corridor_display().size());
  }
  route.cancel();
  EXPECT_EQ(shown.route, nullptr);
  EXPECT_EQ(shown.detaches, 1u);
  EXPECT_FALSE(view.leg(0).has_first_node);
  EXPECT_EQ(view.leg(0).element_count, 0u);
  EXPECT_TRUE(route.get_leg(0)->needs_calculation()) << "ready for a new calculation";
  route.cancel();
  EXPECT_EQ(shown.detaches, 1u) << "detached once";
}

}  // namespace
