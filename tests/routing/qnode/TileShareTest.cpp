// Clipping a step against the tile's square, the leaving flag and the
// share of a polyline inside the tile.
#include <gtest/gtest.h>

#include <vector>

#include "common/geometry/GeoDistance.h"
#include "routing/qnode/TileShare.h"

namespace {

using zcore::clip_step;
using zcore::TilePoint;
constexpr int64_t S = zcore::kTileSide;

struct ClipCase {
  const char* name;
  TilePoint p, q;
  bool hit;
  uint8_t p_mark, q_mark;
  TilePoint cp, cq;  // the clipped ends, when hit
};

TEST(TileShareTest, ClipsOneStepAgainstTheSquare) {
  const ClipCase cases[] = {
      {"inside", {10, 10}, {100, 100}, true, 1, 1, {10, 10}, {100, 100}},
      {"entering", {-100, 50}, {100, 50}, true, 0, 1, {0, 50}, {100, 50}},
      {"leaving", {S - 100, 50}, {S + 100, 50}, true, 1, 0, {S - 100, 50}, {S, 50}},
      {"crossing", {-100, 50}, {S + 100, 50}, true, 0, 0, {0, 50}, {S, 50}},
      {"crossing diagonally", {-10, -10}, {S + 10, S + 10}, true, 0, 0, {0, 0}, {S, S}},
      {"beyond one border", {-100, 50}, {-10, 500}, false, 0, 0, {}, {}},
      {"corner miss", {S - 50, S + 100}, {S + 100, S - 50}, false, 0, 0, {}, {}},
      {"on a border", {0, 50}, {0, 500}, true, 1, 1, {0, 50}, {0, 500}},
      {"along the border outward", {S, 50}, {S, -50}, true, 1, 0, {S, 50}, {S, 0}},
      // The line meets the x = S side within the square but the y = S side
      // only beyond it: the step misses.
      {"past both far borders", {S / 2, S / 2}, {S + 1000, S + 10}, false, 1, 0, {}, {}},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const zcore::ClippedStep r = clip_step(c.p, c.q);
    EXPECT_EQ(r.hit, c.hit);
    EXPECT_EQ(r.p_mark, c.p_mark);
    EXPECT_EQ(r.q_mark, c.q_mark);
    if (c.hit) {
      EXPECT_EQ(r.p, c.cp);
      EXPECT_EQ(r.q, c.cq);
    }
  }
}

TEST(TileShareTest, CrossingsAreTruncatedTowardsZero) {
  // From (-1, 0) to (2, 1) the x = 0 crossing is at y = 1/3.
  const zcore::ClippedStep r = clip_step({-1, 0}, {2, 1}, 4);
  ASSERT_TRUE(r.hit);
  EXPECT_EQ(r.p, (TilePoint{0, 0}));
  EXPECT_EQ(r.q, (TilePoint{2, 1}));
}

TEST(TileShareTest, LeavingFlagByEndsAndSide) {
  struct Case {
    std::vector<TilePoint> points;
    uint32_t side;
    uint8_t flag;
  } cases[] = {
      {{{S / 2, S / 2}, {S + 10, S / 2}}, 0, 1},  // starts inside
      {{{S + 10, S / 2}, {S / 2, S / 2}}, 0, 0},  // ends inside
      {{{S / 2, S / 2}, {S / 2, -10}}, 1, 1},     // starts inside, whatever the side
      {{{S, 10}, {S + 10, 10}}, 0, 1},            // on the border: by x
      {{{S + 10, 10}, {S, 10}}, 0, 0},
      {{{10, S}, {10, S + 5}}, 1, 1},
      {{{0, 10}, {-5, 10}}, 2, 1},
      {{{-5, 10}, {0, 10}}, 2, 0},
      {{{10, 0}, {10, -5}}, 3, 1},
      {{{10, -5}, {10, 0}}, 3, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zcore::leaving_flag(c.points, c.side), c.flag) << c.side;
}

TEST(TileShareTest, ShareOfAPolylineInsideTheTile) {
  const zcore::PackedGeoCoordinate corner{8000u << 18, 6000u << 18};
  const auto at = [&](const TilePoint& p) {
    return zcore::PackedGeoCoordinate{corner.x + static_cast<uint32_t>(p.x), corner.y + static_cast<uint32_t>(p.y)};
  };
  const auto d = [&](const TilePoint& a, const TilePoint& b) { return double(zcore::distance_m(at(a), at(b))); };
  const TilePoint a{S / 4, S / 4}, b{S / 2, S / 2}, past{S + 1000, S + 10};
  struct Case {
    const char* name;
    std::vector<TilePoint> points;
    double share;
    double tolerance;
  } cases[] = {
      {"inside to a border point", {{S / 2, S / 2}, {S, S / 2}}, 1.0, 0.0},
      {"one point", {{S + 5, 5}}, 1.0, 0.0},
      {"zero length", {{S / 2, S / 2}, {S / 2, S / 2}}, 1.0, 0.0},
      {"outside", {{S + 5, 5}, {S + 500, 5}}, 0.0, 0.0},
      {"half inside", {{3 * S / 4, S / 2}, {5 * S / 4, S / 2}}, 0.5, 0.002},
      {"entering half", {{-S / 4, S / 2}, {S / 4, S / 2}}, 0.5, 0.002},
      {"crossing", {{-S, S / 2}, {2 * S, S / 2}}, 1.0 / 3, 0.002},
      // The last step misses (its line passes beyond the corner), so the
      // walk ends without any of it.
      {"missed last step", {a, b, past}, d(a, b) / (d(a, b) + d(b, past)), 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(zcore::share_inside(c.points, corner), c.share, c.tolerance);
  }
}

}  // namespace
