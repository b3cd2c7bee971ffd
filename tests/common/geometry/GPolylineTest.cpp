#include "common/geometry/GPolyline.h"

#include <gtest/gtest.h>

using namespace zcore;

namespace {

GPolyline make_line(std::initializer_list<PackedGeoCoordinate> points) {
  GPolyline line;
  for (const auto& p : points) EXPECT_EQ(line.push_back(p), 0u);
  return line;
}

constexpr PackedGeoCoordinate kEquator{0x80000000, 0x40000000};

PackedGeoCoordinate offset(PackedGeoCoordinate p, int32_t dx, int32_t dy) {
  return {p.x + static_cast<uint32_t>(dx), p.y + static_cast<uint32_t>(dy)};
}

}  // namespace

TEST(GPolyline, LengthsInMapUnits) {
  // Segments of 5 and 10 units.
  const GPolyline line = make_line({{1000, 1000}, {1003, 1004}, {1003, 1014}});
  EXPECT_EQ(line.length(), 15u);
  struct {
    PackedGeoCoordinate p;
    uint32_t i, to, from;
  } cases[] = {
      {{1000, 1000}, 0, 0, 15},  // the first vertex
      {{1003, 1009}, 1, 10, 5},  // middle of segment 1
      {{1003, 1014}, 1, 15, 0},  // the last vertex
      {{1003, 1019}, 7, 20, 5},  // an index past the end counts as the last vertex
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line.length_to(c.p, c.i), c.to) << c.i;
    EXPECT_EQ(line.length_from(c.p, c.i), c.from) << c.i;
  }
  const GPolyline empty;
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.length_to({1, 1}, 0), 0u);
  EXPECT_EQ(empty.length_from({1, 1}, 0), 0u);
  EXPECT_EQ(make_line({{5, 5}}).length(), 0u);
}

TEST(GPolyline, LengthsInMetres) {
  // 10000 units north (93 m), then 10000 units east (92 m), at the equator.
  const PackedGeoCoordinate a = kEquator, b = offset(a, 0, 10000), c = offset(b, 10000, 0);
  const GPolyline line = make_line({a, b, c});
  EXPECT_EQ(line.length_m(), 185u);

  const PackedGeoCoordinate on0 = offset(a, 0, 5000);  // 46.6 m from either end
  const PackedGeoCoordinate on1 = offset(b, 5000, 0);  // 46.5 m from either end
  EXPECT_EQ(line.length_to_m(on0, 0), 46u);
  EXPECT_EQ(line.length_from_m(on0, 0), 46u + 92u);
  EXPECT_EQ(line.length_to_m(on1, 1), 93u + 46u);
  EXPECT_EQ(line.length_from_m(on1, 1), 46u);

  EXPECT_EQ(line.length_between_m(on0, 0, on1, 1), 46u + 46u);
  EXPECT_EQ(line.length_between_m(on1, 1, on0, 0), 46u + 46u);  // either order
  EXPECT_EQ(line.length_between_m(on0, 0, offset(a, 0, 9000), 0), 37u);  // one segment: straight distance
  EXPECT_EQ(GPolyline::length_between_m(line.data(), line.size(), a, 0, c, 2), 185u);
}

TEST(GPolyline, PointAtEmptyAndSinglePoint) {
  PackedGeoCoordinate out{7, 7};
  EXPECT_FALSE(GPolyline().point_at(30000, out));
  EXPECT_EQ(out, (PackedGeoCoordinate{7, 7}));

  const GPolyline one = make_line({{123, 456}});
  for (uint32_t f : {0u, 1u, 30000u, 65536u, 0xFFFFFFFFu}) {
    ASSERT_TRUE(one.point_at(f, out));
    EXPECT_EQ(out, (PackedGeoCoordinate{123, 456})) << f;
  }
}

TEST(GPolyline, PointAtFractionLiesOnTheSegment) {
  // A long, slanted segment: every point at a fraction lies on it, within
  // a unit of the exact line y = x * 7 / 1000.
  const GPolyline line = make_line({{0, 0}, {1000000, 7000}});
  for (uint32_t f : {1000u, 16384u, 30000u, 32768u, 50000u, 65000u}) {
    PackedGeoCoordinate out;
    ASSERT_TRUE(line.point_at(f, out));
    EXPECT_NEAR(static_cast<double>(out.y), out.x * 7.0 / 1000.0, 1.0) << "f=" << f;
  }
}

TEST(GPolyline, PointAtFraction) {
  // Two segments of 65538 units each (hypot_scaled of 0x10000).
  const GPolyline line = make_line({{0, 0}, {0x10000, 0}, {0x10000, 0x10000}});
  // Exact vertices where the running sum meets the target.
  const GPolyline even = make_line({{0, 0}, {16384, 0}, {16384, 16384}});
  // A first segment shorter than 65 quarter units.
  const GPolyline short_first = make_line({{0, 0}, {10, 0}, {1010, 0}});
  struct {
    const GPolyline* line;
    uint32_t f;
    PackedGeoCoordinate point;
  } cases[] = {
      {&line, 0, {0, 0}},
      {&line, 16384, {0x8000, 0}},
      {&line, 32768, {0x10000, 0}},
      {&line, 49152, {0x10000, 0x8000}},
      {&line, 65536, {0x10000, 0x10000}},
      {&line, 100000, {0x10000, 0x10000}},      // beyond the end: the last point
      {&line, 0xFFFFFFFF, {0x10000, 0x10000}},
      {&even, 32768, {16384, 0}},
      {&short_first, 256, {10, 0}},  // reached inside the short segment: its end vertex
  };
  for (const auto& c : cases) {
    PackedGeoCoordinate out;
    ASSERT_TRUE(c.line->point_at(c.f, out));
    EXPECT_EQ(out, c.point) << "f=" << c.f;
  }
}

TEST(GPolyline, StaticFormsWorkOnPlainVectors) {
  GVector<PackedGeoCoordinate> v;
  v.push_back({1000, 1000});
  v.push_back({1003, 1004});
  EXPECT_EQ(GPolyline::length(v.data(), v.size()), 5u);
  PackedGeoCoordinate out;
  ASSERT_TRUE(GPolyline::point_at(v.data(), v.size(), 65536, out));
  EXPECT_EQ(out, (PackedGeoCoordinate{1003, 1004}));
}
