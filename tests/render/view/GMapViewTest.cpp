// The view's arithmetic: the scale table and zoom conversions, the factors,
// rotation and tilt, the flat and tilted transforms and their inverses.
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/geometry/GeoMath.h"
#include "render/view/GMapView.h"

namespace {

using zcore::GfxPoint;
using zcore::GMapView;
using zcore::PackedGeoCoordinate;

// Drives a bare GMapView, without a renderer, and compares it with values worked out from its
// integer arithmetic. The first tests cover the scale table and the factors derived from
// resolution and scale. The later ones bind a viewport through bind() and send points through the
// flat or tilted transform and back, allowing for the rounding of the fixed-point sines and
// cosines.
TEST(GMapView, ScaleTableRunsGeometricallyFrom2048To0x6000000) {
  GMapView v;
  const uint32_t* t = v.scale_table();
  EXPECT_EQ(t[0], 2048u);
  EXPECT_EQ(t[16], 0x6000000u);
  for (int i = 1; i <= 16; ++i) {
    // The ends are a factor of 49152 apart, and its 16th root is about 1.96, so each step falls
    // just short of doubling.
    const double ratio = static_cast<double>(t[i]) / t[i - 1];
    EXPECT_GT(ratio, 1.9) << i;
    EXPECT_LT(ratio, 2.0) << i;
  }
  EXPECT_EQ(v.zoom_level_to_scale(3), t[3]);
  // Levels past the end of the table give its last entry.
  EXPECT_EQ(v.zoom_level_to_scale(40), t[16]);
}

TEST(GMapView, ScaleToZoomLevelTakesTheNearerLevelTiesUp) {
  GMapView v;
  const uint32_t* t = v.scale_table();
  struct Case {
    uint32_t s;
    uint32_t level;
  } cases[] = {
      {t[3], 3}, {t[3] + (t[4] - t[3]) / 2, (t[4] - t[3]) % 2 ? 3u : 4u}, {t[3] + (t[4] - t[3] + 1) / 2, 4},
      {2047, 0}, {0, 0}, {0x6000000, 16}, {0xFFFFFFFF, 16}, {t[15] + 1, 15},
  };
  // Half of an odd gap, rounded down, lies below the middle and stays at level 3; half of an even
  // gap is an exact tie and goes up to 4. Scales outside the table take the level at the nearer
  // end.
  for (const Case& c : cases) EXPECT_EQ(v.scale_to_zoom_level(c.s), c.level) << c.s;
}

TEST(GMapView, ZoomPositionsSpanTheTable) {
  GMapView v;
  const uint32_t* t = v.scale_table();
  EXPECT_EQ(v.zoom_position_to_scale(0, 256), t[0]);
  EXPECT_EQ(v.zoom_position_to_scale(-5, 256), t[0]);
  // Position 255 is the last of 256 and is pinned to the top entry, although at 16 positions a
  // level it would stop just short of level 16. The inverse gives 255 back, not 256.
  EXPECT_EQ(v.zoom_position_to_scale(255, 256), t[16]);
  EXPECT_EQ(v.zoom_position_to_scale(16 * 8, 256), t[8]);  // 8 levels of 16 positions
  EXPECT_EQ(v.scale_to_zoom_position(t[0], 256), 0u);
  EXPECT_EQ(v.scale_to_zoom_position(t[16], 256), 255u);
  EXPECT_EQ(v.scale_to_zoom_position(t[8], 256), 128u);
}

TEST(GMapView, QNodeZoomLevelIsTheTopBitOfTheResolutionOver1024) {
  EXPECT_EQ(GMapView::qnode_zoom_level_of(2048), 1u);
  EXPECT_EQ(GMapView::qnode_zoom_level_of(1024), 0u);
  // 0x6000000 / 1024 is 0x18000, whose top bit is bit 15.
  EXPECT_EQ(GMapView::qnode_zoom_level_of(0x6000000), 15u);
  EXPECT_EQ(GMapView::qnode_zoom_level_of(0x400000), 12u);
}

TEST(GMapView, FitScale) {
  EXPECT_EQ(zcore::fit_scale(1000, 1000), 0xFFFFFFFFu);
  EXPECT_EQ(zcore::fit_scale(10, 1000), 0xFFFFFFFFu);
  // The values agree with 0xFFFFFFFF * 512 / 0x80000000 rounded down, which is 1023 and not 1024;
  // extents that already fit give the full 0xFFFFFFFF.
  EXPECT_EQ(zcore::fit_scale(0x80000000u, 512), 1023u);
}

TEST(GMapView, HorizontalBaseAndFactors) {
  GMapView v;
  // Both values are 0.6875 of the argument: 5632 / 8192 and 2816 / 4096.
  EXPECT_EQ(v.horizontal_base(8192), 5632u);
  EXPECT_EQ(v.horizontal_base(4096), 2816u);
  v.set_center({0, 0x40000000});  // the equator: cosine 255
  EXPECT_EQ(v.horizontal_base(0x2000000), (0x2000000u >> 8) * 255);
  // The shift k tells how many bits the factors keep: ky << (16 - k) gives s back in every row.
  // For s = 0x20000 with k = 8, kx is (122400 + 5632) >> 8 = 500 and ky is 0x200.
  struct Case {
    uint32_t stored, s;
    int32_t kx, ky;
    uint32_t k;
  } cases[] = {
      {0x2000000, 0x2000000, static_cast<int32_t>(((0x2000000u >> 8) * 255) >> 16), 0x200, 0},
      {0x20000, 0x20000, static_cast<int32_t>(((((0x20000u - 8192) * 255) >> 8) + 5632) >> 8), 0x200, 8},
      {0x8000, 0x8000, static_cast<int32_t>((((0x8000u - 8192) * 255) >> 8) + 5632), 0x8000, 16},
      // The middle branch reads the stored resolution, not s.
      {0x8000, 0x20000, static_cast<int32_t>((((0x20000u - 8192) * 255) >> 8) + 5632), 0x20000, 16},
  };
  // The stored resolution and the scale are set apart because the last row needs them to differ: s
  // = 0x20000 gets shift 16 there, but 8 where the stored value is 0x20000 too.
  for (const Case& c : cases) {
    v.set_resolution(c.stored);
    v.set_scale(c.s);
    EXPECT_EQ(v.factor_x(), c.kx) << c.s;
    EXPECT_EQ(v.factor_y(), c.ky) << c.s;
    EXPECT_EQ(v.factor_shift(), c.k) << c.s;
  }
}

TEST(GMapView, PixelsAndMapUnits) {
  GMapView v;
  v.set_resolution(0x1000000);
  EXPECT_EQ(v.pixels_to_map_units(100), 100u * 256);  // 2^32 / 2^24 units a pixel
  EXPECT_EQ(v.map_units_to_pixels(256 * 100, 0, true), 100);
  EXPECT_EQ(v.map_units_to_pixels(-256 * 100, 0, true), -100);
}

TEST(GMapView, SetOrientationWithTheStoredAngleChangesNothing) {
  GMapView v;
  v.set_orientation(0);
  // An angle of 0 must leave the sine and cosine of 0. The full cosine is 255, not 256, which is
  // where the small losses of the transforms come from.
  EXPECT_EQ(v.rotation_sin(), 0);
  EXPECT_EQ(v.rotation_cos(), 255);
  v.set_orientation(128);
  EXPECT_EQ(v.rotation_sin(), zcore::sin512(128));
  EXPECT_EQ(v.rotation_cos(), zcore::cos512(128));
  v.set_orientation(128);
  EXPECT_EQ(v.orientation(), 128);
  EXPECT_EQ(v.rotation_sin(), zcore::sin512(128));
  EXPECT_EQ(v.default_perspective(), 105);
}

// Gives resolution and scale the same number, so the branch picked by the stored resolution fits
// the scale the factors are built from.
void bind(GMapView& v, int32_t w, int32_t h, uint32_t resolution) {
  v.set_resolution(resolution);
  v.bind_viewport(w, h, false);
  v.set_scale(resolution);
}

TEST(GMapView, FlatUnrotatedCentreProjectsToTheFlatAnchor) {
  GMapView v;
    bind(v, 640, 480, 0x800000);
  const GfxPoint f = v.flat_anchor();
  EXPECT_EQ(f.x, 320);
  EXPECT_EQ(f.y, 240);
  const GfxPoint p = v.project_flat(v.center());
  EXPECT_EQ(p.x, f.x);
  EXPECT_EQ(p.y, f.y);
  // North is up, east is right.
  const PackedGeoCoordinate ne{v.center().x + 0x10000, v.center().y + 0x10000};
  // Map y grows to the north while screen y grows downwards, so a point to the north-east has a
  // larger x and a smaller y.
  const GfxPoint q = v.project_flat(ne);
  EXPECT_GT(q.x, f.x);
  EXPECT_LT(q.y, f.y);
}

TEST(GMapView, FlatInverseUndoesTheProjection) {
  for (int16_t rotation : {0, 37, 200, 400}) {
    GMapView v;
    bind(v, 800, 600, 0x1800000);
    v.set_orientation(rotation);
    for (GfxPoint s : {GfxPoint{0, 0}, GfxPoint{799, 0}, GfxPoint{123, 456}, GfxPoint{400, 300}}) {
      // The cosine 255 of the projection and the 10-bit reciprocal of the
      // inverse give up to about 2 % of the distance from the anchor.
      const GfxPoint back = v.project_flat(v.flat_inverse(s.x, s.y));
      // The corner (0, 0) is 400 + 300 pixels from the anchor and may be off by 2 + 14 = 16; the
      // anchor itself by 2.
      const int32_t slack = 2 + (std::abs(s.x - 400) + std::abs(s.y - 300)) / 50;
      EXPECT_LE(std::abs(back.x - s.x), slack) << rotation;
      EXPECT_LE(std::abs(back.y - s.y), slack) << rotation;
    }
  }
}

TEST(GMapView, TiltDivisorFloorsAt64AndUntiltInvertsTheTilt) {
  GMapView v;
    bind(v, 1024, 768, 0x800000);
  v.set_tilt(105);
  const int32_t ts = v.tilt_sin(), tc = v.tilt_cos();
  // A point far below the tilt centre: 512 - ts * d / 256 is below 64.
  const int32_t d = 4000;
  ASSERT_LT(512 - ((ts * d) >> 8), 64);
  // The tilt centre is (512, 192), half the width and a quarter of the height. With the divisor
  // held at 64 the enlargement stops at 512 / 64 = 8, so 100 pixels to the right become 800.
  const GfxPoint far = v.tilt_point({612, 192 + d});
  EXPECT_EQ(far.x, (100 << 9) / 64 + 512);
  EXPECT_EQ(far.y, (((tc * d) >> 8) << 9) / 64 + 192);
  for (GfxPoint s : {GfxPoint{512, 192}, GfxPoint{100, 700}, GfxPoint{900, 50}, GfxPoint{0, 400}}) {
    // The cosine's truncated products lose up to about 2 % of the
    // distance from the tilt centre.
    const GfxPoint back = v.tilt_point(v.untilt(s));
    const int32_t slack = 2 + (std::abs(s.x - 512) + std::abs(s.y - 192)) / 50;
    EXPECT_LE(std::abs(back.x - s.x), slack);
    EXPECT_LE(std::abs(back.y - s.y), slack);
  }
}

TEST(GMapView, HorizonOffsetOnlyInSteepViews) {
  GMapView v;
    bind(v, 1024, 768, 0x800000);
  v.install_projection(144);
  EXPECT_EQ(v.horizon_offset(), 0);
  v.set_tilt(105);
  // The projection is installed again after each change of tilt, since the offset is read for the
  // view as installed.
  v.install_projection(144);
  // 41 is 105 - 64, the part of the tilt beyond 64. The second factor is 896 * 144 / 1022 = 126
  // after rounding down.
  const int32_t expected = (zcore::sin512(41) * (((0x4000000 - 0x800000) >> 16) * 144 / 1022)) >> 7;
  EXPECT_EQ(v.horizon_offset(), expected);
  EXPECT_GT(expected, 0);
  // Just below 64, so the offset has to vanish again even though the previous projection had one.
  v.set_tilt(63);
  v.install_projection(144);
  EXPECT_EQ(v.horizon_offset(), 0);
}

}  // namespace
