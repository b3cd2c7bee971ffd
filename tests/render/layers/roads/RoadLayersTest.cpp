// The road layers on a small written town: the per-frame width and font
// tables, collecting into the street table and the plain lists, the
// attribute marks, and probes of the drawn frame.
#include <gtest/gtest.h>

#include <vector>

#include "mapdata/roads/RoadClass.h"
#include "render/gfx/PixelMix.h"
#include "render/layers/RenderLayerFactory.h"
#include "render/layers/roads/GRenderLayer_ferry.h"
#include "render/layers/roads/GRenderLayer_rail.h"
#include "render/layers/roads/GRenderLayer_stattr.h"
#include "render/layers/roads/RoadColours.h"
#include "render/layers/roads/RoadTown.h"

using namespace zcore;
using zgeo_test::RoadTownTest;

namespace {

struct TableCase {
  uint32_t zoom;
  uint32_t map_type;
  std::vector<uint8_t> widths;  // classes 0 to 8
  std::vector<uint8_t> fonts;   // classes 0 to 9
};

TEST_F(RoadTownTest, WidthAndFontTablesByZoomAndMapType) {
  open();
  const std::vector<TableCase> cases = {
      {9, 0, {4, 4, 1, 0, 0, 0, 0, 0, 0}, {10, 10, 0, 0, 0, 0, 0, 0, 0, 0}},
      {12, 0, {5, 4, 4, 4, 1, 1, 1, 1, 1}, {10, 10, 10, 10, 0, 0, 0, 0, 0, 0}},
      {15, 0, {26, 24, 20, 18, 14, 12, 8, 6, 1}, {16, 16, 15, 13, 10, 10, 10, 10, 0, 10}},
      {12, 2, {3, 2, 2, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {13, 2, {4, 5, 4, 1, 1, 1, 1, 1, 1}, {10, 10, 10, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const TableCase& c : cases) {
    view(c.zoom, c.map_type);
    renderer->collect_visible_qnodes();
    ASSERT_TRUE(renderer->prepare_road_tables());
    const RoadFrame& f = renderer->road_frame();
    EXPECT_EQ(std::vector<uint8_t>(f.width, f.width + 9), c.widths) << "z " << c.zoom << " type " << c.map_type;
    EXPECT_EQ(std::vector<uint8_t>(f.font_size, f.font_size + 10), c.fonts) << "z " << c.zoom << " type " << c.map_type;
    EXPECT_NE(f.streets, nullptr);
  }
}

TEST_F(RoadTownTest, ThinRoadsAreDrawnAtOnceAndNeverCollected) {
  open();
  view(9);
  collect();
  const RoadFrame& f = renderer->road_frame();
  ASSERT_EQ(f.width[2], 1);
  EXPECT_EQ(entry(55, 0), nullptr);
  EXPECT_EQ(f.plain[2], nullptr);
  // Class 0 is 4 pixels wide; its highway is collected.
  EXPECT_NE(f.plain[0], nullptr);
  // The class-2 line (15 pixels long) is on the canvas already, in its casing colour.
  int32_t drawn = 0;
  for (uint32_t px : canvas->pixels) drawn += px == f.casing[2];
  EXPECT_GE(drawn, 12);
}

TEST_F(RoadTownTest, MapTypeTwoBelowThirteenDrawsOnlyClassesZeroToTwo) {
  open();
  view(12, 2);
  renderer->draw();
  const uint32_t ground = canvas->at(2, 2);
  for (const zgeo_test::TownStreet& s : zgeo_test::town_streets()) {
    if (s.x0 != -60000) continue;  // the east-west streets
    const GfxPoint p = pixel(-25000, s.y0);
    EXPECT_EQ(canvas->at(p.x, p.y) != ground, road_class_from_type(s.package) <= 2) << s.package;
  }
}

TEST_F(RoadTownTest, AttributeMarksByClassDirectionAndZoom) {
  for (int8_t version : {1, 2}) {
    open(version);
    view(12);
    collect();
    // Tunnels are marked at every zoom; directions and centre dashes from 13.
    ASSERT_NE(entry(56, 0), nullptr);
    EXPECT_EQ(entry(56, 0)->attributes, 16) << int(version);
    EXPECT_FALSE(entry(56, 1)->pieces[0]->centre_dashes());
    EXPECT_EQ(entry(55, 1)->pieces[0]->direction(), 0u);

    view(13);
    collect();
    EXPECT_EQ(entry(56, 0)->attributes, 16);
    EXPECT_TRUE(entry(56, 1)->pieces[0]->centre_dashes()) << int(version);
    EXPECT_EQ(entry(55, 1)->pieces[0]->direction(), 1u);  // class 2, one-way
    EXPECT_EQ(entry(54, 0)->pieces[0]->direction(), 0u);  // class 1 gets none
    EXPECT_EQ(entry(53, 0)->attributes, 0);
    renderer->road_frame().clear();
  }
}

TEST_F(RoadTownTest, HighwaysGoToThePlainListsOnly) {
  open();
  view(9);
  collect();
  EXPECT_EQ(renderer->road_frame().find(make_index_word(19, 0), qnr), nullptr);
  uint32_t plain = 0;
  for (const StreetPiece* p = renderer->road_frame().plain[0]; p; p = p->next) ++plain;
  EXPECT_EQ(plain, 1u);
  // The ferry enters the table with class 9.
  view(13);
  collect();
  ASSERT_NE(entry(62, 0), nullptr);
  EXPECT_EQ(entry(62, 0)->pieces[0]->road_class(), 9u);
}

TEST_F(RoadTownTest, TiltedFarPartGoesToThePlainLists) {
  open();
  view(13, 0, false, 105);
  renderer->set_center(at(0, -30000));  // the northern streets towards the horizon
  collect();
  // Pieces averaging above a quarter of the height are plain, the others
  // in the table; both kinds occur.
  const int32_t quarter = kH * 256 / 4;
  auto average = [](const StreetPiece& p) { return (p.points()[0].y + p.points()[p.count() - 1].y) / 2; };
  RoadFrame& f = renderer->road_frame();
  uint32_t far = 0, near = 0;
  for (uint32_t c = 0; c < 9; ++c) {
    for (const StreetPiece* p = f.plain[c]; p; p = p->next, ++far) EXPECT_LT(average(*p), quarter);
  }
  f.streets->for_each([&](SimpleHashTable::Entry* e) {
    for (const StreetPiece* p : static_cast<street_poly_entry_t*>(e)->pieces) {
      if (p->road_class() == 9) continue;
      EXPECT_GE(average(*p), quarter);
      ++near;
    }
  });
  EXPECT_GT(far, 0u);
  EXPECT_GT(near, 0u);
}

// Probes of whole frames by day at QNode zoom level 13.
TEST_F(RoadTownTest, DayFrameProbes) {
  open();
  view(13);
  renderer->draw();
  const uint32_t fill0 = 0xFF4868B8, casing0 = 0xFF304888;
  // Class 0 fill on its centre line and casing at its edge; class 0 over
  // class 8 at their crossing.
  const GfxPoint c = pixel(-15000, 0);
  EXPECT_EQ(canvas->at(c.x, c.y), fill0);
  const int32_t w = renderer->road_frame().width[0];
  ASSERT_EQ(w, 8);
  EXPECT_EQ(canvas->at(c.x, c.y - 3), casing0);
  EXPECT_EQ(canvas->at(c.x, c.y + 3), casing0);
  const GfxPoint x = pixel(0, 0);
  EXPECT_EQ(canvas->at(x.x, x.y), fill0);
}

}  // namespace

namespace {

TEST_F(RoadTownTest, RailAlphaAndDashLengths) {
  const std::vector<std::pair<uint32_t, int32_t>> alphas = {{11, 128}, {12, 180}, {13, 255}, {15, 255}};
  for (const auto& [zoom, alpha] : alphas) EXPECT_EQ(GRenderLayer_rail::alpha_at(zoom), alpha) << zoom;
  open();
  for (uint32_t zoom : {11u, 12u, 13u}) {
    view(zoom);
    renderer->collect_visible_qnodes();
    auto* rail = dynamic_cast<GRenderLayer_rail*>(renderer->get_layer(50));
    auto* ferry = dynamic_cast<GRenderLayer_ferry*>(renderer->get_layer(62));
    ASSERT_NE(rail, nullptr);
    ASSERT_NE(ferry, nullptr);
    rail->begin_draw(*renderer, 50);
    ferry->begin_draw(*renderer, 62);
    EXPECT_EQ(rail->mixed_colour(), mix(rail->get_param(nullptr, 0), rail->get_param(nullptr, 1), GRenderLayer_rail::alpha_at(zoom)));
    EXPECT_GE(rail->dash_length(), 2048);
    EXPECT_GE(ferry->dash_length(), 2048);
  }
}

// The samples of a screen row from x0 to x1 that have the colour.
std::vector<bool> row_matches(const zgeo_test::Canvas& c, int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
  std::vector<bool> out;
  for (int32_t x = x0; x < x1; ++x) out.push_back(c.at(x, y) == colour);
  return out;
}

// The lengths of the runs of equal values.
std::vector<int32_t> runs(const std::vector<bool>& v) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i == 0 || v[i] != v[i - 1]) out.push_back(0);
    ++out.back();
  }
  return out;
}

TEST_F(RoadTownTest, TunnelCasingIsDashedAndNotDrawnSolid) {
  open();
  view(15);
  renderer->set_center(at(0, 30000));
  renderer->draw();
  const RoadFrame& f = renderer->road_frame();
  ASSERT_EQ(f.width[3], 18);
  const GfxPoint c = pixel(0, 30000);
  // The fill is lightened towards white.
  const uint32_t fill = mix(0xFFFFFFFF, f.fill[3], 0xB4);
  EXPECT_EQ(canvas->at(c.x, c.y), fill);
  // Along the casing's edge, dashes and gaps of a quarter of the width.
  const std::vector<int32_t> r = runs(row_matches(*canvas, c.y - 8, 20, 236, f.casing[3]));
  ASSERT_GE(r.size(), 20u);
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    EXPECT_GE(r[i], 3) << i;
    EXPECT_LE(r[i], 6) << i;
  }
}

TEST_F(RoadTownTest, CentreDashesOnAStreetWithoutTravel) {
  open();
  view(15);
  renderer->set_center(at(0, -30000));
  renderer->draw();
  const RoadFrame& f = renderer->road_frame();
  const GfxPoint c = pixel(0, -30000);
  const uint32_t dash = renderer->get_layer(70)->get_param(nullptr, 2);
  ASSERT_EQ(centre_dash_colour(), dash);
  const std::vector<int32_t> r = runs(row_matches(*canvas, c.y, 20, 236, dash));
  ASSERT_GE(r.size(), 20u);
  for (size_t i = 1; i + 1 < r.size(); ++i) {
    EXPECT_GE(r[i], 3) << i;
    EXPECT_LE(r[i], 6) << i;
  }
  // Between the dashes, the street's fill.
  int32_t filled = 0;
  for (int32_t x = 20; x < 236; ++x) filled += canvas->at(x, c.y) == f.fill[3];
  EXPECT_GT(filled, 40);
}

TEST_F(RoadTownTest, FerryDashPeriod) {
  open();
  view(13);
  renderer->draw();
  const GfxPoint c = pixel(0, kFerryY);
  const uint32_t colour = renderer->get_layer(62)->get_param(nullptr, 0);
  // The hairline's row (the rounding of its 24.8 points may move it by one).
  std::vector<int32_t> r;
  for (int32_t y = c.y - 1; y <= c.y + 1; ++y) {
    const std::vector<int32_t> row = runs(row_matches(*canvas, y, 10, 246, colour));
    if (row.size() > r.size()) r = row;
  }
  ASSERT_GE(r.size(), 6u);
  for (size_t i = 1; i + 1 < r.size(); ++i) EXPECT_GE(r[i], 7) << i;  // at least 8 pixels, less a pixel of rounding
}

// Rail packages of both format generations are read through the decoder
// the package factory gives them.
TEST_F(RoadTownTest, RailOfOlderDataIsDrawnToo) {
  for (uint32_t format : {40001u, 50000u}) {
    open(2, {}, format);
    view(13);
    renderer->draw();
    const auto* rail = dynamic_cast<GRenderLayer_rail*>(renderer->get_layer(50));
    ASSERT_NE(rail, nullptr);
    const GfxPoint c = pixel(kRailX, -25000);
    int32_t column = 0;
    for (int32_t y = 10; y < kH - 10; ++y) {
      for (int32_t x = c.x - 3; x <= c.x + 3; ++x) column += canvas->at(x, y) == rail->mixed_colour();
    }
    EXPECT_GT(column, 100) << format;
  }
}

TEST_F(RoadTownTest, NoRoadInMapTypeOne) {
  open();
  view(13, 1);
  renderer->draw();
  const uint32_t ground = canvas->at(2, 2);
  for (const zgeo_test::TownStreet& s : zgeo_test::town_streets()) {
    if (s.x0 != -60000) continue;
    const GfxPoint p = pixel(-25000, s.y0);
    EXPECT_EQ(canvas->at(p.x, p.y), ground) << s.package;
  }
}

}  // namespace
