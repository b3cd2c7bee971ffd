/*
 * Checks pixel points, sizes and rectangles: which points a rectangle contains, how its far corner
 * is computed, and which values count as invalid. The far corner is the top left plus the size,
 * wrapped at 32 bits, and containment depends on that corner, so the wrapping cases appear in both
 * tests.
 */
#include "zgeo/PixelRect.h"

#include <gtest/gtest.h>

#include <cstdint>

using zgeo::PixelCoordinates;
using zgeo::PixelRect;
using zgeo::SizeInPixels;

TEST(PixelRect, ContainsBothEnds) {
  struct Case {
    PixelRect r;
    PixelCoordinates p;
    bool inside;
  };
  // The far edge counts as inside: 0 + 10 gives 10, so 10 is in and 11 is out. A rectangle of size
  // 0 therefore still holds its one point.
  const Case cases[] = {
      {PixelRect(0, 0, 10, 10), PixelCoordinates(10, 10), true},
      {PixelRect(0, 0, 10, 10), PixelCoordinates(0, 0), true},
      {PixelRect(0, 0, 10, 10), PixelCoordinates(11, 0), false},
      {PixelRect(0, 0, 10, 10), PixelCoordinates(0, 11), false},
      {PixelRect(0, 0, 10, 10), PixelCoordinates(-1, 5), false},
      {PixelRect(-20, -20, 5, 5), PixelCoordinates(-15, -17), true},
      {PixelRect(0, 0, 0, 0), PixelCoordinates(0, 0), true},
      // The right edge wraps past INT32_MAX to a negative value, and the
      // signed comparison then holds nothing.
      {PixelRect(INT32_MAX - 5, 0, 10, 10), PixelCoordinates(INT32_MAX, 5), false},
      // A width of 2^32 - 1 reaches x - 1: nothing is inside either.
      {PixelRect(0, 0, 0xFFFFFFFEu, 10), PixelCoordinates(1, 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r.get_top_left().get_x() << "+" << c.r.get_size().get_width() << " x "
                                    << c.p.get_x() << "," << c.p.get_y());
    EXPECT_EQ(c.r.contains(c.p), c.inside);
  }
}

TEST(PixelRect, BottomRightWrapsAt32Bits) {
  EXPECT_EQ(PixelRect(3, 4, 10, 20).get_bottom_right(), PixelCoordinates(13, 24));
  // INT32_MAX + 1 must come out as INT32_MIN, so the sum cannot be a plain signed addition, whose
  // overflow is undefined in C++.
  EXPECT_EQ(PixelRect(INT32_MAX, -1, 1, 1).get_bottom_right(), PixelCoordinates(INT32_MIN, 0));
  EXPECT_EQ(PixelRect(PixelCoordinates(1, 2), SizeInPixels(3, 4)), PixelRect(1, 2, 3, 4));
  EXPECT_NE(PixelRect(1, 2, 3, 4), PixelRect(1, 2, 3, 5));
}

TEST(PixelRect, DefaultsAreMarkersAndInvalid) {
  EXPECT_FALSE(PixelCoordinates().is_valid());
  EXPECT_EQ(PixelCoordinates().get_x(), INT32_MIN);
  // The marker in a single coordinate is enough to make the point invalid.
  EXPECT_FALSE(PixelCoordinates(INT32_MIN, 0).is_valid());
  EXPECT_FALSE(PixelCoordinates(0, INT32_MIN).is_valid());
  EXPECT_TRUE(PixelCoordinates(0, 0).is_valid());
  EXPECT_FALSE(SizeInPixels().is_valid());
  EXPECT_EQ(SizeInPixels().get_height(), 0xFFFFFFFFu);
  EXPECT_FALSE(SizeInPixels(0xFFFFFFFFu, 1).is_valid());
  // One below the marker is an ordinary width, and a height of 0 is valid too.
  EXPECT_TRUE(SizeInPixels(0xFFFFFFFEu, 0).is_valid());
  EXPECT_FALSE(PixelRect().is_valid());
  // A marker in either dimension carries over to the whole rectangle.
  EXPECT_FALSE(PixelRect(0, 0, 10, 0xFFFFFFFFu).is_valid());
  EXPECT_TRUE(PixelRect(0, 0, 10, 10).is_valid());
  PixelCoordinates p;
  p.set_x(7);
  p.set_y(-3);
  EXPECT_EQ(p, PixelCoordinates(7, -3));
  SizeInPixels s;
  s.set_width(5);
  s.set_height(6);
  EXPECT_EQ(s, SizeInPixels(5, 6));
}
