#include "common/geometry/PackedGeoCoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace zcore;

TEST(PackedGeoCoordinate, SixtyFourBitFormHasYHigh) {
  const PackedGeoCoordinate p{0x11223344, 0xAABBCCDD};
  EXPECT_EQ(p.packed(), 0xAABBCCDD11223344ull);
  EXPECT_EQ(PackedGeoCoordinate::from_packed(0xAABBCCDD11223344ull), p);
}

TEST(PackedGeoCoordinate, DegreesTruncateTowardZero) {
  const double unit = 360.0 / 4294967296.0;
  struct {
    double latitude, longitude;
    uint64_t packed;
  } cases[] = {
      {0, 0, 0x4000000080000000ull},
      {90, 180, 0x8000000000000000ull},        // longitude 180 wraps to x = 0
      {-90, -180, 0},
      {-90 + 2.5 * unit, -180 + 7.9 * unit, 0x0000000200000007ull},
      {-90.00000001, -180.00000001, 0},         // just below the origin: toward zero, not down to -1
      {89.99999999, 179.99999999, 0x7FFFFFFFFFFFFFFFull},
      {45, -90, 0x6000000040000000ull},
      {std::nan(""), 0, 0x80000000ull},
  };
  for (const auto& c : cases)
    EXPECT_EQ(packed_from_degrees(c.latitude, c.longitude), c.packed) << c.latitude << "," << c.longitude;
}

TEST(PackedGeoCoordinate, CompareByYThenXAsSignedDifference) {
  struct {
    PackedGeoCoordinate a, b;
    int32_t sign;
  } cases[] = {
      {{5, 1}, {1, 2}, -1},
      {{1, 2}, {5, 1}, 1},
      {{1, 7}, {5, 7}, -1},
      {{5, 7}, {5, 7}, 0},
      {{0, 0x80000001}, {0, 0}, -1},  // a difference past 2^31 wraps negative
  };
  for (const auto& c : cases) {
    const int32_t r = compare_coordinates(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
    EXPECT_EQ(compare_coordinates(&c.a, &c.b), r);
  }
  EXPECT_EQ(compare_coordinates(PackedGeoCoordinate{9, 20}, PackedGeoCoordinate{9, 3}), 17);
}

TEST(PackedGeoCoordinate, QsortOrdersSegmentIds) {
  // Segment ids: index word first, qnr second; sorted by qnr, then index.
  uint32_t ids[][2] = {{3, 0x195}, {1, 0x196}, {2, 0x195}, {0, 0x100}};
  std::qsort(ids, 4, sizeof ids[0], [](const void* a, const void* b) { return compare_coordinates(a, b); });
  const uint32_t expected[][2] = {{0, 0x100}, {2, 0x195}, {3, 0x195}, {1, 0x196}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ids[i][0], expected[i][0]);
    EXPECT_EQ(ids[i][1], expected[i][1]);
  }
}

TEST(PackedGeoCoordinate, WrappedRectsIntersect) {
  struct {
    PackedGeoCoordinate a, a_size, b, b_size;
    bool overlap;
  } cases[] = {
      {{100, 100}, {100, 100}, {150, 150}, {100, 100}, true},
      {{100, 100}, {100, 100}, {50, 50}, {100, 100}, true},     // b starts before a
      {{100, 100}, {100, 100}, {120, 120}, {10, 10}, true},     // b inside a
      {{100, 100}, {100, 100}, {50, 50}, {200, 200}, true},     // a inside b
      {{100, 100}, {100, 100}, {200, 150}, {50, 50}, false},    // b starts at a's end
      {{100, 100}, {100, 100}, {150, 250}, {50, 50}, false},    // apart in y only
      {{100, 100}, {100, 100}, {0, 150}, {50, 50}, false},      // before a in x
      {{0xFFFFFF00, 100}, {0x200, 100}, {0x50, 150}, {0x10, 10}, true},  // a wraps the seam
      {{0x50, 100}, {0x10, 10}, {0xFFFFFF00, 95}, {0x200, 100}, true},   // b wraps the seam onto a
      {{0x50, 100}, {0x10, 10}, {0xFFFFFF00, 95}, {0x100, 100}, false},  // b ends before a
  };
  for (const auto& c : cases)
    EXPECT_EQ(wrapped_rects_intersect(c.a, c.a_size, c.b, c.b_size), c.overlap)
        << std::hex << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
}

TEST(PackedGeoCoordinate, BoundingBoxTakesShortWayAcrossWrap) {
  PackedGeoCoordinate min{1, 2}, max{3, 4};
  bounding_box(nullptr, 0, min, max);
  EXPECT_EQ(min, (PackedGeoCoordinate{1, 2}));
  EXPECT_EQ(max, (PackedGeoCoordinate{3, 4}));

  const PackedGeoCoordinate plain[] = {{50, 60}, {10, 90}, {70, 20}};
  bounding_box(plain, 3, min, max);
  EXPECT_EQ(min, (PackedGeoCoordinate{10, 20}));
  EXPECT_EQ(max, (PackedGeoCoordinate{70, 90}));

  // Across longitude 180 (x wraps at 2^32): the box runs from 0xFFFFFF00 to 0x100.
  const PackedGeoCoordinate seam[] = {{0xFFFFFFF0, 5}, {0x100, 7}, {0xFFFFFF00, 6}, {0x10, 5}};
  bounding_box(seam, 4, min, max);
  EXPECT_EQ(min, (PackedGeoCoordinate{0xFFFFFF00, 5}));
  EXPECT_EQ(max, (PackedGeoCoordinate{0x100, 7}));

  bounding_box(seam + 1, 1, min, max);
  EXPECT_EQ(min, seam[1]);
  EXPECT_EQ(max, seam[1]);
}
