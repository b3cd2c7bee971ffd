// The projection callbacks on the shared point buffer: visibility, the
// thinning of the anti-aliased form, the edge flags of polygons, point
// margins, and inputs longer than the buffer's first 256 points.
#include <gtest/gtest.h>

#include <vector>

#include "render/view/GMapView.h"

namespace {

using zcore::GfxPoint;
using zcore::GMapView;
using zcore::PackedGeoCoordinate;

// Runs the projection callbacks the way a drawing layer would: map points go in through set_input,
// a callback of the installed projection is called, and pixels, edge flags and the number of
// points kept are read back. ViewFixture prepares the view, so distances can be worked out by hand
// at 256 map units a pixel. The last test reuses one buffer for a polyline, a polygon and a
// reserve, to check that growing it loses nothing.
constexpr uint32_t kCx = 0x80000000, kCy = 0x40000000;  // the equator

// A 1024 x 768 view at resolution 2^24 (256 map units a pixel vertically)
// whose visible box is the screen's.
struct ViewFixture {
  // Centre, resolution, viewport, tilt and scale are set before the projection is installed from
  // them. The visible box comes last because it needs the inverse transform.
  explicit ViewFixture(int16_t tilt = 0) {
    v.set_center({kCx, kCy});
    v.set_resolution(0x1000000);
    v.bind_viewport(1024, 768, false);
    v.set_tilt(tilt);
    v.set_scale(v.resolution());
    v.install_projection(100);
    // The lower left and upper right corners of the screen; map y grows to the north, so both
    // differences are positive.
    const PackedGeoCoordinate a = v.flat_inverse(0, 768), b = v.flat_inverse(1024, 0);
    v.set_visible_box({a.x, a.y, b.x - a.x, b.y - a.y});
    // An EXPECT because a constructor cannot use the ASSERT macros, which return from the
    // function.
    EXPECT_EQ(v.points().allocate(), 0u);
    // Null selects the buffer's own points as input; each test then points it at its own array.
    v.points().set_input(nullptr);
  }
  GMapView v;
};

TEST(Projection, PolylineOutsideTheVisibleBoxIsDropped) {
  ViewFixture f;
  // 0x1000000 units are about 65536 pixels to the east, far outside the box.
  std::vector<PackedGeoCoordinate> far = {{kCx + 0x1000000, kCy}, {kCx + 0x1000100, kCy + 5}};
  f.v.points().set_input(far.data());
  uint32_t n = 2;
  EXPECT_FALSE(f.v.projection().polyline(f.v, &n));
  EXPECT_EQ(n, 0u);
}

TEST(Projection, PolylineDropsRepeatedPixels) {
  ViewFixture f;
  // 10 map units south of the centre are the same pixel.
  std::vector<PackedGeoCoordinate> line = {{kCx, kCy}, {kCx, kCy - 10}, {kCx, kCy - 2560}, {kCx + 0x10000, kCy - 2560}};
  f.v.points().set_input(line.data());
  uint32_t n = 4;
  EXPECT_TRUE(f.v.projection().polyline(f.v, &n));
  // 10 units are 0.04 of a pixel, so the second point falls on the first and is dropped; 2560
  // units are 10 pixels and stay. The points kept are moved together, so out[1] is the third input
  // point.
  EXPECT_EQ(n, 3u);
  const GfxPoint* out = f.v.points().output();
  EXPECT_EQ(out[0].x, 512);
  EXPECT_EQ(out[0].y, 384);
  EXPECT_GT(out[1].y, out[0].y);
  EXPECT_GT(out[2].x, out[1].x);
}

struct ThinningCase {
  const char* what;
  std::vector<int32_t> y;  // map y offsets: 1 unit is about 1/256 pixel
  // Indexes into y of the points that must survive, in order.
  std::vector<uint32_t> kept;
};

TEST(Projection, AntiAliasedPolylineThinning) {
  const ThinningCase cases[] = {
      {"half a pixel dropped, far points kept", {0, 100, 1700, 3400}, {0, 2, 3}},
      {"interior points within 6 pixels dropped", {0, 200, 400, 2000}, {0, 3}},
      {"a last point within half a pixel dropped", {0, 2000, 2050}, {0, 1}},
      {"a last point within 6 pixels kept", {0, 2000, 2200}, {0, 1, 2}},
      {"one point is not a line", {0, 50}, {0}},
  };
  // In pixels the first case is 0, 0.4, 6.6 and 13.3. Distances count from the last point kept:
  // 2050 is 8 pixels from the start but 0.2 from 2000, so it goes. 2200 lies 0.8 from 2000 and
  // stays as the end of the line.
  for (const ThinningCase& c : cases) {
    ViewFixture f;
    std::vector<PackedGeoCoordinate> line;
    for (int32_t y : c.y) line.push_back({kCx, kCy + static_cast<uint32_t>(y)});
    f.v.points().set_input(line.data());
    uint32_t n = static_cast<uint32_t>(line.size());
    const bool visible = f.v.projection().polyline_aa(f.v, &n);
    ASSERT_EQ(n, c.kept.size()) << c.what;
    // Fewer than two points left means nothing to draw, so the callback returns false.
    EXPECT_EQ(visible, c.kept.size() > 1) << c.what;
    for (uint32_t i = 0; i < n; ++i) {
      // The index goes through kept, so the test notices when the right number of points survives
      // but the wrong ones.
      const GfxPoint expected = f.v.project_flat(line[c.kept[i]], 8);
      EXPECT_EQ(f.v.points().output()[i].y, expected.y) << c.what << " point " << i;
    }
  }
}

// Flag i belongs to the edge that ends at point i, so flag 0 is the closing edge from the last
// point to the first. An edge along one map axis, with equal x or equal y, counts as a tile cut
// and has its flag cleared.
struct FlagCase {
  const char* what;
  std::vector<PackedGeoCoordinate> offsets;
  std::vector<bool> flags;
};

TEST(Projection, PolygonEdgeFlagsClearAlongTileCuts) {
  const FlagCase cases[] = {
      {"a tile square: every edge a cut", {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {false, false, false, false}},
      {"a triangle: no cut", {{0, 0}, {1000, 500}, {300, 1000}}, {true, true, true}},
      {"one cut edge", {{0, 0}, {1000, 0}, {700, 800}}, {true, false, true}},
      {"the closing edge is a cut", {{0, 0}, {500, 700}, {0, 900}}, {false, true, true}},
  };
  for (const FlagCase& c : cases) {
    ViewFixture f;
    std::vector<PackedGeoCoordinate> poly;
    for (const PackedGeoCoordinate& o : c.offsets) poly.push_back({kCx + o.x, kCy + o.y});
    f.v.points().set_input(poly.data());
    EXPECT_TRUE(f.v.projection().polygon(f.v, static_cast<uint32_t>(poly.size()))) << c.what;
    for (uint32_t i = 0; i < poly.size(); ++i) EXPECT_EQ(f.v.points().flag(i), c.flags[i]) << c.what << " " << i;
  }
}

TEST(Projection, PolygonOutsideTheVisibleBoxIsNotProjected) {
  ViewFixture f;
  std::vector<PackedGeoCoordinate> poly = {{kCx + 0x4000000, kCy}, {kCx + 0x4001000, kCy}, {kCx + 0x4001000, kCy + 500}};
  f.v.points().set_input(poly.data());
  // The polygon callback takes the count by value, so the return value is what reports that
  // nothing was projected.
  EXPECT_FALSE(f.v.projection().polygon(f.v, 3));
}

TEST(Projection, PointMargins) {
  struct Case {
    const char* what;
    int16_t tilt;
    int32_t dx_pixels;  // from the centre
    int32_t left, right;
    bool visible;
  } cases[] = {
      {"the centre", 0, 0, 12, 12, true},
      {"5 pixels left of the screen, margin 12", 0, -517, 12, 12, true},
      {"5 pixels left of the screen, margin 0", 0, -517, 0, 12, false},
      {"past the right margin", 0, 530, 12, 12, false},
      {"tilted centre", 105, 0, 12, 12, true},
      {"tilted, outside the visible box", 105, 3000, 12, 12, false},
  };
  // The centre is at pixel 512, so -517 lands at -5: inside a left margin of 12, outside one of 0.
  // 530 lands at 1042, past 1024 + 12 = 1036.
  for (const Case& c : cases) {
    ViewFixture f(c.tilt);
    // Map units per pixel horizontally at the equator: about 2^32 / 2^24.
    const PackedGeoCoordinate p{kCx + static_cast<uint32_t>(c.dx_pixels * 257), kCy};
    // The factor 257 is 256 * 256 / 255, for the cosine of 255 at the equator. A negative offset
    // wraps in unsigned arithmetic and so moves the point west.
    f.v.points().set_input(&p);
    EXPECT_EQ(f.v.projection().point(f.v, c.left, c.right), c.visible) << c.what;
  }
}

TEST(Projection, LongInputsAreProjectedWhole) {
  ViewFixture f;
  std::vector<PackedGeoCoordinate> line;
  // Neighbours are about 32 pixels apart in x and a little over 1 in y, so no two share a pixel
  // and none may be dropped. The line runs about 3500 pixels north, well past the screen.
  for (uint32_t i = 0; i < 3000; ++i) line.push_back({kCx + (i % 2) * 0x2000, kCy + i * 300});
  f.v.points().set_input(line.data());
  uint32_t n = 3000;
  EXPECT_TRUE(f.v.projection().polyline(f.v, &n));
  EXPECT_EQ(n, 3000u);
  EXPECT_GE(f.v.points().capacity(), 3000u);
  const GfxPoint last = f.v.project_flat(line.back());
  EXPECT_EQ(f.v.points().output()[2999].x, last.x);
  EXPECT_EQ(f.v.points().output()[2999].y, last.y);

  // The input set for the polyline is still in place and must not have been changed by it.
  EXPECT_TRUE(f.v.projection().polygon(f.v, 3000));
  EXPECT_TRUE(f.v.points().flag(2999));  // (x differs, y differs) from point 2998
  EXPECT_EQ(f.v.points().output()[2999].y, last.y);

  // The buffer's own points survive growing.
  f.v.points().set_input(nullptr);
  f.v.points().map_points()[0] = {kCx, kCy};
  ASSERT_TRUE(f.v.points().reserve(10000));
  // If reserve moves the points, input() has to follow, or it would refer to the old storage.
  EXPECT_EQ(f.v.points().input(), f.v.points().map_points());
  EXPECT_EQ(f.v.points().map_points()[0].x, kCx);
}

}  // namespace
