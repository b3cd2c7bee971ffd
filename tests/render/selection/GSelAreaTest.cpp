// The selection areas: rectangle overlap with its half-open edges, the
// centre, and the point-in-polygon test.
#include <gtest/gtest.h>

#include "render/selection/GSelArea.h"

namespace {

using zcore::GfxPoint;

// An overlap needs x0 <= the object's maximum and x1 > its minimum, and the same in y. The area's
// low edge therefore counts and its high edge does not, so x0 = 20 hits an object ending at 20
// while x1 = 10 misses one starting at 10.
TEST(GSelArea, Cases) {
  // An object spanning x 10..20, y 30..40.
  const GfxPoint object[] = {{10, 30}, {20, 30}, {20, 40}, {10, 40}};
  const struct {
    const char* what;
    zcore::GSelArea_rect area;
    bool hit;
  } rects[] = {
      {"x1 equals the object's minimum x", {0, 0, 10, 100}, false},
      {"x0 equals the object's maximum x", {20, 0, 30, 100}, true},
      {"y1 equals the minimum y", {0, 0, 100, 30}, false},
      {"y0 equals the maximum y", {0, 40, 100, 50}, true},
      {"inside the object", {12, 32, 14, 34}, true},
      {"around it", {-5, -5, 100, 100}, true},
      {"left of it, signed", {-100, 0, -1, 100}, false},
  };
  for (const auto& c : rects) EXPECT_EQ(c.area.intersects(object, 4), c.hit) << c.what;
  EXPECT_FALSE(zcore::GSelArea_rect(0, 0, 100, 100).intersects(object, 0)) << "no points";

  const GfxPoint centre = zcore::GSelArea_rect(0, 0, 10, 20).get_center();
  EXPECT_EQ(centre.x, 5);
  EXPECT_EQ(centre.y, 10);
  // The sum -7 + 0 halves to -4, rounding down. Plain integer division would truncate to -3.
  const GfxPoint negative = zcore::GSelArea_rect(-10, -7, 0, 0).get_center();
  EXPECT_EQ(negative.x, -5);
  EXPECT_EQ(negative.y, -4) << "signed halving";

  // A concave polygon: an L.
  const GfxPoint l[] = {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}};
  const struct {
    int32_t x, y;
    bool hit;
  } points[] = {{2, 2, true}, {8, 2, true}, {2, 8, true}, {8, 8, false}, {-1, 5, false}, {11, 2, false}, {5, 5, false}};
  for (const auto& p : points) {
    const zcore::GSelArea_point area(p.x, p.y);
    EXPECT_EQ(area.intersects(l, 6), p.hit) << p.x << ", " << p.y;
    EXPECT_EQ(area.get_center().x, p.x);
  }
  EXPECT_FALSE(zcore::GSelArea_point(1, 1).intersects(l, 0));
}

}  // namespace
