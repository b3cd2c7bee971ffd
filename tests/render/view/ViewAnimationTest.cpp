// Animated moves, zooms, rotations and tilts of the view on a manual
// clock, and the frame loop that steps them.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "common/time/Clock.h"
#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "render/RenderTestSupport.h"

namespace {

using zcore::GMapRenderer;
using zcore::ManualClock;
using zcore::PackedGeoCoordinate;

// Moves the view by hand-set time: a case starts a transition, rotation or tilt on a GMapRenderer,
// then step() advances the manual clock and runs one animation tick, after which centre,
// resolution, angles and motion state are compared. SetUp puts the manual clock in place and
// TearDown takes it away again. start() gives each renderer the same view, so distances in pixels
// mean the same in every case. The last two tests cover a renderer without a canvas and a run
// across the 32-bit tick limit.
class ViewAnimation : public zgeo_test::RenderTest {
 public:  // the table's cases drive the fixture
  // After the process reset, which restores the system clock.
  void SetUp() override {
    RenderTest::SetUp();
    scoped.emplace(clock);
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp, so the manual clock is gone before the base class
    // cleans up.
    scoped.reset();
    RenderTest::TearDown();
  }

  // A 640 x 480 view (half-diagonal 440 pixels) over Monaco at 4.5 m per
  // pixel, the clock at `start`.
  void start(GMapRenderer& r, uint64_t start_ms = 1000) {
    clock.set_ticks_ms(start_ms);
    ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
    r.set_center(zgeo_test::monaco_center());
    r.set_resolution(zgeo_test::resolution_for_mpp(4.5));
    // Comes after the centre and resolution it is computed from.
    r.refresh_projection();
  }
  // The centre moved by (dx, dy) screen pixels (dy upwards).
  static PackedGeoCoordinate moved(const GMapRenderer& r, int32_t dx, int32_t dy) {
    const PackedGeoCoordinate d = r.delta(dx, dy);
    return {r.center().x + d.x, r.center().y + d.y};
  }
  // One call is one frame however large ms is, so a case chooses between many short frames and a
  // single long one.
  void step(GMapRenderer& r, uint32_t ms) {
    clock.advance_ms(ms);
    r.animation_tick();
  }

  ManualClock clock;
  // Declared after clock and therefore destroyed before it, as it refers to that clock.
  std::optional<zcore::ScopedClock> scoped;
  zgeo_test::Canvas canvas{640, 480};
};

TEST_F(ViewAnimation, Cases) {
  struct Case {
    const char* what;
    std::function<void(ViewAnimation&, GMapRenderer&)> run;
  };
  const Case cases[] = {
      {"e = 10 reaches its target on the first step at or after 1024 ms",
       [](ViewAnimation& t, GMapRenderer& r) {
         const PackedGeoCoordinate target = moved(r, 100, 50);
         const uint32_t scale = r.resolution() * 2;
         // A scale of 0 and an angle of -1 leave those parts alone, as later cases use them. The
         // last two arguments are slow and keep_centre.
         r.start_transition(1, &target, scale, -1, false, false);
         ASSERT_TRUE(r.motion().moving);
         // The run lasts 2 to the power of the exponent in milliseconds, so 10 means 1024 and the
         // steps below stop at 512, 1023 and 1024.
         EXPECT_EQ(r.motion().exponent, 10u);
         t.step(r, 512);
         EXPECT_NE(r.center().x, target.x);
         EXPECT_NE(r.resolution(), scale);
         t.step(r, 511);
         EXPECT_TRUE(r.motion().moving) << "1023 ms";
         EXPECT_NE(r.center().x, target.x);
         t.step(r, 1);
         EXPECT_FALSE(r.motion().moving);
         // The last step has to land exactly on the target; a rounding rest from the interpolation
         // would show here.
         EXPECT_EQ(r.center().x, target.x);
         EXPECT_EQ(r.center().y, target.y);
         EXPECT_EQ(r.resolution(), scale);
       }},
      {"a short mode-0 move behaves as mode 1 with 1024 ms",
       [](ViewAnimation& t, GMapRenderer& r) {
         const PackedGeoCoordinate target = moved(r, 120, 0);
         r.start_transition(0, &target, 0, -1, false, false);
         EXPECT_TRUE(r.motion().moving);
         EXPECT_FALSE(r.motion().flying);
         EXPECT_EQ(r.motion().exponent, 10u);
         t.step(r, 1024);
         EXPECT_EQ(r.center().x, target.x);
       }},
      {"a long mode-0 move flies over an arc for 2048 ms",
       [](ViewAnimation& t, GMapRenderer& r) {
         const uint32_t scale = r.resolution();
         const PackedGeoCoordinate target = moved(r, 200000, 0);
         r.start_transition(0, &target, 0, -1, false, false);
         EXPECT_TRUE(r.motion().flying);
         EXPECT_EQ(r.motion().exponent, 11u);
         t.step(r, 1024);
         // A smaller resolution shows more of the map, so the middle of the flight is more than
         // four times farther out than either end.
         EXPECT_LT(r.resolution(), scale / 4) << "zoomed out half way";
         t.step(r, 1024);
         EXPECT_EQ(r.center().x, target.x);
         EXPECT_EQ(r.resolution(), scale);
       }},
      {"a mode-1 move farther than four half-diagonals jumps at once",
       [](ViewAnimation&, GMapRenderer& r) {
         // Four half-diagonals of 440 pixels are 1760, so 1800 jumps and the 1700 below still
         // runs.
         const PackedGeoCoordinate target = moved(r, 0, 1800);
         r.start_transition(1, &target, 0, -1, false, false);
         EXPECT_FALSE(r.motion().moving);
         EXPECT_EQ(r.center().y, target.y);
         EXPECT_TRUE(r.changed());
         // Measured from the centre after the jump, which is where the second move starts.
         const PackedGeoCoordinate near = moved(r, 0, 1700);
         r.start_transition(1, &near, 0, -1, false, false);
         EXPECT_TRUE(r.motion().moving) << "1,700 pixels run";
       }},
      {"mode 2 with keep_centre takes only the scale",
       [](ViewAnimation&, GMapRenderer& r) {
         const PackedGeoCoordinate c = r.center();
         const PackedGeoCoordinate target = moved(r, 10, 10);
         // No step follows, because mode 2 takes effect within the call. The scale of 1000 is
         // below the smallest resolution and is raised to it.
         r.start_transition(2, &target, 1000, -1, false, true);
         EXPECT_EQ(r.center().x, c.x);
         EXPECT_EQ(r.resolution(), GMapRenderer::kMinResolution) << "clamped";
       }},
      {"slow gives 8192 ms",
       [](ViewAnimation& t, GMapRenderer& r) {
         const PackedGeoCoordinate target = moved(r, 50, 0);
         r.start_transition(1, &target, 0, -1, true, false);
         // 2 to the power of 13 is 8192, eight times the usual 1024.
         EXPECT_EQ(r.motion().exponent, 13u);
         t.step(r, 8191);
         EXPECT_TRUE(r.motion().moving);
         t.step(r, 1);
         EXPECT_FALSE(r.motion().moving);
       }},
      {"rotating from 500 to 10 moves through 505",
       [](ViewAnimation& t, GMapRenderer& r) {
         r.set_orientation(500);
         // The short way is 22 units up through 512, which wraps to 0, and not 490 units down.
         r.animate_orientation(10);
         t.step(r, 50);
         EXPECT_EQ(r.orientation(), 500) << "before 51 ms";
         t.step(r, 1);
         EXPECT_EQ(r.orientation(), 505);
         std::vector<int16_t> seen;
         // The bound of 40 frames ends the loop if the rotation never stops; the check after it
         // then fails.
         for (int i = 0; i < 40 && r.motion().rotating; ++i) t.step(r, 51), seen.push_back(r.orientation());
         EXPECT_EQ(r.orientation(), 10);
         // Angles between 11 and 504 would mean that the view turned the long way round or
         // overshot.
         for (int16_t a : seen) EXPECT_TRUE(a >= 505 || a <= 10) << a;
       }},
      {"the orientation animation ends after 3001 ms at the latest",
       [](ViewAnimation& t, GMapRenderer& r) {
         r.animate_orientation(256);
         t.step(r, 1500);
         t.step(r, 1500);
         EXPECT_TRUE(r.motion().rotating);
         EXPECT_NE(r.orientation(), 256);
         // Two frames of 1500 ms do not bring the view to 256, so it is the time limit that ends
         // the turn here and sets the target angle.
         t.step(r, 1);
         EXPECT_FALSE(r.motion().rotating);
         EXPECT_EQ(r.orientation(), 256);
       }},
      {"a transition's orientation starts the rotation",
       [](ViewAnimation& t, GMapRenderer& r) {
         // With no target and a scale of 0 only the angle changes. It is taken modulo 512, so 513
         // becomes 1.
         r.start_transition(1, nullptr, 0, 513, false, false);
         EXPECT_EQ(r.motion().target_angle, 1);
         t.step(r, 60);
         EXPECT_EQ(r.orientation(), 1);
       }},
      {"tilt 0 to 105 in 10 ms steps takes about 1.05 s",
       [](ViewAnimation& t, GMapRenderer& r) {
         // Here -1 asks for the default perspective, which is 105.
         r.set_perspective(-1, true);
         int ms = 0;
         while (r.motion().tilting && ms < 5000) t.step(r, 10), ms += 10;
         EXPECT_EQ(r.tilt(), 105);
         // One unit of tilt takes 10 ms, so 105 units need 1050 ms, with one frame more allowed.
         EXPECT_GE(ms, 1050);
         EXPECT_LE(ms, 1060);
       }},
      {"frames closer than 10 ms apart still tilt",
       [](ViewAnimation& t, GMapRenderer& r) {
         r.set_perspective(20, true);
         // A 4 ms frame is too short for a whole unit, so the unused time has to carry over from
         // frame to frame. The 400 ms in all are twice what 20 units need.
         for (int i = 0; i < 100; ++i) t.step(r, 4);
         EXPECT_EQ(r.tilt(), 20);
       }},
      {"set_perspective without animation tilts at once",
       [](ViewAnimation&, GMapRenderer& r) {
         // Clears what the set-up may have left in the flag, so that it reports this call alone.
         r.set_changed(false);
         r.set_perspective(70, false);
         EXPECT_EQ(r.tilt(), 70);
         EXPECT_TRUE(r.changed());
       }},
      {"set_view sets what is given",
       [](ViewAnimation&, GMapRenderer& r) {
         const PackedGeoCoordinate c = r.center();
         r.set_changed(false);
         // The null centre is kept, 0x7000000 is cut to the largest resolution and 515 wraps to 3.
         // A tilt of -1 leaves it at 0, whereas set_perspective takes -1 as the default.
         r.set_view(nullptr, 0x7000000, 515, -1);
         EXPECT_EQ(r.center().x, c.x);
         EXPECT_EQ(r.resolution(), GMapRenderer::kMaxResolution);
         EXPECT_EQ(r.orientation(), 3);
         EXPECT_EQ(r.tilt(), 0);
         EXPECT_TRUE(r.changed());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new renderer for each case, and start() sets the clock back to 1000 ms, so no motion
    // carries over.
    GMapRenderer r;
    start(r);
    c.run(*this, r);
  }
}

TEST_F(ViewAnimation, WithoutAGfxATransitionChangesNothing) {
  GMapRenderer r;
  // init() is not called here, so the scale table has to be built by hand.
  r.build_scale_table();
  r.set_center(zgeo_test::monaco_center());
  r.set_resolution(100000);
  const PackedGeoCoordinate c = r.center(), target{c.x + 5000, c.y};
  for (uint32_t mode : {0u, 1u, 2u}) {
    // Mode 2 is included because it would otherwise apply its values at once, without waiting for
    // a tick.
    r.start_transition(mode, &target, 200000, 10, false, false);
    EXPECT_FALSE(r.animating()) << mode;
    EXPECT_EQ(r.center().x, c.x) << mode;
    EXPECT_EQ(r.resolution(), 100000u) << mode;
    EXPECT_FALSE(r.changed()) << mode;
  }
}

TEST_F(ViewAnimation, ATransitionAcrossTheTickWrapEndsAsElsewhere) {
  auto trajectory = [this](uint64_t start_ms) {
    GMapRenderer r;
    start(r, start_ms);
    const PackedGeoCoordinate target = moved(r, 300, -200);
    r.start_transition(1, &target, r.resolution() / 2, -1, false, false);
    std::vector<uint32_t> path;
    for (int i = 0; i < 12; ++i) {
      step(r, 100);
      // The animating flag is stored as 0 or 1 at the end of each group of four, which makes the
      // last element of the path tell whether the motion ended.
      path.insert(path.end(), {r.center().x, r.center().y, r.resolution(), r.animating()});
    }
    return path;
  };
  // The first run starts 500 ms before the 32-bit tick count wraps, so its fifth step lands on the
  // wrap. Twelve steps make 1200 ms, enough for the 1024 ms transition to finish.
  const std::vector<uint32_t> across = trajectory(0x100000000ull - 500), elsewhere = trajectory(77777);
  // The paths are compared number for number, so a wrong elapsed time in a single frame after the
  // wrap is enough to fail.
  EXPECT_EQ(across, elsewhere);
  EXPECT_EQ(across.back(), 0u) << "ended";
}

}  // namespace
