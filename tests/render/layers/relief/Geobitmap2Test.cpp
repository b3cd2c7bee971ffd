// The sun-shaded world picture: the factory's codes, the resolution step of
// code 21, the shading floor and the corner brightness of a drawn tile for
// the sun of a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "common/geometry/Qnr.h"
#include "common/geometry/QnrTile.h"
#include "common/memory/Mem.h"
#include "common/time/Clock.h"
#include "mapdata/ManagerFixture.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/RenderGlobals.h"
#include "render/image/TileShading.h"
#include "render/layers/RenderLayerFactory.h"
#include "render/layers/relief/GRenderLayer_geobitmap2.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

// 2026-03-20 (day 78) at 12:00 UTC, in milliseconds since 1970.
constexpr int64_t kEquinoxNoon = 1773964800000LL + 12 * 3600 * 1000LL;

// Records the shading words of the tiles drawn through it.
class ShadingGfx : public GGfx {
 public:
  void draw_bitmap_shaded(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BMCacheEntry* bitmap,
                          const int32_t* shading) override {
    // Words 6 to 9 are the corner brightnesses in the order top left, top right, bottom left,
    // bottom right, which the corner loop below relies on.
    calls.push_back({shading[6], shading[7], shading[8], shading[9]});
    GGfx::draw_bitmap_shaded(x0, y0, x1, y1, bitmap, shading);
  }
  // Only the alpha is kept and nothing is painted, since the test asks just whether the unshaded
  // path was taken.
  void draw_bitmap_scaled(int32_t, int32_t, int32_t, int32_t, const BMCacheEntry*, uint8_t alpha) override {
    scaled.push_back(alpha);
  }
  std::vector<std::array<int32_t, 4>> calls;
  std::vector<uint8_t> scaled;
};

// Answers every tile with a small grey bitmap.
class GreyWorld : public GRenderLayer_geobitmap2 {
 public:
  using GRenderLayer_geobitmap2::GRenderLayer_geobitmap2;
  // Replaces the lookup of real tiles, so the drawing code runs without any picture data on disk.
  BMCacheEntry* load_tile(uint32_t qnr, GMapDataManager*, const uint32_t*) override {
    uint8_t* px = nullptr;
    // Room for 4 x 4 pixels of four bytes, the 64 bytes filled below.
    if (mem_alloc(16 * 4, &px) != 0) return nullptr;
    std::memset(px, 0x80, 64);
    return new BMCacheEntry(qnr, resolution_step(), 4, 4, px, 0);
  }
};

}  // namespace

TEST(Geobitmap2, FactoryCodesAndKind) {
  for (uint32_t code : {14u, 21u}) {
    ASSERT_NE(render_layer_maker(code), nullptr) << code;
    std::unique_ptr<GRenderLayer> layer(render_layer_maker(code)(code));
    ASSERT_NE(dynamic_cast<GRenderLayer_geobitmap2*>(layer.get()), nullptr) << code;
    EXPECT_EQ(layer->get_kind(), uint32_t{kLayerKindBitmap});
  }
}

// Full light is 65536 and a third of it 21845. The floor stays at the third up to scale 2048 and
// then rises evenly to full light at 9984: 6016 is halfway and gives 43690, and one step past 2048
// adds 43691 / 7936, about 5. The tolerance of 1 allows for integer rounding.
TEST(Geobitmap2, ShadeFloorFromAThirdToFullLight) {
  const struct Case {
    uint32_t scale, floor;
  } cases[] = {{0, 21845}, {1000, 21845}, {2048, 21845}, {2049, 21850}, {6016, 43690}, {9984, 65536}};
  for (const Case& c : cases) EXPECT_NEAR(GRenderLayer_geobitmap2::shade_floor(c.scale), c.floor, 1) << c.scale;
}

class Geobitmap2Layer : public zgeo_test::ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(init_render_globals(), 0u);
    ASSERT_EQ(init(manager, zgeo_test::header_body({}), zgeo_fixtures::QNodeTree()), 0u);
  }
  // Undoes SetUp in reverse, with the render globals released before the base fixture goes.
  void TearDown() override {
    release_render_globals();
    ManagerTest::TearDown();
  }
  GMapDataManager manager;
};

TEST_F(Geobitmap2Layer, ResolutionStepOfCode21AndNotOf14) {
  Canvas canvas(64, 64);
  GMapRenderer r;
  ASSERT_EQ(r.init(&canvas.gfx, &manager), 0u);
  r.set_center(zgeo_test::monaco_center());
  // Code 21 uses coarser pictures when zoomed far out: step 2 at zoom 0, step 1 at zooms 1 and 2,
  // and full resolution from 3. Code 14 stays at step 0 throughout.
  const struct Case {
    uint32_t zoom;
    uint16_t step21;
  } cases[] = {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}, {6, 0}};
  for (const Case& c : cases) {
    r.set_resolution(r.zoom_level_to_scale(c.zoom));
    r.refresh_projection();
    // Makes sure the scale really maps back to the zoom level being tested before the steps are
    // compared.
    ASSERT_EQ(r.get_zoom_level(), c.zoom);
    GRenderLayer_geobitmap2 world(21), plain(14);
    // The step is worked out in begin_draw, so it must run before resolution_step is read.
    world.begin_draw(r, 21);
    plain.begin_draw(r, 14);
    EXPECT_EQ(world.resolution_step(), c.step21) << c.zoom;
    EXPECT_EQ(plain.resolution_step(), 0) << c.zoom;
  }
}

TEST_F(Geobitmap2Layer, CornerBrightnessFromTheManualClocksSun) {
  ManualClock clock(0, kEquinoxNoon);
  // The clock has to be in place before begin_draw, which takes the sun's position from it.
  ScopedClock use(clock);
  ShadingGfx gfx;
  std::vector<uint32_t> pixels(256 * 256, 0xFF000000u);
  gfx.set_target(pixels.data(), 256, 256 * 4, 256, kTargetDirect);
  GMapRenderer r;
  ASSERT_EQ(r.init(&gfx, &manager), 0u);
  r.set_center(zgeo_test::monaco_center());
  // At scale 2048 the floor is still at its lowest, 21845, the value the corner check uses.
  r.set_resolution(2048);
  r.refresh_projection();
  GreyWorld layer(21);
  layer.begin_draw(r, 21);
  int32_t sun[3];
  // The arguments are the minute of the UTC day and the day of the year counted from 0, so 20
  // March is 31 + 28 + 19 = 78.
  sun_direction_at(12 * 60, 78, sun);
  EXPECT_EQ(layer.sun()[0], sun[0]);
  EXPECT_EQ(layer.sun()[1], sun[1]);
  EXPECT_EQ(layer.sun()[2], sun[2]);
  const uint32_t node = qnr_from_point(zgeo_test::monaco_center(), 2);
  layer.draw_qnode(r, 21, node);
  ASSERT_EQ(gfx.calls.size(), 1u);
  QnrTile tile;
  tile.set_qnr(node);
  const uint32_t x[2] = {tile.left, tile.left + 2 * tile.half_width};
  const uint32_t y[2] = {tile.bottom + 2 * tile.half_height, tile.bottom};  // top, then bottom
  // Works out the four corner values independently of the layer, compares them with the recorded
  // ones and returns how many lie at or below the floor.
  const auto expect_corners = [&](const int32_t* s, const char* when) {
    int floors = 0;
    for (int corner = 0; corner < 4; ++corner) {
      int32_t n[3];
      // Bit 0 of the corner picks left or right and bit 1 top or bottom: corner 2 is the bottom
      // left.
      globe_normal(x[corner & 1], y[corner >> 1], &n[0], &n[1], &n[2]);
      // A corner at right angles to the sun gets 43690, two thirds of full light. It reaches the
      // floor once the product falls to -21845.
      const int32_t lit = n[0] * s[0] + n[1] * s[1] + n[2] * s[2] + 43690;
      EXPECT_EQ(gfx.calls[0][corner], std::max(lit, 21845)) << when << corner;
      floors += lit <= 21845;
    }
    return floors;
  };
  EXPECT_EQ(expect_corners(sun, "noon "), 0);
  // At midnight the corners fall to the floor of scale 2048.
  clock.set_utc_ms(kEquinoxNoon + 12 * 3600 * 1000LL);
  // The sun is taken in begin_draw, so the moved clock shows only in a layer that begins its
  // drawing after the change.
  GreyWorld night(21);
  night.begin_draw(r, 21);
  // The corner check reads calls[0], so the noon record has to go first.
  gfx.calls.clear();
  night.draw_qnode(r, 21, node);
  ASSERT_EQ(gfx.calls.size(), 1u);
  // Twelve hours after noon of day 78 is minute 0 of day 79.
  sun_direction_at(0, 79, sun);
  EXPECT_GT(expect_corners(sun, "midnight "), 0);
  // From scale 9984 the picture is drawn unshaded.
  r.set_resolution(9984);
  r.refresh_projection();
  night.begin_draw(r, 21);
  gfx.calls.clear();
  night.draw_qnode(r, 21, node);
  EXPECT_TRUE(gfx.calls.empty());
  // The list is not cleared anywhere in the test, so a single opaque entry also shows that the
  // noon and midnight draws did not take this path.
  EXPECT_EQ(gfx.scaled, std::vector<uint8_t>{255});
}
