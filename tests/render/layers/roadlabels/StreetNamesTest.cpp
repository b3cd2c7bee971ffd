// Street names along hand-made pieces: how often a name fits and where,
// the name grid, the reading direction, Arabic names, the on-route colour
// and the one-way arrows in the gaps between names.
#include <gtest/gtest.h>

#include "render/layers/roadlabels/GRenderLayer_streetinfo.h"
#include "render/layers/roadlabels/NameGrid.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/layers/roadlabels/RoadLabelSupport.h"
#include "render/layers/roadlabels/StreetNames.h"
#include "mapdata/names/StreetInfo.h"
#include "render/layers/roads/RoadColours.h"
#include "render/layers/roads/StreetPolyEntry.h"
#include "render/layers/route/GRenderLayer_route_composite.h"

namespace {

using zcore::GVector;
using zcore::StreetPiece;
using zgeo_test::ink_columns;
using zgeo_test::InkBox;

constexpr uint32_t kWhite = 0xFFFFFFFF;

class StreetNames : public zgeo_test::RoadLabelTest {
 protected:
  void draw(const GVector<StreetPiece*>& list, const char16_t* name, uint32_t colour = kWhite, bool arrows = false) {
    std::u16string text(name);
    zcore::draw_street_names(*renderer, grid, list, text.data(), static_cast<uint32_t>(text.size()), colour, arrows);
  }
  GVector<StreetPiece*> list(std::initializer_list<StreetPiece*> ps) {
    GVector<StreetPiece*> out;
    for (StreetPiece* p : ps) out.push_back(p);
    return out;
  }
  void SetUp() override {
    RoadLabelTest::SetUp();
    ASSERT_TRUE(grid.reset(kH));
  }
  zcore::NameGrid grid;
};

TEST_F(StreetNames, FitOfANameToItsStreet) {
  // Size 12, 4 characters: T = 6 x 256 x 4 = 6144.
  struct Case {
    int64_t length, repetitions, spacing, lead_in;
  } cases[] = {
      {6143, 0, 0, 0},           // shorter than the name
      {6144, 1, 6144, 2560},     // exactly the name: no room either side
      {20000, 1, 20000, 6928},
      {77823, 1, 77823, 35839},
      {77824, 2, 38912, 16384},  // room for two, each with its 128-pixel gap
  };
  for (const Case& c : cases) {
    const zcore::NameFit fit = zcore::fit_name(c.length, 12, 4);
    EXPECT_EQ(fit.repetitions, c.repetitions) << c.length;
    if (c.repetitions == 0) continue;
    EXPECT_EQ(fit.spacing, c.spacing) << c.length;
    EXPECT_EQ(fit.lead_in, c.lead_in) << c.length;
  }
}

TEST_F(StreetNames, AStreetShorterThanItsNameShowsNone) {
  draw(list({piece({{20, 100}, {40, 100}})}), u"Main");
  EXPECT_EQ(canvas->count_not(zgeo_test::kInkBlack), 0);
}

TEST_F(StreetNames, TwoNamesEvenlySpacedAlongALongStreet) {
  // 340 pixels: r = 87040 / 38912 = 2, S = 170 pixels, G = 73.
  draw(list({piece({{20, 100}, {360, 100}})}), u"Main");
  const std::vector<InkBox> names = ink_columns(*canvas);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1].x0 - names[0].x0, 170);
  EXPECT_EQ(names[0].width(), names[1].width());
  EXPECT_NEAR(names[0].x0, 20 + 73, 2);
  // The glyph boxes straddle the path.
  EXPECT_LT(names[0].y0, 100);
  EXPECT_GT(names[0].y1, 100);
  EXPECT_NEAR((names[0].y0 + names[0].y1) / 2.0, 100, 2.0);
}

TEST_F(StreetNames, PiecesChainedIntoOnePath) {
  // The same street in two pieces meeting end to start: one path, the
  // same names as the single piece.
  draw(list({piece({{190, 100}, {360, 100}}), piece({{20, 100}, {190, 100}})}), u"Main");
  const std::vector<InkBox> chained = ink_columns(*canvas);
  ASSERT_EQ(chained.size(), 2u);
  // The walk crosses the vertex where the pieces meet, which costs 2 pixels.
  EXPECT_EQ(chained[1].x0 - chained[0].x0, 168);

  GVector<StreetPiece*> parts = list({piece({{20, 100}, {190, 100}}), piece({{190, 100}, {360, 100}})});
  GVector<GVector<const StreetPiece*>> chains;
  zcore::chain_pieces(parts, chains);
  EXPECT_EQ(chains.size(), 1u);
  // A piece turning back where the other ends is a chain of its own; so is
  // one of another class.
  chains.clear();
  zcore::chain_pieces(list({piece({{20, 100}, {190, 100}}), piece({{190, 100}, {30, 101}}),
                            piece({{190, 100}, {300, 100}}, 4)}),
                      chains);
  EXPECT_EQ(chains.size(), 3u);
}

TEST_F(StreetNames, OfTwoNamesWhoseCellsOverlapOnlyTheFirstShows) {
  draw(list({piece({{20, 100}, {200, 100}})}), u"First");
  const std::vector<uint32_t> first = canvas->pixels;
  const uint64_t refused = zcore::road_label_stats().names_refused;
  draw(list({piece({{20, 104}, {200, 104}})}), u"Second");
  EXPECT_EQ(canvas->pixels, first);
  EXPECT_EQ(zcore::road_label_stats().names_refused, refused + 1);
  // Away from the first name's cells the second shows.
  draw(list({piece({{20, 170}, {200, 170}})}), u"Second");
  EXPECT_NE(canvas->pixels, first);
}

TEST_F(StreetNames, CellsOutsideTheGridCountAsTaken) {
  zcore::NameGrid g;
  ASSERT_TRUE(g.reset(100));  // 4 rows
  EXPECT_EQ(g.rows(), 4);
  struct Case {
    int32_t x, y;
    bool taken;
  } cases[] = {{0, 0, false},       {-1, 0, true},        {127 * 8192, 0, false}, {128 * 8192, 0, true},
               {0, 4 * 8192, true}, {0, 3 * 8192, false}, {0, -1, true}};
  for (const Case& c : cases) EXPECT_EQ(g.taken(c.x, c.y), c.taken) << c.x << "," << c.y;
  g.mark(-1, 0);  // never indexed
  g.mark(128 * 8192, 0);
  EXPECT_FALSE(g.taken(0, 0));
  g.mark(5000, 5000);
  EXPECT_TRUE(g.taken(0, 0));
}

TEST_F(StreetNames, AStreetDrawnEastToWestReadsWestToEast) {
  draw(list({piece({{20, 100}, {200, 100}})}), u"Rue Grimaldi");
  const std::vector<uint32_t> west_to_east = canvas->pixels;
  ASSERT_GT(canvas->count_not(zgeo_test::kInkBlack), 0);
  clear_canvas();
  ASSERT_TRUE(grid.reset(kH));
  draw(list({piece({{200, 100}, {20, 100}})}), u"Rue Grimaldi");
  EXPECT_EQ(canvas->pixels, west_to_east);
}

TEST_F(StreetNames, ADiagonalNameFollowsItsStreet) {
  draw(list({piece({{20, 20}, {220, 180}})}), u"Boulevard");
  const std::vector<InkBox> ink = ink_columns(*canvas);
  ASSERT_EQ(ink.size(), 1u);
  // Its ink rises with the path: the left end is higher up on screen.
  const InkBox& b = ink[0];
  int32_t left_y = 0, right_y = 0, left_n = 0, right_n = 0;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = b.x0; x < b.x0 + 10; ++x) left_y += canvas->at(x, y) != zgeo_test::kInkBlack ? (++left_n, y) : 0;
    for (int32_t x = b.x1 - 9; x <= b.x1; ++x) right_y += canvas->at(x, y) != zgeo_test::kInkBlack ? (++right_n, y) : 0;
  }
  ASSERT_GT(left_n, 0);
  ASSERT_GT(right_n, 0);
  EXPECT_LT(left_y / left_n, right_y / right_n);
  // Near the line from (20, 20) to (220, 180).
  const double mid_x = (b.x0 + b.x1) / 2.0;
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, 20 + (mid_x - 20) * 160 / 200, 4);
}

TEST_F(StreetNames, AnArabicNameIsShapedAndAsWideAsItsText) {
  const char16_t* name = u"\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643";  // "King street"
  draw(list({piece({{20, 100}, {300, 100}})}), name);
  const std::vector<InkBox> ink = ink_columns(*canvas);
  ASSERT_FALSE(ink.empty());
  zgeo_test::Canvas reference(kW, kH);
  reference.gfx.draw_text_ttf(name, -1, 300, 100, 12, kWhite);
  const std::vector<InkBox> text = ink_columns(reference);
  ASSERT_FALSE(text.empty());
  // The words' glyphs as wide as the text layout's (the space between
  // them is half a size in both).
  EXPECT_NEAR(ink.back().x1 - ink.front().x0, text.back().x1 - text.front().x0, 3);
}

// A stand-in for the route composite: its parameter 2 is the on-route name
// colour.
class RouteStandIn : public zcore::GRenderLayer {
 public:
  explicit RouteStandIn(uint32_t colour) { m_params[2] = colour; }
};

TEST_F(StreetNames, NamesOnTheRouteTakeTheRouteCompositeColour) {
  constexpr uint32_t kPlain = 0xFF00FF00, kRoute = 0xFF0000FF;
  RouteStandIn route(kRoute);
  ASSERT_EQ(renderer->set_layer(0x4000, &route, false), 0u);
  zcore::GRenderLayer_streetinfo layer(63);
  layer.set_param(renderer.get(), 0, kPlain);
  layer.begin_draw(*renderer, 63);
  EXPECT_EQ(layer.route_colour(), kRoute);
  // Glyph pixels are blended: count those of the colour's hue.
  auto count = [&](uint32_t colour) {
    return std::count_if(canvas->pixels.begin(), canvas->pixels.end(), [colour](uint32_t p) {
      const bool red = (p & 0xFF) > 0x40, green = ((p >> 8) & 0xFF) > 0x40;
      return p != zgeo_test::kInkBlack && red == ((colour & 0xFF) != 0) && green == (((colour >> 8) & 0xFF) != 0);
    });
  };
  zcore::street_poly_entry_t on({zcore::make_index_word(59, 0), 1}, {0, 0});
  on.flags = zcore::street_poly_entry_t::kOnRoute;
  on.pieces.push_back(zcore::StreetPiece::make(piece({{20, 50}, {200, 50}})->points(), 2, kClass));
  zcore::street_poly_entry_t off({zcore::make_index_word(59, 1), 1}, {0, 0});
  off.pieces.push_back(zcore::StreetPiece::make(piece({{20, 150}, {200, 150}})->points(), 2, kClass));
  zcore::StreetInfo record;
  record.name = zcore::GString(u"Avenue");
  record.first = record.last = true;
  layer.on_info_record(*renderer, &on, record);
  EXPECT_GT(count(kRoute), 20);
  EXPECT_EQ(count(kPlain), 0);
  layer.on_info_record(*renderer, &off, record);
  EXPECT_GT(count(kPlain), 20);
  layer.end_draw(*renderer, 63);
  renderer->set_layer(0x4000, nullptr, false);
  // Without a route composite there is no on-route colour.
  layer.begin_draw(*renderer, 63);
  EXPECT_EQ(layer.route_colour(), zcore::GRenderLayer_streetinfo::kNoRouteColour);
  layer.end_draw(*renderer, 63);
}

TEST_F(StreetNames, OneWayStreetsCarryArrowsInTheirDirectionBetweenNames) {
  constexpr uint32_t kArrow = 0xFF00FFFF;
  zcore::set_road_mark_colours(kArrow, 0);
  auto arrow_pixels = [&] {
    std::vector<int32_t> xs;
    for (int32_t x = 0; x < kW; ++x)
      for (int32_t y = 0; y < kH; ++y)
        if ((canvas->at(x, y) & 0xFFFFFF) == (kArrow & 0xFFFFFF)) xs.push_back(x);
    return xs;
  };
  // Two names (at 93 and 263): arrows before the first, between them and
  // after the last.
  draw(list({piece({{20, 100}, {360, 100}}, kClass, 1)}), u"Main", kWhite, true);
  std::vector<int32_t> forward = arrow_pixels();
  ASSERT_FALSE(forward.empty());
  const std::vector<InkBox> names = ink_columns(*canvas);
  EXPECT_GE(names.size(), 3u);  // names and arrows
  bool between = false;
  for (int32_t x : forward) between |= x > 140 && x < 250;
  EXPECT_TRUE(between);
  // Pointing east: the head (wider part) lies east of the shaft.
  auto column_height = [&](int32_t x) {
    int32_t n = 0;
    for (int32_t y = 0; y < kH; ++y) n += (canvas->at(x, y) & 0xFFFFFF) == (kArrow & 0xFFFFFF);
    return n;
  };
  int32_t lo = 1000, hi = 0;
  for (int32_t x : forward)
    if (x > 140 && x < 250) lo = std::min(lo, x), hi = std::max(hi, x);
  int32_t widest = lo;
  for (int32_t x = lo; x <= hi; ++x) widest = column_height(x) > column_height(widest) ? x : widest;
  EXPECT_GT(widest, (lo + hi) / 2);

  // The same street drawn backwards, direction 2: the same arrows.
  const std::vector<uint32_t> east = canvas->pixels;
  clear_canvas();
  ASSERT_TRUE(grid.reset(kH));
  draw(list({piece({{360, 100}, {20, 100}}, kClass, 2)}), u"Main", kWhite, true);
  EXPECT_EQ(canvas->pixels, east);

  // Two-way: none.
  clear_canvas();
  ASSERT_TRUE(grid.reset(kH));
  draw(list({piece({{20, 100}, {360, 100}}, kClass, 0)}), u"Main", kWhite, true);
  EXPECT_TRUE(arrow_pixels().empty());
}

// The route layers' own composite gives its parameter 2 as the colour.
TEST_F(StreetNames, TheRouteCompositeColoursNamesOnTheRoute) {
  constexpr uint32_t kRoute = 0xFF2080F0;
  zcore::GRenderLayer_route_composite composite;
  composite.set_param(renderer.get(), 2, kRoute);
  ASSERT_EQ(renderer->set_layer(0x4000, &composite, false), 0u);
  zcore::GRenderLayer_streetinfo layer(63);
  layer.begin_draw(*renderer, 63);
  EXPECT_EQ(layer.route_colour(), kRoute);
  layer.end_draw(*renderer, 63);
  renderer->set_layer(0x4000, nullptr, false);
}

}  // namespace
