// The map point under a pixel: the centre under the flat anchor, and the
// forward projection of the answer back onto the asked pixel over flat,
// rotated and tilted views.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "render/GMapRenderer.h"
#include "render/RendererFixture.h"
#include "render/RenderTestSupport.h"

namespace {

using zcore::GfxPoint;
using zcore::GMapRenderer;
using zcore::PackedGeoCoordinate;

class PixelToGeo : public zgeo_test::RenderTest {
 protected:
  void view(GMapRenderer& r, zgeo_test::Canvas& canvas, uint32_t resolution, int16_t rotation, int16_t tilt) {
    ASSERT_EQ(r.init(&canvas.gfx, nullptr), 0u);
    r.set_center(zgeo_test::monaco_center());
    r.set_resolution(resolution);
    r.set_orientation(rotation);
    r.set_tilt(tilt);
    r.refresh_projection();
  }
};

TEST_F(PixelToGeo, TheFlatAnchorGivesTheCentreBack) {
  const struct {
    int32_t w, h;
    uint32_t resolution;
  } cases[] = {{640, 480, zgeo_test::resolution_for_mpp(4.5)}, {301, 199, 2048}, {1024, 768, 0x6000000}};
  for (const auto& c : cases) {
    zgeo_test::Canvas canvas(c.w, c.h);
    GMapRenderer r;
    view(r, canvas, c.resolution, 0, 0);
    PackedGeoCoordinate out{0, 0};
    r.pixel_to_geo(r.flat_anchor().x, r.flat_anchor().y, &out);
    EXPECT_EQ(out.x, r.center().x) << c.w << "x" << c.h;
    EXPECT_EQ(out.y, r.center().y) << c.w << "x" << c.h;
  }
}

// Within one pixel, or within the projection's own step where a tilted
// view skips rows. Tilted views stop at resolutions whose far field would
// reach around the world.
TEST_F(PixelToGeo, TheAnswerProjectsOntoTheAskedPixel) {
  struct View {
    const char* what;
    int16_t rotation, tilt;
  } views[] = {{"flat", 0, 0}, {"rotated", 43, 0}, {"upside down", 300, 0}, {"tilted", 0, 105},
               {"rotated and tilted", 470, 105}, {"slightly tilted", 129, 30}};
  std::mt19937 random(18);
  for (const View& v : views) {
    for (uint32_t resolution : {uint32_t{4096}, zgeo_test::resolution_for_mpp(4.5), uint32_t{0x4000000}}) {
      if (v.tilt && resolution < 0x10000) continue;
      zgeo_test::Canvas canvas(640, 480);
      GMapRenderer r;
      view(r, canvas, resolution, v.rotation, v.tilt);
      int worst = 0;
      for (int i = 0; i < 200; ++i) {
        const int32_t px = static_cast<int32_t>(random() % 640), py = static_cast<int32_t>(random() % 480);
        PackedGeoCoordinate m{0, 0};
        r.pixel_to_geo(px, py, &m);
        const GfxPoint s = r.project_point(m);
        const int32_t allowed = zgeo_test::projection_step(r, m);
        const int32_t off = std::max(std::abs(s.x - px), std::abs(s.y - py));
        worst = std::max(worst, off - allowed + 1);
        if (off > allowed) {
          ADD_FAILURE() << v.what << " at " << resolution << ": (" << px << ", " << py << ") came back as (" << s.x
                        << ", " << s.y << ")";
          break;
        }
      }
      EXPECT_LE(worst, 1) << v.what;
    }
  }
}

}  // namespace
