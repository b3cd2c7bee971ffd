#pragma once
// What the written test towns share: one level-14 QNode at the centre of
// Monaco, map points at offsets from its centre, and a manager over a
// dataset the town writes there with a canvas and a renderer over both.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "common/geometry/QnrTile.h"
#include "mapdata/ManagerFixture.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/RenderGlobals.h"

namespace zgeo_test {

class WrittenTownTest : public ManagerTest {
 protected:
  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(zcore::init_render_globals(), 0u);
    zcore::QnrTile tile;
    tile.set_coordinate(monaco_center(), 14);
    qnr = tile.qnr();
    centre = tile.center();
  }
  void TearDown() override {
    renderer.reset();
    canvas.reset();
    manager.reset();
    zcore::release_render_globals();
    ManagerTest::TearDown();
  }

  // The map point at an offset in map units from the tile centre.
  zcore::PackedGeoCoordinate at(int32_t dx, int32_t dy) const {
    return {centre.x + static_cast<uint32_t>(dx), centre.y + static_cast<uint32_t>(dy)};
  }

  // A new manager over the tree under the header, a canvas of w x h pixels
  // of the ground colour, and a renderer over both.
  void open_town(const Bytes& header, const QNodeTree& tree, int32_t w, int32_t h, uint32_t ground = 0xFF000000) {
    renderer.reset();
    manager = std::make_unique<zcore::GMapDataManager>();
    ASSERT_EQ(init(*manager, header, tree), 0u);
    canvas = std::make_unique<Canvas>(w, h, ground);
    renderer = std::make_unique<zcore::GMapRenderer>();
    ASSERT_EQ(renderer->init(&canvas->gfx, manager.get()), 0u);
  }

  // The screen pixel of a map point (flat view).
  zcore::GfxPoint pixel(const zcore::PackedGeoCoordinate& p) {
    zcore::GfxPoint out{0, 0};
    renderer->geo_to_pixel(p, true, &out);
    return out;
  }

  std::unique_ptr<zcore::GMapDataManager> manager;
  uint32_t qnr = 0;
  zcore::PackedGeoCoordinate centre{0, 0};
  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<zcore::GMapRenderer> renderer;
};

}  // namespace zgeo_test
