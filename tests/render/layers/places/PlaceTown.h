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

#include "fixtures/PlacePackageWriter.h"
#include "render/gfx/GGfx.h"
#include "render/layers/WrittenTown.h"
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

class PlaceTownTest : public WrittenTownTest {
 protected:
  static constexpr int32_t kW = 256, kH = 192;
  static constexpr uint32_t kGround = 0xFF204020;

  void SetUp() override {
    WrittenTownTest::SetUp();
    zcore::set_text_engine(&text);
  }
  void TearDown() override {
    renderer.reset();
    zcore::set_text_engine(nullptr);
    WrittenTownTest::TearDown();
  }

  // The packages (code to bytes) at level 14, shift 0, under a format
  // version.
  void open(const std::map<uint32_t, Bytes>& packages, uint32_t format_version = 50000) {
    QNodeTree tree;
    std::vector<PackageTableEntry> table;
    for (const auto& [code, bytes] : packages) {
      tree.node(qnr).add(code, bytes);
      table.push_back({code, 14, 0, 0xFF});
    }
    open_town(header_body(table, format_version), tree, kW, kH, kGround);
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

  RecordingTextEngine text;
};

}  // namespace zgeo_test
