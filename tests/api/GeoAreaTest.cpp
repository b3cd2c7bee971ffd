/*
 * Checks the two area types, rectangle and polygon: what they contain, when they are valid, how
 * they compare and which bounding box they report. The rectangle does not wrap at longitude 180
 * while the polygon does, and both behaviours are pinned. The last test uses the failing allocator
 * to show that a polygon which cannot get memory keeps its old corners.
 */
#include <gtest/gtest.h>

#include <vector>

#include "api/FailingNew.h"
#include "zgeo/GeoPolygon.h"
#include "zgeo/GeoRect.h"

using zgeo::GeoCoordinates;
using zgeo::GeoPolygon;
using zgeo::GeoRect;

namespace {

constexpr double kNoAlt = GeoCoordinates::NO_ALTITUDE;

// Leaves the altitude unset, so tests that care about altitude have to build their coordinates in
// full.
GeoCoordinates at(double lat, double lon) { return GeoCoordinates(lat, lon, kNoAlt); }

GeoPolygon polygon(const std::vector<GeoCoordinates>& corners) {
  return GeoPolygon(corners.data(), static_cast<uint32_t>(corners.size()));
}

}  // namespace

TEST(GeoRect, ContainsIncludesEveryEdgeAndDoesNotWrap) {
  // The first corner is the top left, the second the bottom right: latitudes 40 to 50, longitudes
  // 10 to 20. The points outside miss one edge each by 0.0001 degrees.
  const GeoRect r(at(50, 10), at(40, 20));
  struct Case {
    GeoCoordinates p;
    bool inside;
  };
  const Case cases[] = {
      {at(50, 10), true}, {at(40, 20), true}, {at(50, 20), true}, {at(40, 10), true}, {at(45, 15), true},
      {at(50.0001, 15), false}, {at(39.9999, 15), false}, {at(45, 9.9999), false}, {at(45, 20.0001), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.get_latitude() << ", " << c.p.get_longitude());
    EXPECT_EQ(r.contains(c.p), c.inside);
  }
  // A rectangle meant to cross longitude 180 contains nothing beyond its
  // bottom-right longitude.
  const GeoRect across(at(10, 170), at(0, -170));
  // No longitude is both at least 170 and at most -170, so a plain range test rejects either side.
  EXPECT_FALSE(across.contains(at(5, 175)));
  EXPECT_FALSE(across.contains(at(5, -175)));
}

TEST(GeoRect, ValidityEqualityAndBoundingBox) {
  EXPECT_FALSE(GeoRect().is_valid());
  // One unset corner is enough to make the rectangle invalid.
  EXPECT_FALSE(GeoRect(at(1, 1), GeoCoordinates()).is_valid());
  const GeoRect r(at(50, 10), at(40, 20));
  EXPECT_TRUE(r.is_valid());
  EXPECT_EQ(r, GeoRect(at(50, 10), at(40, 20)));
  EXPECT_NE(r, GeoRect(at(50, 10), at(40, 21)));
  EXPECT_NE(r, GeoRect(at(51, 10), at(40, 20)));
  EXPECT_EQ(r.bbox(), r);
  // Unset rectangles must compare equal; the polygon tests below rely on it when they expect a
  // default box.
  EXPECT_EQ(GeoRect(), GeoRect());
}

TEST(GeoPolygon, FromRectangleGoesRoundTheCorners) {
  const GeoRect r(GeoCoordinates(50, 10, 300), GeoCoordinates(40, 20, 200));
  const GeoPolygon p(r);
  ASSERT_EQ(p.get_count(), 4u);
  // The order is top left, bottom left, bottom right, top right. The two given corners keep their
  // altitudes of 300 and 200, the two derived ones have none.
  EXPECT_EQ(p, polygon({GeoCoordinates(50, 10, 300), at(40, 10), GeoCoordinates(40, 20, 200), at(50, 20)}));
  EXPECT_FALSE(p.get_corner(1).has_valid_altitude());
  EXPECT_FALSE(p.get_corner(3).has_valid_altitude());
  // An index equal to the count yields an invalid coordinate instead of reading past the corners.
  EXPECT_FALSE(p.get_corner(4).is_valid());
}

TEST(GeoPolygon, ContainsCountsEdgesAndCornersAsInside) {
  // The slanted side runs where latitude plus longitude is 10. The point (6, 6) adds up to 12, so
  // it is outside although it lies within the bounding box.
  const GeoPolygon triangle = polygon({at(0, 0), at(10, 0), at(0, 10)});
  struct Case {
    GeoCoordinates p;
    bool inside;
  };
  const Case cases[] = {
      {at(2, 2), true},  {at(0, 5), true},   {at(5, 0), true},   {at(0, 0), true},
      {at(10, 0), true}, {at(6, 6), false},  {at(-1, 1), false}, {at(1, -1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.get_latitude() << ", " << c.p.get_longitude());
    EXPECT_EQ(triangle.contains(c.p), c.inside);
  }
  // Across longitude 180 the corners wrap the short way.
  const GeoPolygon across = polygon({at(10, 170), at(0, 170), at(0, -170), at(10, -170)});
  // The short way from 170 to -170 is 20 degrees wide and holds both 179 and -179. Longitude 160
  // falls 10 degrees short of it, and latitude 11 is above the top edge at 10.
  EXPECT_TRUE(across.contains(at(5, 179)));
  EXPECT_TRUE(across.contains(at(5, -179)));
  EXPECT_FALSE(across.contains(at(5, 160)));
  EXPECT_FALSE(across.contains(at(11, 175)));
}

TEST(GeoPolygon, InvalidPolygonsContainNothingAndHaveADefaultBox) {
  // No corners, too few corners, and enough corners with one of them unset.
  const GeoPolygon cases[] = {
      GeoPolygon(),
      polygon({at(0, 0), at(10, 0)}),
      polygon({at(0, 0), at(10, 0), GeoCoordinates()}),
  };
  for (const GeoPolygon& p : cases) {
    SCOPED_TRACE(p.get_count());
    EXPECT_FALSE(p.is_valid());
    EXPECT_FALSE(p.contains(at(0, 0)));
    EXPECT_EQ(p.bbox(), GeoRect());
  }
}

TEST(GeoPolygon, BoundingBoxInPackedUnits) {
  const GeoPolygon p = polygon({at(10, 20), at(-5, 30), at(2, 25)});
  const GeoRect box = p.bbox();
  // The tolerance is a little more than one packed unit, 360 / 2^32 or about 8.4e-8 degrees, since
  // the box goes through that format.
  EXPECT_NEAR(box.get_top_left().get_latitude(), 10, 1e-7);
  EXPECT_NEAR(box.get_top_left().get_longitude(), 20, 1e-7);
  EXPECT_NEAR(box.get_bottom_right().get_latitude(), -5, 1e-7);
  EXPECT_NEAR(box.get_bottom_right().get_longitude(), 30, 1e-7);
  EXPECT_FALSE(box.get_top_left().has_valid_altitude());
  // Across longitude 180 the box takes the short way: from 170 to -170.
  const GeoRect across = polygon({at(10, 170), at(0, -170), at(5, 175)}).bbox();
  // A plain minimum and maximum would span -170 to 175, a box 345 degrees wide.
  EXPECT_NEAR(across.get_top_left().get_longitude(), 170, 1e-7);
  EXPECT_NEAR(across.get_bottom_right().get_longitude(), -170, 1e-7);
}

TEST(GeoPolygon, PushBackCopyAndEquality) {
  GeoPolygon p;
  p.push_back(at(0, 0));
  const GeoCoordinates more[] = {at(1, 0), at(0, 1)};
  p.push_back(more, 2);
  // A null pointer adds nothing, whatever the count says.
  p.push_back(nullptr, 3);
  EXPECT_EQ(p, polygon({at(0, 0), at(1, 0), at(0, 1)}));
  // The same corners in another order make a different polygon.
  EXPECT_NE(p, polygon({at(0, 0), at(0, 1), at(1, 0)}));
  EXPECT_NE(p, polygon({at(0, 0), at(1, 0)}));
  // Corners taken from the polygon itself.
  GeoPolygon twice(p);
  // The source lies in the storage that has to grow, so the append must not read the old block
  // after it has been released.
  twice.push_back(&twice.get_corner(0), twice.get_count());
  EXPECT_EQ(twice.get_count(), 6u);
  EXPECT_EQ(twice.get_corner(5), at(0, 1));
  GeoPolygon assigned;
  assigned = p;
  EXPECT_EQ(assigned, p);
}

TEST(GeoPolygon, FailedGrowthLeavesThePolygonAsItWas) {
  GeoPolygon p = polygon({at(0, 0), at(1, 0), at(0, 1)});
  const GeoPolygon before(p);
  const GeoPolygon other = polygon({at(5, 5), at(6, 5), at(5, 6), at(4, 4)});
  {
    // Armed only after the polygons above are built, since they need memory themselves. From here
    // each allocation on this thread fails until the block ends.
    zgeo_test::ScopedFailingNew fail(0);
    p.push_back(at(3, 3));
    p = other;
    const GeoPolygon copy(other);
    // A copy that gets no memory ends up empty and throws nothing.
    EXPECT_EQ(copy.get_count(), 0u);
    // These queries need memory as well; without it they answer false and a default box. The same
    // point is found again once the scope has ended.
    EXPECT_FALSE(other.contains(at(5.2, 5.2)));
    EXPECT_EQ(other.bbox(), GeoRect());
  }
  EXPECT_EQ(p, before);
  EXPECT_TRUE(other.contains(at(5.2, 5.2)));
}
