/*
 * Checks planar geometry on packed coordinates: projecting a point onto a segment or polyline,
 * testing whether a ring contains it, and clipping a segment to a box. Inputs are unsigned 32-bit
 * pairs, but expectations treat differences as signed, so points may lie below zero or across the
 * x wrap. Tables run case after case through one loop and expect exact integers, including the
 * rounding that the functions' shortened arithmetic leaves. Results come back through output
 * parameters, which several tests fill beforehand to show whether a call wrote them.
 */
#include "common/geometry/PolylineGeometry.h"

#include <gtest/gtest.h>

#include "common/geometry/GeoDistance.h"

using namespace zcore;

namespace {

// Latitude 0, longitude 0 in packed form. On the equator one unit is about 0.0093 m along either
// axis, which is where the expected metre values come from.
constexpr PackedGeoCoordinate kEquator{0x80000000, 0x40000000};

// The casts turn a negative delta into its value modulo 2^32, so the unsigned sum steps back:
// offset(kEquator, -3000, 0) has x = 0x7FFFF448.
PackedGeoCoordinate offset(PackedGeoCoordinate p, int32_t dx, int32_t dy) {
  return {p.x + static_cast<uint32_t>(dx), p.y + static_cast<uint32_t>(dy)};
}

}  // namespace

// Results are exact only up to the halving that long segments need. With a = (1001, 1001) and b =
// (3001, 1001), clamping to a yields (1000, 1000), because 1001 halves to 500 and doubles to 1000.
// A segment of zero length skips this and returns its odd coordinates unchanged. In the far-point
// case, 0x40000000 times 0x10000 is 2^46. The y of -500u counts as 500 below zero, not as a huge
// positive value.
TEST(NearestPointOnSegment, ProjectsAndClampsToEnds) {
  const PackedGeoCoordinate a{1000, 1000}, b{3000, 1000};
  struct {
    PackedGeoCoordinate p, a, b, nearest;
  } cases[] = {
      {{2000, 5000}, a, b, {2000, 1000}},  // projection inside
      {{0, 1000}, a, b, a},                // before a
      {{9000, -500u}, a, b, b},            // beyond b
      {{1500, 1500}, {1001, 1001}, {1001, 1001}, {1001, 1001}},  // a = b: a itself
      {{0, 0}, {1001, 1001}, {3001, 1001}, {1000, 1000}},        // halved once: lowest bit 0
      // 2^24 units long: halved 10 times.
      {{0x10800000, 0x10400000}, {0x10000000, 0x10000000}, {0x11000000, 0x10000000}, {0x10800000, 0x10000000}},
      // A point far beyond a short segment: the dot product needs more than 32 bits.
      {{0x50000000, 0x10000000}, {0x10000000, 0x10000000}, {0x10010000, 0x10000000}, {0x10010000, 0x10000000}},
      {{0x10008000, 0x50000000}, {0x10000000, 0x10000000}, {0x10010000, 0x10000000}, {0x10008000, 0x10000000}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nearest_point_on_segment(c.p, c.a, c.b), c.nearest) << std::hex << c.p.x << "," << c.p.y;
}

// The foot of the perpendicular lies 10000 units from p, about 93.3 m, and is reported as 93. The
// distance is both returned and stored in dist, and the two must agree.
TEST(NearestPointOnSegment, MetresVariantReportsDistance) {
  const PackedGeoCoordinate a = kEquator, b = offset(a, 20000, 0), p = offset(a, 10000, 10000);
  PackedGeoCoordinate out;
  uint32_t dist = 0;
  EXPECT_EQ(nearest_point_on_segment_m(p, a, b, out, dist), 93u);
  EXPECT_EQ(dist, 93u);
  EXPECT_EQ(out, offset(a, 10000, 0));
}

// The line is a Z of three segments, and the index names the segment, not a vertex. Only a
// strictly smaller distance replaces the best so far, so the vertex shared by segments 0 and 1
// reports 0. Distances are cut to whole metres: 600 units are about 5.6 m and give 5, 3000 units
// about 27.99 m and give 27.
TEST(NearestPointOnPolyline, PicksStrictlyNearestSegment) {
  const PackedGeoCoordinate line[] = {kEquator, offset(kEquator, 2000, 0), offset(kEquator, 2000, 2000),
                                      offset(kEquator, 4000, 2000)};
  struct {
    PackedGeoCoordinate p;
    PackedGeoCoordinate nearest;
    uint16_t index;
    uint32_t dist;
  } cases[] = {
      {offset(kEquator, 2000, 1000), offset(kEquator, 2000, 1000), 1, 0},  // on the second segment
      {line[1], line[1], 0, 0},  // a shared vertex: the first segment keeps it
      {offset(kEquator, 3000, 2600), offset(kEquator, 3000, 2000), 2, 5},
      {offset(kEquator, -3000, 0), kEquator, 0, 27},
  };
  for (const auto& c : cases) {
    PackedGeoCoordinate out;
    // Starting at 99, a value that no case expects, shows that the call really stores index and
    // distance.
    uint16_t index = 99;
    uint32_t dist = 99;
    ASSERT_TRUE(nearest_point_on_polyline(c.p, line, 4, out, index, dist));
    EXPECT_EQ(out, c.nearest);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(dist, c.dist);
  }
}

// Fewer than two points form no segment: the call returns false and must leave all three outputs
// as the caller set them. A null pointer is accepted with a count of 0.
TEST(NearestPointOnPolyline, NeedsTwoPoints) {
  PackedGeoCoordinate out{1, 2};
  uint16_t index = 7;
  uint32_t dist = 8;
  EXPECT_FALSE(nearest_point_on_polyline(kEquator, &kEquator, 1, out, index, dist));
  EXPECT_FALSE(nearest_point_on_polyline(kEquator, nullptr, 0, out, index, dist));
  EXPECT_EQ(out, (PackedGeoCoordinate{1, 2}));
  EXPECT_EQ(index, 7);
  EXPECT_EQ(dist, 8u);

  // The vector overload takes its count from the container and has to give the same kind of result
  // as the pointer form.
  GVector<PackedGeoCoordinate> v;
  v.push_back(kEquator);
  v.push_back(offset(kEquator, 2000, 0));
  ASSERT_TRUE(nearest_point_on_polyline(offset(kEquator, 1000, 0), v, out, index, dist));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(dist, 0u);
}

// The boundary belongs to the polygon, on all four sides and corners. Points in line with an edge
// but past its end, such as (999, 1000), are outside, so being collinear is not enough. A count of
// 0 gives false.
TEST(PointInPolygon, SquareInsideOutsideAndBoundary) {
  const PackedGeoCoordinate square[] = {{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
  struct {
    PackedGeoCoordinate p;
    bool inside;
  } cases[] = {
      {{1500, 1500}, true},
      {{500, 1500}, false},   {{2500, 1500}, false}, {{1500, 500}, false}, {{1500, 2500}, false},
      {{1000, 1500}, true},   // left edge
      {{2000, 1500}, true},   // right edge
      {{1500, 2000}, true},   // top edge
      {{1500, 1000}, true},   // bottom edge
      {{1000, 1000}, true},   {{2000, 1000}, true}, {{2000, 2000}, true}, {{1000, 2000}, true},  // corners
      {{999, 1000}, false},   {{2001, 1000}, false}, {{999, 2000}, false},  // on an edge's extension
  };
  for (const auto& c : cases) EXPECT_EQ(point_in_polygon(c.p, square, 4), c.inside) << c.p.x << "," << c.p.y;
  EXPECT_FALSE(point_in_polygon({1500, 1500}, square, 0));
}

TEST(PointInPolygon, ConcaveAndSlantedRings) {
  // A U open to the top: the notch lies between x 1000 and 2000 above y 1000.
  const PackedGeoCoordinate u[] = {{0, 0},       {3000, 0},    {3000, 3000}, {2000, 3000},
                                   {2000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}};
  EXPECT_FALSE(point_in_polygon({1500, 2000}, u, 8));
  EXPECT_TRUE(point_in_polygon({500, 2000}, u, 8));
  EXPECT_TRUE(point_in_polygon({2500, 2000}, u, 8));
  EXPECT_TRUE(point_in_polygon({1500, 500}, u, 8));
  EXPECT_TRUE(point_in_polygon({1500, 1000}, u, 8));  // the notch's floor is an edge

  // The lower edge runs from (0, 0) to (1000, 500), so at x = 500 it passes through y = 250. One
  // unit up is inside and one unit down is outside, leaving no tolerance around an edge.
  const PackedGeoCoordinate triangle[] = {{0, 0}, {1000, 500}, {0, 1000}};
  EXPECT_TRUE(point_in_polygon({500, 250}, triangle, 3));  // on the slanted edge
  EXPECT_TRUE(point_in_polygon({500, 251}, triangle, 3));
  EXPECT_FALSE(point_in_polygon({500, 249}, triangle, 3));
  EXPECT_FALSE(point_in_polygon({1001, 500}, triangle, 3));
}

// 0xFFFFFC18 is -1000 modulo 2^32. Comparing raw unsigned x values would turn the ring inside out,
// making 0x10000000 look enclosed and 0 not; signed differences keep it 2000 units wide.
TEST(PointInPolygon, WrapsAcrossTheSeam) {
  // A square around longitude 180 (x from -1000 to 1000 modulo 2^32).
  const PackedGeoCoordinate square[] = {
      {0xFFFFFC18, 0x3FFFFC18}, {1000, 0x3FFFFC18}, {1000, 0x400003E8}, {0xFFFFFC18, 0x400003E8}};
  EXPECT_TRUE(point_in_polygon({0, 0x40000000}, square, 4));
  EXPECT_TRUE(point_in_polygon({0xFFFFFD00, 0x40000000}, square, 4));
  EXPECT_FALSE(point_in_polygon({0x10000000, 0x40000000}, square, 4));
  EXPECT_FALSE(point_in_polygon({0xF0000000, 0x40000000}, square, 4));
  EXPECT_FALSE(point_in_polygon({2000, 0x40000000}, square, 4));
}

TEST(PointInPolygon, LongEdgesAreExact) {
  // An edge of 2^30 units through p: a point one unit off it is decided exactly.
  const PackedGeoCoordinate p = kEquator;
  // The edge through p rises one unit for every two in x, and the third vertex lies to its upper
  // left. Steps up or left from p are therefore inside, steps down or right outside. Products of
  // these offsets reach 2^29 * 2^28 = 2^57, far beyond 32 bits.
  const PackedGeoCoordinate ring[] = {offset(p, -0x20000000, -0x10000000), offset(p, 0x20000000, 0x10000000),
                                      offset(p, -0x20000000, 0x10000000)};
  EXPECT_TRUE(point_in_polygon(p, ring, 3));
  EXPECT_TRUE(point_in_polygon(offset(p, 0, 1), ring, 3));
  EXPECT_FALSE(point_in_polygon(offset(p, 0, -1), ring, 3));
  EXPECT_FALSE(point_in_polygon(offset(p, 1, 0), ring, 3));
  EXPECT_TRUE(point_in_polygon(offset(p, -1, 0), ring, 3));
}

// t0 and t1 are fractions of the original segment, with 0x10000 as its end. From x = -1000 to 500
// the exact entry is 1000/1500, or 43690, but the shortened reciprocal gives 43500, so x lands on
// -5 instead of 0. In the last case x is within the box for t from 0.2 to 0.6 and y only from
// about 0.67, so there is no common part.
TEST(ClipSegmentToBox, Cases) {
  const PackedGeoCoordinate min{0, 0}, max{1000, 1000};
  auto pt = [](int32_t x, int32_t y) {
    return PackedGeoCoordinate{static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
  };
  struct {
    PackedGeoCoordinate a, b;
    bool visible;
    int32_t t0, t1;
    PackedGeoCoordinate ca, cb;
  } cases[] = {
      {pt(100, 200), pt(900, 800), true, 0, 0x10000, pt(100, 200), pt(900, 800)},  // inside
      {pt(0, 0), pt(1000, 1000), true, 0, 0x10000, pt(0, 0), pt(1000, 1000)},       // on the corners
      {pt(-10, 0), pt(-1, 900), false, 0, 0, {}, {}},                              // left
      {pt(1001, 0), pt(2000, 900), false, 0, 0, {}, {}},                           // right
      {pt(0, -10), pt(900, -1), false, 0, 0, {}, {}},                              // below
      {pt(0, 1001), pt(900, 2000), false, 0, 0, {}, {}},                           // above
      // Entering through one side: the reciprocal has 10 bits, so ends land within a few units.
      {pt(-1000, 500), pt(500, 500), true, 43500, 0x10000, pt(-5, 500), pt(500, 500)},
      {pt(500, -1000), pt(500, 500), true, 43500, 0x10000, pt(500, -5), pt(500, 500)},
      {pt(1500, 500), pt(500, 500), true, 32500, 0x10000, pt(1004, 500), pt(500, 500)},
      {pt(-500, 500), pt(1500, 500), true, 16250, 48750, pt(-5, 500), pt(988, 500)},
      {pt(-1000, -1000), pt(2000, 2000), true, 21750, 43500, pt(-5, -5), pt(992, 992)},
      // Passes above the box's top-left corner: enters x after it has left y.
      {pt(-500, 2000), pt(2000, 500), false, 0, 0, {}, {}},
  };
  for (const auto& c : cases) {
    // The call moves the end points in place, so it works on copies and leaves the table entry
    // intact for the failure message.
    PackedGeoCoordinate a = c.a, b = c.b;
    int32_t t0 = -1, t1 = -1;
    const bool visible = clip_segment_to_box(min, max, a, b, t0, t1);
    EXPECT_EQ(visible, c.visible) << static_cast<int32_t>(c.a.x) << "," << static_cast<int32_t>(c.a.y);
    // The fractions and end points are compared only for a visible segment; the table holds just
    // placeholders for the rejected ones.
    if (!visible || !c.visible) continue;
    EXPECT_EQ(t0, c.t0);
    EXPECT_EQ(t1, c.t1);
    EXPECT_EQ(a, c.ca);
    EXPECT_EQ(b, c.cb);
  }
}

TEST(ClipSegmentToBox, LongSegmentsUseWideIntermediates) {
  // 2^31 units long: differences and products exceed 32 bits.
  PackedGeoCoordinate a{static_cast<uint32_t>(-0x40000000), 500}, b{0x40000000, 500};
  // x = 0 lies halfway along, 2^30 / 2^31, giving 32768. x = 0x10000000 lies at (2^30 + 2^28) /
  // 2^31 = 0.625, giving 40960. The length is a power of two, so the shortened reciprocal loses
  // nothing and the ends are exact.
  int32_t t0, t1;
  ASSERT_TRUE(clip_segment_to_box({0, 0}, {0x10000000, 1000}, a, b, t0, t1));
  EXPECT_EQ(t0, 32768);
  EXPECT_EQ(t1, 40960);
  EXPECT_EQ(a, (PackedGeoCoordinate{0, 500}));
  EXPECT_EQ(b, (PackedGeoCoordinate{0x10000000, 500}));
}
