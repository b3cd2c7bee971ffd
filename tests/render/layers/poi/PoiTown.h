#pragma once
// One written level-14 QNode of points of interest (package 68) at the
// centre of Monaco, with icons of our own for categories 0 to 44 in
// resource item 29, and a renderer over it; the package's bytes may be
// changed before the map opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/MapResourceWriter.h"
#include "fixtures/PoiWriter.h"
#include "fixtures/TestFonts.h"
#include "render/FontTestSupport.h"
#include "render/MapResources.h"
#include "render/gfx/PixelMix.h"
#include "render/layers/WrittenTown.h"
#include "render/layers/poi/GRenderLayer_poi.h"
#include "render/text/FontList.h"
#include "render/text/TextEngine.h"

namespace zgeo_test {

using zcore::GfxPoint;
using zcore::PackedGeoCoordinate;
using zgeo_fixtures::Bytes;
using namespace zcore;

constexpr uint32_t kIconParts = 45;  // categories 0 to 44 have icons
constexpr uint32_t kName = 0xFF0000FF, kHalo = 0xFFFFFFFF, kGround = 0xFF204020;

// Category c's icon: a square of its own colour over the whole view box.
inline uint32_t svg_colour(uint32_t c) { return 0xFF000000u | (40 + c) << 16 | 0x80 << 8 | (3 * c); }
// On the canvas: bitmaps are mixed in at weight 255.
inline uint32_t icon_colour(uint32_t c) { return mix(svg_colour(c), kGround, 255); }
// Text pixels mostly of the name colour (red) and of the halo (white).
inline bool reddish(uint32_t v) { return (v & 0xFF) >= 200 && ((v >> 8) & 0xFF) <= 100 && ((v >> 16) & 0xFF) <= 100; }
inline bool whitish(uint32_t v) { return (v & 0xFF) >= 200 && ((v >> 8) & 0xFF) >= 200 && ((v >> 16) & 0xFF) >= 200; }
inline Bytes icon_document(uint32_t c) {
  const uint32_t v = svg_colour(c);
  char svg[256];
  std::snprintf(svg, sizeof svg,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">"
                "<rect x=\"0\" y=\"0\" width=\"8\" height=\"8\" fill=\"#%02x%02x%02x\"/></svg>",
                v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
  return Bytes(svg, svg + std::strlen(svg));
}

struct Point {
  uint32_t category;
  int32_t dx, dy;  // map units from the tile centre
  std::string name, phone;
};

inline const std::vector<Point>& points() {
  static const std::vector<Point> p = {
      {0, -10000, 8000, "Palais", "+377 93 25 18 31"},
      {22, 9000, -2000, "Louis", "+377 98 06 88 64"},
      {22, -6000, -6000, "Cafe", ""},
      {24, 12000, 6000, "Metropole", ""},
      {44, 0, 0, "Heliport", ""},
      {45, -12000, -8000, "Port", ""},  // no icon part
      {221, 6000, 12000, "", ""},
      {223, -3000, 9000, "", ""},
  };
  return p;
}

class PoiTownTest : public WrittenTownTest {
 protected:
  static constexpr int32_t kW = 320, kH = 240;

  void SetUp() override {
    WrittenTownTest::SetUp();
    zgeo_fixtures::MapResources res = zgeo_fixtures::default_map_resources(
        zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path()));
    res.icons.clear();
    for (uint32_t c = 0; c < kIconParts; ++c) res.icons.push_back(icon_document(c));
    files.dir.write("resource.db", zgeo_fixtures::write_map_resources(res));
    ASSERT_EQ(load_map_resources(files.dir.u16("resource.db").c_str()), kOk);
    open_map();
  }
  // The package bytes of the points (mutate may change them), a new
  // manager over them and a renderer.
  void open_map(const std::function<void(Bytes&)>& mutate = {}) {
    zgeo_fixtures::PoiPackageSpec spec;
    for (const Point& p : points()) {
      if (spec.categories.empty() || spec.categories.back().category != p.category) spec.categories.push_back({p.category, {}});
      spec.categories.back().points.push_back({p.dx, p.dy, p.name, p.phone});
    }
    package = zgeo_fixtures::write_poi_package(spec);
    if (mutate) mutate(package);
    zgeo_test::QNodeTree tree;
    tree.node(qnr).add(68, package);
    open_town(zgeo_test::header_body({{68, 14, 0, 0xFF}}), tree, kW, kH, kGround);
    if (HasFatalFailure()) return;
    layer.set_param(renderer.get(), 0, kName);
    layer.set_param(renderer.get(), 1, kHalo);
  }
  void TearDown() override {
    renderer.reset();
    manager.reset();
    release_fonts();
    set_text_engine(nullptr);
    WrittenTownTest::TearDown();
  }

  void view(uint32_t zoom, uint32_t map_type = 0, int16_t tilt = 0, PackedGeoCoordinate at = {0, 0}) {
    renderer->set_map_type(map_type);
    renderer->set_center(at.x == 0 ? centre : at);
    renderer->set_resolution(1u << (zoom + 10));
    renderer->set_tilt(tilt);
    renderer->collect_visible_qnodes();
  }
  void draw() {
    std::fill(canvas->pixels.begin(), canvas->pixels.end(), kGround);
    layer.begin_draw(*renderer, 68);
    layer.draw_qnode(*renderer, 68, qnr);
  }
  PackedGeoCoordinate position(const Point& p) const { return at(p.dx, p.dy); }
  using WrittenTownTest::pixel;
  GfxPoint pixel(const Point& p) { return pixel(position(p)); }
  int32_t count(uint32_t colour) const {
    int32_t n = 0;
    for (uint32_t v : canvas->pixels) n += v == colour;
    return n;
  }
  int32_t count(bool (*pick)(uint32_t)) const {
    int32_t n = 0;
    for (uint32_t v : canvas->pixels) n += pick(v);
    return n;
  }
  // The run of a colour through a pixel along its row.
  int32_t run(GfxPoint p, uint32_t colour) const {
    int32_t x0 = p.x, x1 = p.x;
    while (x0 > 0 && canvas->at(x0 - 1, p.y) == colour) --x0;
    while (x1 < kW && canvas->at(x1, p.y) == colour) ++x1;
    return x1 - x0;
  }
  int32_t ink_in(int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool (*pick)(uint32_t)) const {
    int32_t n = 0;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, kH); ++y) {
      for (int32_t x = std::max(x0, 0); x < std::min(x1, kW); ++x) n += pick(canvas->at(x, y));
    }
    return n;
  }

  Bytes package;  // as written for the map, after any change
  GRenderLayer_poi layer;
};

}  // namespace zgeo_test
