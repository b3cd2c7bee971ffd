// The city-name layer on a written QNode: class sizes by zoom and band,
// capitals, big faded names, dots and their images, Arabic names, colours
// below zoom 6, the class limits of both layouts, the hits and the counts
// of glyphs and names.
#include <gtest/gtest.h>

#include <vector>

#include "mapdata/names/MapTextEncoding.h"
#include "render/layers/places/CityDots.h"
#include "mapdata/names/CityNamePackage.h"
#include "render/layers/places/GRenderLayer_cc.h"
#include "render/layers/places/PlaceTown.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/selection/GSelArea.h"

using namespace zcore;
using zgeo_fixtures::CityNameRecord;
using zgeo_test::PlaceTownTest;

namespace {

constexpr uint32_t kText = 0xFF083038, kHalo = 0xFFC8F0F0;

class CityNames : public PlaceTownTest {
 protected:
  void open_names(const std::vector<CityNameRecord>& records, bool rice, uint32_t code = 24) {
    open({{code, rice ? zgeo_fixtures::city_name_package(records, qnr, 0)
                      : zgeo_fixtures::old_city_name_package(records, qnr, 0)}},
         rice ? 50000 : 40001);
    layer = std::make_unique<GRenderLayer_cc>(code);
    layer->set_param(nullptr, 0, kText);
    layer->set_param(nullptr, 1, kHalo);
  }
  // The lowest resolution at zoom 10 or more at which class 0 has a size.
  uint32_t resolution_for_size(uint16_t size) {
    uint32_t lo = 1u << 20, hi = 1u << 26;
    while (lo + 1 < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      view_resolution(mid);
      layer->compute_sizes(*renderer);
      (layer->font_size(0) >= size ? hi : lo) = mid;
    }
    view_resolution(hi);
    layer->compute_sizes(*renderer);
    return hi;
  }
  std::unique_ptr<GRenderLayer_cc> layer;
  uint16_t id = 24;
};

TEST_F(CityNames, BaseSizesUpToZoomNineAndTheTopBand) {
  open_names({{1, "A", at(0, 0)}}, true);
  const std::vector<uint16_t> base = {16, 16, 15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9};
  for (uint32_t zoom : {3u, 6u, 9u}) {
    view(zoom);
    layer->begin_draw(*renderer, id);
    for (uint32_t c = 0; c < 16; ++c) EXPECT_EQ(layer->font_size(c), base[c]) << "zoom " << zoom << " class " << c;
  }
  // The top band: classes 0 and 1 at 12 at any zoom; the others keep their
  // base sizes.
  GRenderLayer_cc top(83);
  for (uint32_t zoom : {3u, 12u, 15u}) {
    view(zoom);
    top.begin_draw(*renderer, 83);
    EXPECT_EQ(top.font_size(0), 12);
    EXPECT_EQ(top.font_size(1), 12);
    for (uint32_t c = 2; c < 16; ++c) EXPECT_EQ(top.font_size(c), base[c]) << c;
  }
  // Above zoom 9 the classes up to 10 grow with the map; 11 and above not.
  view(15);
  layer->begin_draw(*renderer, id);
  EXPECT_GT(layer->font_size(0), 16);
  EXPECT_GT(layer->font_size(10), base[10]);
  EXPECT_EQ(layer->font_size(11), base[11]);
}

TEST(CityNameText, CapitalsFromTheSecondCharacterAndAfterSpaces) {
  struct Case {
    std::u16string in, out;
  };
  const std::vector<Case> cases = {
      {u"monaco", u"mONACO"},     {u"Monte carlo", u"MONTE cARLO"}, {u"\u00e9t\u00e9", u"\u00e9T\u00c9"},
      {u"a\u00f7b", u"a\u00d7B"}, {u"a b", u"a b"},                 {u"x\u00ff", u"x\u00ff"},
      {u"1a-z", u"1A-Z"},         {u"", u""},
  };
  for (const Case& c : cases) {
    std::u16string t = c.in;
    GRenderLayer_cc::capitalise(t.data(), static_cast<uint32_t>(t.size()));
    EXPECT_EQ(t, c.out);
  }
}

TEST(CityNameDots, IndexByLayoutClampedToTheFourImages) {
  struct Case {
    uint32_t place_class;
    bool rice;
    uint32_t dot;
  };
  const std::vector<Case> cases = {{0, false, 0}, {2, false, 0}, {3, false, 1}, {8, false, 2}, {9, false, 3},
                                   {15, false, 3}, {0, true, 0},  {1, true, 0},  {2, true, 1},  {4, true, 3},
                                   {15, true, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(GRenderLayer_cc::dot_index(c.place_class, c.rice), c.dot) << c.place_class << " " << c.rice;
  EXPECT_EQ(GRenderLayer_cc::class_limit(13, true), 6u);
  EXPECT_EQ(GRenderLayer_cc::class_limit(13, false), 13u);
}

TEST(CityNameDots, EachImageShowsItsRingsAndCentre) {
  struct Probe {
    uint32_t index, edge;
    int32_t centre_max, centre_min;  // grey range of the centre pixel
    int32_t ring_dx;                 // a pixel of the black ring left of the centre
  };
  const std::vector<Probe> probes = {{0, 10, 90, 40, -3}, {1, 9, 255, 200, -2}, {2, 8, 90, 40, -4}, {3, 7, 255, 200, -3}};
  for (const Probe& p : probes) {
    zgeo_test::Canvas canvas(20, 20, 0xFF0000FF);  // red ground
    ASSERT_EQ(city_dot_edge(p.index), p.edge);
    canvas.gfx.draw_bmp(5, 5, city_dot(p.index));
    const int32_t c = 5 + static_cast<int32_t>(p.edge) / 2;
    const uint32_t centre = canvas.at(c, c);
    const int32_t grey = static_cast<int32_t>(centre & 0xFF);
    EXPECT_NEAR(static_cast<int32_t>((centre >> 8) & 0xFF), grey, 2) << p.index;  // grey, no red left
    EXPECT_GE(grey, p.centre_min) << p.index;
    EXPECT_LE(grey, p.centre_max) << p.index;
    EXPECT_LT((canvas.at(c + p.ring_dx, c) >> 8) & 0xFF, 100u) << p.index;  // black ring (green of the mix)
    EXPECT_EQ(canvas.at(2, 2), 0xFF0000FFu);                          // outside untouched
    EXPECT_EQ(canvas.at(5, 5) & 0xFF, 0xFFu) << p.index;              // corner mostly ground
  }
  EXPECT_EQ(city_dot(4), nullptr);
}

TEST_F(CityNames, DottedNamesWithHaloAndTheClassLimitOfEachLayout) {
  for (bool rice : {true, false}) {
    open_names({{2, "la condamine", at(0, 0)}, {9, "far", at(4000, 4000)}, {7, "seven", at(-4000, 0)}}, rice);
    view(9);  // base sizes: every name dotted
    draw(*layer, id);
    const GfxPoint p = pixel(at(0, 0));
    // New layout: limit 4 drops classes 7 and 9; old layout: limit 9.
    ASSERT_EQ(text.calls.size(), rice ? 1u : 3u) << rice;
    const zgeo_test::TextCall& call = text.calls[0];
    EXPECT_EQ(call.text, u"la condamine");
    EXPECT_EQ(call.size, 15);
    EXPECT_EQ(call.x, p.x + 15 / 2);
    EXPECT_EQ(call.y, p.y);
    EXPECT_TRUE(call.halo);
    EXPECT_EQ(call.colour, kText);
    EXPECT_EQ(call.halo_colour, kHalo);
    // The dot's centre lies at the point: drawn from (x - 5, y - 5).
    const uint32_t edge = city_dot_edge(GRenderLayer_cc::dot_index(2, rice));
    const uint32_t dot = canvas->at(p.x - 5 + static_cast<int32_t>(edge) / 2, p.y - 5 + static_cast<int32_t>(edge) / 2);
    EXPECT_NE(dot, kGround) << rice;
    EXPECT_EQ(dot & 0xFF, (dot >> 16) & 0xFF) << rice;  // a grey of the dot
  }
}

TEST_F(CityNames, ArabicLeftOfItsDotAndColoursSwappedBelowZoomSix) {
  open_names({{4, "\xd9\x85\xd8\xb5\xd8\xb1", at(0, 0)}, {5, "Nice", at(0, 0)}}, false);
  set_map_text_encoding(2);
  view(5);
  draw(*layer, id);
  ASSERT_EQ(text.calls.size(), 2u);
  const GfxPoint p = pixel(at(0, 0));
  EXPECT_EQ(text.calls[0].x, p.x - 14 / 2);  // class 4: size 14
  EXPECT_EQ(text.calls[1].x, p.x + 14 / 2);
  for (const auto& call : text.calls) {
    EXPECT_EQ(call.colour, kHalo);
    EXPECT_EQ(call.halo_colour, kText);
  }
  view(6);
  draw(*layer, id);
  ASSERT_EQ(text.calls.size(), 2u);
  EXPECT_EQ(text.calls[0].colour, kText);
  set_map_text_encoding(0);
}

TEST_F(CityNames, BigCapitalFadesWithoutDotAndVanishesAtSeventyNine) {
  open_names({{0, "monaco", at(0, 0)}}, false);
  resolution_for_size(40);
  ASSERT_EQ(layer->font_size(0), 40);
  draw(*layer, id);
  const GfxPoint p = pixel(at(0, 0));
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].text, u"mONACO");
  EXPECT_EQ(text.calls[0].colour, (kText & 0xFFFFFF) | 159u << 24);
  EXPECT_FALSE(text.calls[0].halo);
  const int32_t my = ((40 - 16) * 6) >> 2;
  EXPECT_EQ(text.calls[0].x, p.x - my);
  for (uint32_t v : canvas->pixels) EXPECT_EQ(v, kGround);  // no dot
  // Tilted: first through the labels layer's tilt matrix at half alpha.
  view_resolution(renderer->resolution(), 40);
  layer->compute_sizes(*renderer);
  const uint16_t tilted_size = layer->font_size(0);
  draw(*layer, id);
  if (!text.calls.empty() && tilted_size == 40) {
    ASSERT_EQ(text.calls.size(), 2u);
    EXPECT_TRUE(text.calls[0].matrix);
    EXPECT_EQ(text.calls[0].colour >> 24, 159u / 2);
    EXPECT_FALSE(text.calls[1].matrix);
  }
  for (uint16_t size : {78, 79}) {
    resolution_for_size(size);
    draw(*layer, id);
    EXPECT_EQ(text.calls.size(), size < 79 ? 1u : 0u) << size;
  }
}

// The counters beside the frame time: the glyphs and names drawn, and the
// names read but left out (off the view, faded out); names above the class
// limit are not read as names of the view.
TEST_F(CityNames, CountsGlyphsNamesPlacedAndSkipped) {
  open_names({{2, "la condamine", at(0, 0)}, {3, "far", at(1 << 28, 0)}, {9, "nine", at(0, 0)}}, true);
  view(9);
  const RoadLabelStats before = road_label_stats();
  draw(*layer, id);
  const RoadLabelStats& after = road_label_stats();
  EXPECT_EQ(after.place_glyphs - before.place_glyphs, 12u);
  EXPECT_EQ(after.place_names_placed - before.place_names_placed, 1u);
  EXPECT_EQ(after.place_names_skipped - before.place_names_skipped, 1u);
  open_names({{0, "monaco", at(0, 0)}}, false);
  resolution_for_size(79);
  const RoadLabelStats faded = road_label_stats();
  draw(*layer, id);
  EXPECT_EQ(road_label_stats().place_names_placed, faded.place_names_placed);
  EXPECT_EQ(road_label_stats().place_names_skipped - faded.place_names_skipped, 1u);
}

TEST_F(CityNames, HitsOfDottedNamesWithinTheirSquare) {
  // Class 0 grows to 30 (big, no hit); class 12 keeps its base size 10.
  open_names({{12, "twelve", at(0, 0)}, {0, "big", at(0, 0)}}, false);
  resolution_for_size(30);
  const GfxPoint p = pixel(at(0, 0));
  ASSERT_EQ(layer->font_size(12), 10);
  struct Case {
    int32_t dx;  // the selection rectangle's left edge from the point
    bool hit;
  };
  // r = 5 - (12 >> 3) = 4: the square reaches x + 4.
  for (const Case& c : std::vector<Case>{{4, true}, {5, false}, {-3, true}}) {
    renderer->selection_results().clear();
    GSelArea_rect area(p.x + c.dx, p.y, p.x + c.dx + 1, p.y + 1);
    layer->select(*renderer, id, area);
    layer->select_in_qnode(*renderer, id, qnr, area);
    ASSERT_EQ(renderer->selection_results().size(), c.hit ? 1u : 0u) << c.dx;
    if (!c.hit) continue;
    const SelectionRecord& r = renderer->selection_results()[0];
    EXPECT_EQ(r.layer_id, id);
    EXPECT_EQ(r.value, 12u);
    EXPECT_EQ(std::u16string(r.text.c_str(), r.text.length()), u"twelve");
    EXPECT_EQ(r.position.x, at(0, 0).x);
    EXPECT_EQ(r.position.y, at(0, 0).y);
  }
}

TEST(CityNamePackageWriter, RoundTripsBothLayouts) {
  QnrTile tile;
  tile.set_coordinate(zgeo_test::monaco_center(), 13);
  const PackedGeoCoordinate c = tile.center();
  const uint32_t shift = 3;
  const std::vector<CityNameRecord> records = {
      {1, "Monaco", {c.x + 800, c.y - 1600}}, {6, "Fontvieille", {c.x - 80000, c.y + 8}}, {14, "", {c.x, c.y}}};
  for (bool rice : {true, false}) {
    const zgeo_fixtures::Bytes bytes = rice ? zgeo_fixtures::city_name_package(records, tile.qnr(), shift)
                                            : zgeo_fixtures::old_city_name_package(records, tile.qnr(), shift);
    CityNamePackage reader;
    ASSERT_TRUE(reader.open(bytes.data(), static_cast<uint32_t>(bytes.size()), tile.qnr(), shift, rice, 0));
    CityName name;
    for (const CityNameRecord& r : records) {
      ASSERT_TRUE(reader.next(name)) << rice;
      EXPECT_EQ(name.place_class, r.place_class);
      EXPECT_EQ(std::u16string(name.text, name.length), std::u16string(r.text.begin(), r.text.end()));
      EXPECT_EQ(name.position.x, r.position.x) << rice;
      EXPECT_EQ(name.position.y, r.position.y) << rice;
    }
    EXPECT_FALSE(reader.next(name));
    // Cut short: the reader stops without reading past the end.
    for (size_t keep = 0; keep < bytes.size(); ++keep) {
      CityNamePackage cut;
      if (!cut.open(bytes.data(), static_cast<uint32_t>(keep), tile.qnr(), shift, rice, 0)) continue;
      uint32_t n = 0;
      while (cut.next(name)) ++n;
      EXPECT_LE(n, records.size());
    }
  }
  EXPECT_THROW(zgeo_fixtures::city_name_package({{0, "x", c}}, tile.qnr(), 0), std::invalid_argument);
}

}  // namespace
