#include "common/geometry/GeoDistance.h"

#include <gtest/gtest.h>

using namespace zcore;

namespace {

// Latitude 0 at longitude 0; latitude 60 (y = 150 / 360 of a turn).
constexpr PackedGeoCoordinate kEquator{0x80000000, 0x40000000};
constexpr PackedGeoCoordinate kLat60{0x80000000, 0x6AAAAAAA};

PackedGeoCoordinate offset(PackedGeoCoordinate p, int32_t dx, int32_t dy) {
  return {p.x + static_cast<uint32_t>(dx), p.y + static_cast<uint32_t>(dy)};
}

}  // namespace

TEST(GeoDistance, DistanceAgainstHandComputedValues) {
  // ex = trunc(|dx| * 3.644801563496003e-5 * cos entry), ey = trunc(|dy| * 0.009315056493505836).
  struct {
    PackedGeoCoordinate a, b;
    uint32_t metres;
  } cases[] = {
      {kEquator, kEquator, 0},
      {kEquator, offset(kEquator, 0, 10000), 93},      // 93.15
      {kEquator, offset(kEquator, 10000, 0), 92},      // 92.94 at entry 255
      {kEquator, offset(kEquator, 30000, 40000), 464},  // hypot(278, 372) = 464.4
      {kEquator, offset(kEquator, 0, 11930464), 111134},  // one degree north: ey 111132, halved twice
      {kLat60, offset(kLat60, 100000, 0), 466},         // entry 213 = 128: half the equator's metres
      {kLat60, offset(kLat60, -100000, 0), 466},
      {{0xFFFFFF00, 0x40000000}, {0x100, 0x40000000}, 4},  // across the seam: 512 units
  };
  for (const auto& c : cases) {
    EXPECT_EQ(distance_m(c.a, c.b), c.metres) << std::hex << c.b.x << "," << c.b.y;
    EXPECT_EQ(distance_m(c.b, c.a), c.metres) << "not symmetric";
  }
}

TEST(GeoDistance, CosineIndexAtTheNorthPoleStaysInTable) {
  // Two points at the pole: the index sum wraps to entry 0 (cos 90 = 0).
  EXPECT_EQ(distance_m({0x00000000, 0x80000000}, {0x40000000, 0x80000000}), 0u);
  // Just below it: index 255, entry 4.
  EXPECT_EQ(distance_m({0x00000000, 0x7FFFFFFF}, {0x40000000, 0x7FFFFFFF}), 156540u);
  // The sum of two y words near the top of the range still indexes the table.
  EXPECT_EQ(distance_m({0, 0xFFFFFFFF}, {0x100, 0xFFFFFFFF}), 0u);
}

TEST(GeoDistance, MetresToDelta) {
  struct {
    double metres;
    uint32_t y;
    uint64_t delta;
  } cases[] = {
      {0, 0x40000000, 0},
      {1000, 0x40000000, 0x0001A3590001A449ull},  // 107353 north, 107593 east at cos entry 255
      {1000, 0x6AAAAAAA, 0x0001A3590003454Aull},  // entry 128: twice the x delta
      {39000000, 0x40000000, 0xF98D0AB3FA1C1953ull},
      {40007863, 0x40000000, 0xFFFFFFFFFFFFFFFFull},  // x delta past a full turn saturates
      {40075017, 0x40000000, 0xFFFFFFFFFFFFFFFFull},
      {1000, 0x00800000, 0x0001A35900D15297ull},  // entry 1 (2): a large x delta
      {1000000, 0x00800000, 0x066613F7FFFFFFFFull},  // beyond a full turn
      // Cosine entry 0 at the south pole and at the north pole: x delta is a full turn.
      {1000, 0x00000000, 0x0001A359FFFFFFFFull},
      {1000, 0x007FFFFF, 0x0001A359FFFFFFFFull},
      {1000, 0x80000000, 0x0001A359FFFFFFFFull},
      {1000, 0x80800000, 0x0001A359FF2EAD69ull},  // beyond the pole the cosine is negative
  };
  for (const auto& c : cases)
    EXPECT_EQ(metres_to_delta(c.metres, {0x12345678, c.y}), c.delta) << c.metres << " at y " << std::hex << c.y;
}

TEST(GeoDistance, HeadingIn512Steps) {
  struct {
    PackedGeoCoordinate a, b;
    uint32_t heading;
  } cases[] = {
      {kEquator, offset(kEquator, 0, 1000), 0},
      {kEquator, offset(kEquator, 1000, 0), 128},
      {kEquator, offset(kEquator, 0, -1000), 256},
      {kEquator, offset(kEquator, -1000, 0), 384},
      {kEquator, offset(kEquator, 1000, 1000), 63},   // x scaled by 255 / 256
      {kEquator, offset(kEquator, -1000, -1000), 319},
      {kLat60, offset(kLat60, 2000, 1000), 64},       // x scaled by 128 / 256
      // Far points: 255 times the x difference needs more than 32 bits.
      {kEquator, offset(kEquator, 11930464, 0), 128},
      {kEquator, offset(kEquator, 0x1000000, 0x1000000), 63},
      {kEquator, offset(kEquator, -0x7FFFFFFF, 0), 384},
  };
  for (const auto& c : cases)
    EXPECT_EQ(heading_512(c.a, c.b), c.heading) << std::hex << c.b.x << "," << c.b.y;
}

// Octants are truncated, not rounded: 1 degree west of north is octant 7,
// 44 degrees east of north is still octant 0.
TEST(GeoDistance, HeadingOctantTruncates) {
  struct {
    PackedGeoCoordinate b;
    uint8_t octant;
  } cases[] = {
      {offset(kEquator, 0, 1000), 0},       {offset(kEquator, 960, 1000), 0},  // 43.9 degrees
      {offset(kEquator, 1000, 960), 1},     {offset(kEquator, 1000, 0), 2},
      {offset(kEquator, 0, -1000), 4},      {offset(kEquator, -1000, 0), 6},
      {offset(kEquator, -17, 1000), 7},     // 1 degree west of north
      {offset(kEquator, -1000, 1000), 7},
  };
  for (const auto& c : cases) EXPECT_EQ(heading_octant(kEquator, c.b), c.octant) << c.b.x << "," << c.b.y;
}

TEST(GeoDistance, HeadingOctantTruncatesTheFirstToLastHeading) {
  struct {
    PackedGeoCoordinate first, last;
    uint8_t octant;
  } cases[] = {
      {kEquator, offset(kEquator, 0, 1000), 0},
      {kEquator, offset(kEquator, 1000, 1000), 0},  // heading 63: still octant 0
      {kEquator, offset(kEquator, 1000, 0), 2},
      {kEquator, offset(kEquator, -1000, -1000), 4},  // heading 319
      {kEquator, offset(kEquator, -1000, 0), 6},
      {kEquator, offset(kEquator, -1000, -10), 5},  // just south of west
      {kLat60, offset(kLat60, 2000, 1000), 1},
  };
  for (const auto& c : cases) EXPECT_EQ(heading_octant(c.first, c.last), c.octant) << std::hex << c.last.x;
}
