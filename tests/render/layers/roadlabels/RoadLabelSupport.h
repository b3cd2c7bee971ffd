#pragma once
// A renderer over no map data with the DejaVu face loaded, a bound canvas
// and road tables of known widths and font sizes, on which street pieces
// are made by hand; and the ink boxes of what was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "render/FontTestSupport.h"
#include "render/GMapRenderer.h"
#include "render/RenderTestSupport.h"
#include "render/RendererFixture.h"
#include "render/layers/roads/StreetPiece.h"

namespace zgeo_test {

constexpr uint32_t kInkBlack = 0xFF000000;

struct InkBox {
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;  // inclusive
  bool empty() const { return x0 > x1; }
  int32_t width() const { return x1 - x0 + 1; }
};

// Boxes of the canvas's runs of columns holding ink, left to right.
inline std::vector<InkBox> ink_columns(const Canvas& c, uint32_t background = kInkBlack) {
  std::vector<InkBox> out;
  bool in = false;
  for (int32_t x = 0; x < c.width; ++x) {
    InkBox column;
    for (int32_t y = 0; y < c.height; ++y) {
      if (c.at(x, y) == background) continue;
      column.y0 = std::min(column.y0, y), column.y1 = std::max(column.y1, y);
    }
    if (column.y0 > column.y1) {
      in = false;
      continue;
    }
    // Glyphs of one name lie closer than 8 pixels.
    if (!in && !out.empty() && x - out.back().x1 < 8) in = true;
    if (!in) out.push_back(InkBox{});
    InkBox& b = out.back();
    b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
    b.y0 = std::min(b.y0, column.y0), b.y1 = std::max(b.y1, column.y1);
    in = true;
  }
  return out;
}

class RoadLabelTest : public FontTest {
 protected:
  static constexpr int32_t kW = 400, kH = 200;
  static constexpr uint32_t kClass = 6;

  void SetUp() override {
    FontTest::SetUp();
    ASSERT_EQ(zcore::init_render_globals(), 0u);
    load_fonts(zgeo_fixtures::dejavu_sans_path());
    canvas = std::make_unique<Canvas>(kW, kH);
    renderer = std::make_unique<zcore::GMapRenderer>();
    ASSERT_EQ(renderer->init(&canvas->gfx, nullptr), 0u);
    zcore::RoadFrame& f = renderer->road_frame();
    f.width[kClass] = 10;
    f.font_size[kClass] = 12;
  }
  void TearDown() override {
    for (zcore::StreetPiece* p : pieces) zcore::StreetPiece::free(p);
    renderer.reset();
    canvas.reset();
    zcore::release_render_globals();
    FontTest::TearDown();
  }

  // A piece of whole-pixel points, kept until the test ends.
  zcore::StreetPiece* piece(std::vector<zcore::GfxPoint> px, uint32_t road_class = kClass, uint32_t direction = 0) {
    for (zcore::GfxPoint& p : px) p = {p.x * 256, p.y * 256};
    zcore::StreetPiece* p = zcore::StreetPiece::make(px.data(), static_cast<uint32_t>(px.size()), road_class);
    p->set_direction(direction);
    pieces.push_back(p);
    return p;
  }
  void clear_canvas() { std::fill(canvas->pixels.begin(), canvas->pixels.end(), kInkBlack); }

  std::unique_ptr<Canvas> canvas;
  std::unique_ptr<zcore::GMapRenderer> renderer;
  std::vector<zcore::StreetPiece*> pieces;
};

}  // namespace zgeo_test
