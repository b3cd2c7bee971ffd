#pragma once
// One written level-14 QNode at the centre of Monaco carrying the packages
// a test gives (boundaries, area names, city names, contours, block and
// park labels) in either layout, a renderer over it, and a text engine that
// records every TrueType text call instead of drawing it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/geometry/QnrTile.h"
#include "fixtures/PlacePackageWriter.h"
#include "mapdata/ManagerFixture.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/RenderGlobals.h"
#include "render/text/TextEngine.h"

namespace zgeo_test {

struct TextCall {
  std::u16string text;
  int32_t x, y, size;
  uint32_t colour;
  bool halo;
  uint32_t halo_colour;
  bool matrix;         // a text matrix was set
  int32_t m[4];        // its words when set
};

class RecordingTextEngine : public zcore::TextEngine {
 public:
  zcore::Status init_state() override { return 0; }
  void release_state() override {}
  int32_t draw_text_ttf(zcore::GGfx& gfx, const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                        uint32_t colour) override {
    TextCall c{std::u16string(text, static_cast<size_t>(length)), x, y, size, colour, gfx.halo != 0,
               gfx.halo_colour, gfx.text_matrix != nullptr, {0, 0, 0, 0}};
    if (gfx.text_matrix)
      for (int i = 0; i < 4; ++i) c.m[i] = gfx.text_matrix[i];
    calls.push_back(c);
    return size * length / 2;
  }
  void draw_glyph(zcore::GGfx&, const FT_Outline_*, int32_t, int32_t, int32_t, uint32_t) override {}
  void draw_glyph_transformed(zcore::GGfx&, int32_t, int32_t, const zcore::GGlyphPath*, int32_t, uint32_t, int32_t,
                              int32_t) override {}
  std::vector<TextCall> calls;
};

class PlaceTownTest : public ManagerTest {
 protected:
  static constexpr int32_t kW = 256, kH = 192;
  static constexpr uint32_t kGround = 0xFF204020;

  void SetUp() override {
    ManagerTest::SetUp();
    ASSERT_EQ(zcore::init_render_globals(), 0u);
    zcore::set_text_engine(&text);
    zcore::QnrTile tile;
    tile.set_coordinate(monaco_center(), 14);
    qnr = tile.qnr();
    centre = tile.center();
  }
  void TearDown() override {
    renderer.reset();
    canvas.reset();
    manager.reset();
    zcore::set_text_engine(nullptr);
    zcore::release_render_globals();
    ManagerTest::TearDown();
  }

  zcore::PackedGeoCoordinate at(int32_t dx, int32_t dy) const {
    return {centre.x + static_cast<uint32_t>(dx), centre.y + static_cast<uint32_t>(dy)};
  }

  // The packages (code to bytes) at level 14, shift 0, under a format
  // version.
  void open(const std::map<uint32_t, Bytes>& packages, uint32_t format_version = 50000) {
    renderer.reset();
    manager = std::make_unique<zcore::GMapDataManager>();
    QNodeTree tree;
    std::vector<PackageTableEntry> table;
    for (const auto& [code, bytes] : packages) {
      tree.node(qnr).add(code, bytes);
      table.push_back({code, 14, 0, 0xFF});
    }
    ASSERT_EQ(init(*manager, header_body(table, format_version), tree), 0u);
    canvas = std::make_unique<Canvas>(kW, kH, kGround);
    renderer = std::make_unique<zcore::GMapRenderer>();
    ASSERT_EQ(renderer->init(&canvas->gfx, manager.get()), 0u);
  }

  // The view at a QNode zoom level (or a resolution), centred on the tile.
  void view_resolution(uint32_t resolution, int16_t tilt = 0) {
    renderer->set_center(centre);
    renderer->set_resolution(resolution);
    renderer->set_tilt(tilt);
    renderer->collect_visible_qnodes();
  }
  void view(uint32_t zoom, int16_t tilt = 0) { view_resolution(1u << (zoom + 10), tilt); }

  // One layer's frame on a fresh canvas: begin_draw, then the QNode.
  void draw(zcore::GRenderLayer& layer, uint16_t id) {
    std::fill(canvas->pixels.begin(), canvas->pixels.end(), kGround);
    text.calls.clear();
    layer.begin_draw(*renderer, id);
    layer.draw_qnode(*renderer, id, qnr);
  }

  zcore::GfxPoint pixel(const zcore::PackedGeoCoordinate& p) {
    zcore::GfxPoint out{0, 0};
    renderer->geo_to_pixel(p, true, &out);
    return out;
  }

  RecordingTextEngine text;
  std::unique_ptr<zcore::GMapDataManager> manager;
  uint32_t qnr = 0;
  zcore::PackedGeoCoordinate centre{0, 0};
  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<zcore::GMapRenderer> renderer;
};

}  // namespace zgeo_test
