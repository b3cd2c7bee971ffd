// Boundaries, area names, elevation contours and block and park labels on a
// written QNode, each layer called directly (several are in no draw-order
// list: contours, area names and boundary code 12).
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "fixtures/AreaInfoWriter.h"
#include "fixtures/LabelRecordWriter.h"
#include "fixtures/SegmentPackageWriter.h"
#include "render/layers/RenderLayerFactory.h"
#include "render/layers/places/GRenderLayer_ElevationContour.h"
#include "render/layers/places/GRenderLayer_aa.h"
#include "render/layers/places/GRenderLayer_aainfo.h"
#include "render/layers/places/GRenderLayer_blockinfo.h"
#include "render/layers/places/GRenderLayer_cc.h"
#include "render/layers/places/GRenderLayer_parkinfo.h"
#include "render/layers/places/PlaceTown.h"

using namespace zcore;
using zgeo_fixtures::Points;
using zgeo_test::PlaceTownTest;

namespace {

// Handed to every layer here that takes a colour as parameter 0, so the pixel and text checks
// below look for this value.
constexpr uint32_t kInk = 0xFF2C2CF8;

// Tests build a line with across, draw it, then measure it with column_run. The line has to cross
// the sampled column from side to side, because the count runs down the column.
class OutlineLayers : public PlaceTownTest {
 protected:
  // A horizontal line through dy, inside the view at zoom 12 and above.
  Points across(int32_t dy) const { return {at(-12000, dy), at(-3000, dy), at(12000, dy)}; }
  // The pixels of a column that are not ground, and whether they are all
  // of a colour (as the line blends it in at full alpha: within 1).
  int32_t column_run(int32_t x, uint32_t colour) const {
    // Width and colour come back in one number: 0 for a column of bare ground, the count of drawn
    // pixels if all match, and -1 as soon as one is off. Expecting 1 therefore checks the
    // thickness and the ink together.
    int32_t n = 0;
    for (int32_t y = 0; y < kH; ++y) {
      const uint32_t v = canvas->at(x, y);
      if (v == kGround) continue;
      ++n;
      // Shifts 0, 8 and 16 cover the three colour bytes; the alpha byte is not compared.
      for (uint32_t s = 0; s < 24; s += 8)
        if (std::abs(static_cast<int32_t>((v >> s) & 0xFF) - static_cast<int32_t>((colour >> s) & 0xFF)) > 1) return -1;
    }
    return n;
  }
};

TEST_F(OutlineLayers, BoundariesAreOnePixelWideAtEveryZoomInBothLayouts) {
  for (uint32_t code : {3u, 12u, 85u}) {
    for (bool rice : {true, false}) {
      const zgeo_fixtures::Bytes bytes = rice ? zgeo_fixtures::polyline_package({across(0)}, {qnr})
                                              : zgeo_fixtures::old_boundary_package({{5, {across(0)}}}, qnr, 0);
      // The version number has to go with the writer chosen above: 50000 for the new layout's
      // bytes, 40001 for the old. The package is written again for each code, so all three codes
      // are drawn from both layouts.
      open({{code, bytes}}, rice ? 50000 : 40001);
      GRenderLayer_aa layer(code);
      layer.set_param(nullptr, 0, kInk);
      for (uint32_t zoom : {12u, 13u, 15u}) {
        view(zoom);
        draw(layer, static_cast<uint16_t>(code));
        EXPECT_EQ(column_run(kW / 2, kInk), 1) << code << " rice " << rice << " zoom " << zoom;
        // A second column five pixels on shows that the width holds along the line and not just at
        // one x.
        EXPECT_EQ(column_run(kW / 2 + 5, kInk), 1) << code << " rice " << rice << " zoom " << zoom;
      }
    }
  }
}

TEST_F(OutlineLayers, AreaNamesOnlyForThreePointRecordsTwiceWhenTilted) {
  // The two records differ in their point count, two against three, and both carry a name. One
  // text call after drawing therefore means that the point count decided, not a missing name.
  const std::vector<zgeo_fixtures::AreaInfoRecord> records = {
      {2, false, "Search area", {make_index_word(13, 0), qnr}, {make_index_word(13, 1), qnr}, {at(0, 0), at(1000, 1000)}},
      {2, false, "Monaco-Ville", {make_index_word(13, 2), qnr}, {make_index_word(13, 3), qnr},
       {at(-2000, 0), at(0, 0), at(2000, 0)}},
  };
  open({{13, zgeo_fixtures::area_info_package(records, qnr, 0)}});
  GRenderLayer_aainfo layer(13);
  layer.set_param(nullptr, 0, kInk);
  view(13);
  draw(layer, 13);
  // The name hangs on the record's first point, (-2000, 0), and not on its middle one at (0, 0).
  // It starts 32 pixels left of it, twice the font size of 16.
  const GfxPoint p = pixel(at(-2000, 0));
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].text, u"Monaco-Ville");
  EXPECT_EQ(text.calls[0].x, p.x - 32);
  EXPECT_EQ(text.calls[0].y, p.y);
  EXPECT_EQ(text.calls[0].size, 16);
  EXPECT_EQ(text.calls[0].colour, kInk);
  EXPECT_FALSE(text.calls[0].matrix);
  view(13, 60);
  // The labels layer is begun after the view is tilted and before the names are drawn, as the
  // matrix expected below is read from it.
  renderer->labels().begin_draw(*renderer, 0x8001);
  draw(layer, 13);
  // The count is for this draw alone: with the flat draw's call still in the list it would be 3.
  // The pass through the matrix comes first and the plain one second, both at the same x.
  ASSERT_EQ(text.calls.size(), 2u);
  EXPECT_TRUE(text.calls[0].matrix);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text.calls[0].m[i], renderer->labels().tilt_matrix()[i]);
  EXPECT_FALSE(text.calls[1].matrix);
  EXPECT_EQ(text.calls[0].x, text.calls[1].x);
}

TEST_F(OutlineLayers, BlockLabelsUprightParkLabelsSlantedAndLeftSet) {
  // Only the first record has both a text and a point. The second has an empty text and the third
  // no position, so each layer must draw a single label and pass over the other two without
  // failing.
  const std::vector<zgeo_fixtures::LabelRecord> records = {
      {1, false, "Jardin", at(0, 0)}, {2, false, "", at(100, 100)}, {0, false, "no point", std::nullopt}};
  std::vector<zgeo_fixtures::LabelRecord> park_records = records;
  // The parks package is written with 0 as its second argument where the blocks package has 2, so
  // the copies get a leading of 0 to suit.
  for (auto& r : park_records) r.leading = 0;
  open({{37, zgeo_fixtures::label_record_package(records, 2, centre, 0)},
        {17, zgeo_fixtures::label_record_package(park_records, 0, centre, 0)}});
  GRenderLayer_blockinfo blocks(37);
  GRenderLayer_parkinfo parks(17);
  view(14);
  const GfxPoint p = pixel(at(0, 0));
  // A matrix is left on the context on purpose. Without it, block text drawn with no matrix would
  // prove nothing about the layer clearing one.
  canvas->gfx.set_text_matrix(renderer->labels().tilt_matrix());
  draw(blocks, 37);
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].text, u"Jardin");
  EXPECT_EQ(text.calls[0].size, 14);
  // The shift left is twice the font size: 28 for size 14 here, and 32 for size 16 at zoom 15
  // below.
  EXPECT_EQ(text.calls[0].x, p.x - 28);
  EXPECT_EQ(text.calls[0].y, p.y);
  EXPECT_FALSE(text.calls[0].matrix);  // cleared first
  draw(parks, 17);
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_TRUE(text.calls[0].matrix);
  // The view is not tilted here, so the slant is the park layer's own constant matrix and not the
  // labels layer's tilt matrix.
  const int32_t slant[4] = {0x10000, 32512, 0, 56320};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text.calls[0].m[i], slant[i]);
  // Whatever draws text next on this context starts with the slant in place and has to clear or
  // replace it.
  EXPECT_NE(canvas->gfx.text_matrix, nullptr);  // stays set
  // Zoom 15: size 16, 32 pixels left.
  view(15);
  draw(blocks, 37);
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].size, 16);
  EXPECT_EQ(text.calls[0].x, pixel(at(0, 0)).x - 32);
}

class Contours : public PlaceTownTest {
 protected:
  // A quadrilateral of about 2s map units around an offset, no edge along
  // an axis (such edges count as tile cuts and are not outlined).
  Points square(int32_t dx, int32_t dy, int32_t s) const {
    // With s = 6000 around (0, 0) the corners are (-6000, -6000), (6000, -5500), (5700, 6000) and
    // (-5800, 5600), so no two neighbours share an x or a y. Rounder numbers would lose the
    // outline that the tests look for.
    return {at(dx - s, dy - s), at(dx + s, dy - s + 500), at(dx + s - 300, dy + s), at(dx - s + 200, dy + s - 400)};
  }
  // May be called again within a test: the package is replaced while the layer object stays the
  // same, so the ink is simply set once more.
  void open_contours(const std::vector<zgeo_fixtures::ContourRecord>& records) {
    open({{91, zgeo_fixtures::contour_package(records, qnr, 0)}}, 40001);
    layer.set_param(nullptr, 0, kInk);
  }
  uint32_t at_offset(int32_t dx, int32_t dy) {
    const GfxPoint p = pixel(at(dx, dy));
    return canvas->at(p.x, p.y);
  }
  std::vector<std::u16string> labels() const {
    std::vector<std::u16string> out;
    for (const auto& c : text.calls) out.push_back(c.text);
    return out;
  }
  // The lower edge rises by 500 from corner to corner, so its middle lies 250 above dy - s: for s
  // = 6000 around 0 that is -5750. A change to the corners in square must be carried over here.
  bool outlined(int32_t dx, int32_t dy, int32_t s) {
    // The middle of the lower edge, where the blended line is all ink.
    const GfxPoint p = pixel(at(dx, dy - s + 250));
    // The three by three search allows for the line landing a pixel beside the projected point.
    // One pixel has to match in all three colour bytes; matches spread over several pixels do not
    // count.
    for (int32_t y = p.y - 1; y <= p.y + 1; ++y)
      for (int32_t x = p.x - 1; x <= p.x + 1; ++x) {
        const uint32_t v = canvas->at(x, y);
        bool ink = true;
        for (uint32_t b = 0; b < 24; b += 8)
          ink = ink && std::abs(static_cast<int32_t>((v >> b) & 0xFF) - static_cast<int32_t>((kInk >> b) & 0xFF)) <= 2;
        if (ink) return true;
      }
    return false;
  }
  GRenderLayer_ElevationContour layer;
};

TEST_F(Contours, AreasSkippedFilledLabelledAndOutlinedByHeightAndZoom) {
  constexpr int32_t kS = 6000;
  // The centres are 30000 apart and the half width is 6000, which leaves gaps of about 18000, so
  // no area's fill or outline reaches the pixels tested for another.
  open_contours({{true, 100, {square(-30000, 0, kS)}},
                 {true, 150, {square(0, 0, kS)}},
                 {true, 200, {square(30000, 0, kS)}}});
  struct Case {
    uint32_t zoom;
    std::vector<std::u16string> labels;
  };
  // Four points a polygon: a label at point 0 only (steps of 30 and 15).
  for (const Case& c : std::vector<Case>{{12, {u"200"}}, {13, {u"100", u"200"}}}) {
    view(c.zoom);
    draw(layer, 91);
    EXPECT_EQ(labels(), c.labels) << c.zoom;
    EXPECT_EQ(at_offset(-30000, 0), GRenderLayer_ElevationContour::colour(100)) << c.zoom;
    EXPECT_EQ(at_offset(0, 0), kGround) << c.zoom;  // 150 m after the first record
    EXPECT_EQ(at_offset(30000, 0), GRenderLayer_ElevationContour::colour(200)) << c.zoom;
    EXPECT_TRUE(outlined(-30000, 0, kS)) << c.zoom;
    EXPECT_FALSE(outlined(30000, 0, kS)) << c.zoom;
  }
  // The label sits at the polygon's first projected point, size 9, ink.
  view(13);
  draw(layer, 91);
  ASSERT_FALSE(text.calls.empty());
  // Point 0 of square(-30000, 0, 6000) is (-36000, -6000). The first text call belongs to the
  // first record, the 100 m area.
  const GfxPoint first = pixel(at(-30000 - kS, -kS));
  EXPECT_EQ(text.calls[0].x, first.x);
  EXPECT_EQ(text.calls[0].y, first.y);
  EXPECT_EQ(text.calls[0].size, 9);
  EXPECT_EQ(text.calls[0].colour, kInk);
}

TEST_F(Contours, NegativeHeightsByTheirUnsignedValueAndLinesOnePixel) {
  // 2^32 - 96 is a multiple of 100, 2^32 - 100 and 2^31 are not; the
  // magnitude 2^31 of the most negative height must not overflow.
  for (const auto& [height, labelled] : std::vector<std::pair<int32_t, bool>>{
           {-96, true}, {-100, false}, {std::numeric_limits<int32_t>::min(), false}}) {
    // At zoom 13 the modulus is 100. As unsigned values, -96 is 4294967200 with remainder 0, -100
    // is 4294967196 with remainder 96, and the lowest height is 2147483648 with remainder 48.
    open_contours({{true, height, {square(0, 0, 6000)}}});
    view(13);
    draw(layer, 91);
    EXPECT_EQ(text.calls.size(), labelled ? 1u : 0u) << height;
    if (labelled) {
      // Only the choice of label uses the unsigned value; the text printed keeps its sign.
      EXPECT_EQ(text.calls[0].text, u"-96");
    }
    // The fill does not depend on the label: each of the three heights is painted in its own
    // colour.
    EXPECT_EQ(at_offset(0, 0), GRenderLayer_ElevationContour::colour(height));
  }
  // An open line this time, running far to both sides so that it crosses the sampled column at
  // both zooms.
  open_contours({{false, 300, {{at(-200000, 0), at(200000, 0)}}}});
  for (uint32_t zoom : {12u, 15u}) {
    view(zoom);
    draw(layer, 91);
    int32_t n = 0;
    for (int32_t y = 0; y < kH; ++y) n += canvas->at(kW / 3, y) != kGround;
    EXPECT_GE(n, 1) << zoom;
    EXPECT_LE(n, 2) << zoom;  // anti-aliased across at most two rows
    const GfxPoint p = pixel(at(0, 0));
    EXPECT_TRUE(canvas->at(kW / 3, p.y) == GRenderLayer_ElevationContour::colour(300) ||
                canvas->at(kW / 3, p.y - 1) == GRenderLayer_ElevationContour::colour(300) ||
                canvas->at(kW / 3, p.y + 1) != kGround)
        << zoom;
    // Zoom 15 is the telling case: 300 divides by its modulus of 100, so an area of this height
    // would be labelled, yet the line is not.
    EXPECT_TRUE(text.calls.empty());
  }
}

TEST(ContourRows, LabelTableByZoom) {
  struct Case {
    uint32_t zoom, modulus, step;
    int32_t size;
  };
  // The modulus picks the heights that get labels and the step the points along a polygon that
  // carry them. Zooms 4 and 10 share a row, as do 15 and 17, so the lookup must hold its end rows
  // for zooms beyond them.
  for (const Case& c : std::vector<Case>{{4, 400, 100, 9}, {10, 400, 100, 9}, {11, 300, 60, 9}, {12, 200, 30, 9},
                                         {13, 100, 15, 9}, {14, 100, 5, 10}, {15, 100, 2, 10}, {17, 100, 2, 10}}) {
    const ContourLabelRow& row = GRenderLayer_ElevationContour::label_row(c.zoom);
    EXPECT_EQ(row.modulus, c.modulus) << c.zoom;
    EXPECT_EQ(row.step, c.step) << c.zoom;
    EXPECT_EQ(row.size, c.size) << c.zoom;
  }
}

}  // namespace

namespace {

TEST(PlaceLayerFactory, CodesMakeTheirClassesOfTheirKinds) {
  GMapRenderer r;
  struct Case {
    std::vector<uint32_t> codes;
    uint32_t kind;
    // The class needs its own check beside the kind, since contours, block labels and park labels
    // all report kLayerKindPlain.
    bool (*is)(GRenderLayer*);
  };
  const std::vector<Case> cases = {
      {{3, 7, 12, 84, 85}, kLayerKindArea, [](GRenderLayer* l) { return dynamic_cast<GRenderLayer_aa*>(l) != nullptr; }},
      {{1, 2, 6, 13, 29}, kLayerKindAreaInfo,
       [](GRenderLayer* l) { return dynamic_cast<GRenderLayer_aainfo*>(l) != nullptr; }},
      {{24, 52, 83}, kLayerKindCityName, [](GRenderLayer* l) { return dynamic_cast<GRenderLayer_cc*>(l) != nullptr; }},
      {{91}, kLayerKindPlain, [](GRenderLayer* l) { return dynamic_cast<GRenderLayer_ElevationContour*>(l) != nullptr; }},
      {{28, 37, 45}, kLayerKindPlain, [](GRenderLayer* l) { return dynamic_cast<GRenderLayer_blockinfo*>(l) != nullptr; }},
      {{17, 38}, kLayerKindPlain, [](GRenderLayer* l) { return dynamic_cast<GRenderLayer_parkinfo*>(l) != nullptr; }},
  };
  for (const Case& c : cases) {
    for (uint32_t code : c.codes) {
      ASSERT_EQ(createRenderLayer(code, &r), 0u) << code;
      // The layer is fetched back from the renderer by its code, which shows that the factory
      // registered it under that code. The pointer must be tested before the calls below use it.
      GRenderLayer* layer = r.get_layer(static_cast<uint16_t>(code));
      ASSERT_NE(layer, nullptr) << code;
      EXPECT_TRUE(c.is(layer)) << code;
      EXPECT_EQ(layer->get_kind(), c.kind) << code;
    }
  }
}

}  // namespace
