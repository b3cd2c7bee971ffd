#pragma once
// A renderer over a canvas without map data, centred on Monaco, for the
// layers drawn over the map (route, arrow) and direct layer calls.
#include <gtest/gtest.h>

#include <memory>

#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/RenderGlobals.h"

namespace zgeo_test {

class OverlayTest : public RenderTest {
 protected:
  static constexpr int32_t kW = 256, kH = 192;

  void SetUp() override {
    RenderTest::SetUp();
    canvas = std::make_unique<Canvas>(kW, kH, kGround);
    ASSERT_EQ(renderer.init(&canvas->gfx, nullptr), 0u);
    view(13);
  }
  void TearDown() override {
    renderer.release_gfx_resources();
    RenderTest::TearDown();
  }

  // A flat view on the centre at a QNode zoom level, its visible box set.
  void view(uint32_t zoom, int16_t tilt = 0) {
    renderer.set_center(monaco_center());
    renderer.set_resolution(1u << (zoom + 10));
    renderer.set_tilt(tilt);
    renderer.collect_visible_qnodes();
  }
  // A map point dx, dy pixels from the centre (x east, y south) at the
  // current view, found through the renderer's inverse.
  zcore::PackedGeoCoordinate at(int32_t dx, int32_t dy) {
    zcore::PackedGeoCoordinate p{0, 0};
    renderer.pixel_to_geo(kW / 2 + dx, kH / 2 + dy, &p);
    return p;
  }
  zcore::GfxPoint pixel(const zcore::PackedGeoCoordinate& p) {
    zcore::GfxPoint out{0, 0};
    renderer.geo_to_pixel(p, true, &out);
    return out;
  }
  uint32_t px(int32_t dx, int32_t dy) const { return canvas->at(kW / 2 + dx, kH / 2 + dy); }

  static constexpr uint32_t kGround = 0xFFE0E8F0;
  std::unique_ptr<Canvas> canvas;
  zcore::GMapRenderer renderer;
};

}  // namespace zgeo_test
