// Road-number labels: the numbers of a route name taken in turn, the label
// grid that keeps them apart, labels kept while panning and dropped out of
// view, and shields drawn from the resource file's SVG documents.
#include <gtest/gtest.h>

#include <string>

#include "common/core/ProcessState.h"
#include "fixtures/ShieldImages.h"
#include "render/gfx/GGfx.h"
#include "render/layers/roadlabels/LabelGrid.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/layers/roadlabels/RoadLabelSupport.h"
#include "render/layers/roadlabels/RoadNumbers.h"
#include "render/layers/roadlabels/RoadShield.h"

namespace {

using zgeo_test::kInkBlack;

std::u16string pick(const std::u16string& text, uint32_t k) {
  uint32_t first = 0, count = 0;
  zcore::pick_road_number(text.data(), static_cast<uint32_t>(text.size()), k, &first, &count);
  return text.substr(first, count);
}

TEST(RoadNumbers, TheNumbersOfARouteNameInTurn) {
  EXPECT_EQ(pick(u"A 8/E 80", 0), u"A 8");
  EXPECT_EQ(pick(u"A 8/E 80", 1), u"E 80");
  EXPECT_EQ(pick(u"A 8/E 80", 2), u"A 8");
  EXPECT_EQ(pick(u"N 7", 5), u"N 7");
  EXPECT_EQ(pick(u"D 6007 / E 74", 1), u"E 74");
  EXPECT_EQ(pick(u"A 8/", 1), u"");
  EXPECT_EQ(pick(u"", 0), u"");
  EXPECT_EQ(pick(u"ABCDEFGHIJKLMNOPQRST", 0), u"ABCDEFGHIJKLMNO");  // at most 15
}

class RoadNumberLabels : public zgeo_test::RoadLabelTest {
 protected:
  std::vector<std::u16string> texts() const {
    std::vector<std::u16string> out;
    for (const zcore::RoadNumberLabel* l = renderer->labels().road_labels(); l; l = l->next) {
      out.insert(out.begin(), std::u16string(l->text.data(), l->text.length()));
    }
    return out;
  }
  bool place(int32_t x, int32_t y, const std::u16string& text, bool split = true) {
    return zcore::place_road_number(*renderer, x, y, text.data(), static_cast<uint32_t>(text.size()), 0, split);
  }
};

TEST_F(RoadNumberLabels, SuccessiveLabelsAlternateBetweenTheNumbers) {
  zcore::reset_process_state();
  EXPECT_TRUE(place(40, 40, u"A 8/E 80"));
  EXPECT_TRUE(place(200, 40, u"A 8/E 80"));
  EXPECT_TRUE(place(360, 40, u"A 8/E 80"));
  EXPECT_EQ(texts(), (std::vector<std::u16string>{u"A 8", u"E 80", u"A 8"}));
  // A highway's name is one number, kept whole.
  EXPECT_TRUE(place(40, 150, u"A 8/E 80", false));
  EXPECT_EQ(texts().back(), u"A 8/E 80");
}

TEST_F(RoadNumberLabels, AnEmptyNumberPlacesNoLabel) {
  EXPECT_FALSE(place(40, 40, u""));
  EXPECT_FALSE(place(40, 40, u" / "));
  EXPECT_EQ(renderer->labels().road_labels(), nullptr);
  EXPECT_EQ(renderer->label_grid()[1], 0u);  // nor takes a cell
}

TEST_F(RoadNumberLabels, AShieldWhoseCellOrANeighbourIsTakenIsRefused) {
  renderer->clear_label_grid();
  struct Case {
    int32_t x, y;
    bool placed;
  } cases[] = {
      {100, 100, true},   // cell (1, 1); marks columns 0-2, rows 0-2
      {140, 100, false},  // cell (2, 1): taken by the first's ring
      {100, 150, false},  // cell (1, 2)
      {250, 100, true},   // cell (4, 1): free
      {-1, 100, false},   // outside the viewport
      {100, kH, false},   // below it
      {100, 180, true},   // cell (1, 3)
  };
  for (const Case& c : cases) EXPECT_EQ(place(c.x, c.y, u"N 7"), c.placed) << c.x << "," << c.y;
  EXPECT_EQ(texts().size(), 3u);
}

TEST_F(RoadNumberLabels, LabelsStayWhilePanningAndDropOutOfView) {
  renderer->set_center(zgeo_test::monaco_center());
  renderer->set_resolution(zgeo_test::resolution_for_mpp(4.5));
  renderer->draw();
  ASSERT_TRUE(place(200, 100, u"A 8"));
  renderer->draw();  // the frame start projects it again: the same pixel
  ASSERT_NE(renderer->labels().road_labels(), nullptr);
  EXPECT_NEAR(renderer->labels().road_labels()->screen.x, 200, 1);
  EXPECT_NEAR(renderer->labels().road_labels()->screen.y, 100, 1);
  // Panned by about 50 pixels east: the label moves 50 pixels west.
  zcore::PackedGeoCoordinate c = renderer->ground_point(kW / 2 + 50, kH / 2);
  renderer->set_center(c);
  renderer->draw();
  ASSERT_NE(renderer->labels().road_labels(), nullptr);
  EXPECT_NEAR(renderer->labels().road_labels()->screen.x, 150, 2);
  // Its cells are taken in the new frame.
  EXPECT_FALSE(zcore::place_in_label_grid(*renderer, 150, 100));
  // Far away: dropped.
  renderer->set_center(renderer->ground_point(kW * 3, kH / 2));
  renderer->draw();
  EXPECT_EQ(renderer->labels().road_labels(), nullptr);
}

class Shields : public zgeo_test::RoadLabelTest {
 protected:
  // A resource file with the face and shield documents.
  void load_shields(const std::map<uint32_t, zgeo_fixtures::Bytes>& shields) {
    zgeo_fixtures::ResourceWriter writer;
    writer.add(1, zcore::kBuiltInFontItem, zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path()));
    writer.add_parts(1, zcore::kFontPartsItem, zgeo_test::font_parts());
    for (const auto& [item, doc] : shields) writer.add(1, item, doc);
    ASSERT_EQ(load_container(writer.build()), zcore::kOk);
  }
  bool shield(uint32_t country, const std::u16string& text, int32_t x = 100, int32_t y = 100) {
    return zcore::draw_road_shield(*renderer, country, x, y, text.data(), static_cast<uint32_t>(text.size()));
  }
};

TEST_F(Shields, ShieldsComeFromCompleteSvgDocuments) {
  std::map<uint32_t, zgeo_fixtures::Bytes> docs = zgeo_fixtures::shield_images();
  zgeo_fixtures::Bytes general = docs[6];
  docs[6].resize(general.size() / 2);                // cut short
  docs[11] = {'B', 'M', 0x36, 0, 0, 0, 0, 0, 0, 0};  // not SVG
  load_shields(docs);
  renderer->labels().set_param(renderer.get(), 2, 0xFFFFFFFF);
  renderer->labels().set_param(renderer.get(), 3, 0xFF000000);
  EXPECT_TRUE(shield(245, u"E 80"));
  const int32_t drawn = canvas->count_not(kInkBlack);
  EXPECT_GT(drawn, 28 * 16 / 2);
  // The box: at least 28 x 16, as wide as the text and its margin of 8,
  // centred on the point.
  const std::vector<zgeo_test::InkBox> ink = zgeo_test::ink_columns(*canvas);
  ASSERT_EQ(ink.size(), 1u);
  const int32_t w = std::max(28, zcore::measure_bitmap_text(u"E 80", 0, 4) + 8);
  EXPECT_EQ(ink[0].width(), w);
  EXPECT_EQ(ink[0].y1 - ink[0].y0 + 1, 16);
  EXPECT_EQ(ink[0].x0, 100 - w / 2);
  clear_canvas();
  EXPECT_FALSE(shield(73, u"A 8"));  // the general shield, cut short
  EXPECT_FALSE(shield(57, u"A 8"));  // Germany's motorway shield is no SVG
  EXPECT_EQ(canvas->count_not(kInkBlack), 0);
  EXPECT_TRUE(shield(57, u"B 2"));
}

TEST_F(Shields, AShieldImageIsReadOnceAndReused) {
  load_shields(zgeo_fixtures::shield_images());
  const zcore::RoadLabelStats before = zcore::road_label_stats();
  EXPECT_TRUE(shield(245, u"E 80", 50, 50));
  EXPECT_TRUE(shield(245, u"E 74", 150, 50));
  EXPECT_EQ(zcore::road_label_stats().shield_loads, before.shield_loads + 1);
  EXPECT_EQ(zcore::road_label_stats().shield_reuses, before.shield_reuses + 1);
  uint32_t size = 0;
  const uint8_t* a = renderer->get_shield_image(245, 0, &size);
  EXPECT_EQ(size, zgeo_fixtures::shield_images()[3].size());
  EXPECT_EQ(renderer->get_shield_image(245, 0, &size), a);
  // A country's miss sets the icon table's sweep flag; 245's does not.
  renderer->icon_cache()->sweep();
  EXPECT_NE(renderer->get_shield_image(245, 3, &size), nullptr);
  EXPECT_FALSE(renderer->icon_cache()->sweep_flag());
  EXPECT_NE(renderer->get_shield_image(57, 0, &size), nullptr);
  EXPECT_TRUE(renderer->icon_cache()->sweep_flag());
  EXPECT_EQ(renderer->get_shield_image(185, 0, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

TEST_F(Shields, ShieldTextColoursOfTheColourTables) {
  // White on the dark shields (parameter 2), black on the light ones (3),
  // by day and by night; no colour of 0 that would write nothing.
  for (bool night : {false, true}) {
    renderer->set_night_colors(night);
    EXPECT_EQ(renderer->labels().get_param(renderer.get(), 2), 0xFFFFFFFFu) << night;
    EXPECT_EQ(renderer->labels().get_param(renderer.get(), 3), 0xFF000000u) << night;
  }
}

TEST_F(Shields, EveryWrittenShieldIsACompleteDocument) {
  const auto docs = zgeo_fixtures::shield_images();
  EXPECT_EQ(docs.size(), 25u);
  for (const auto& [item, doc] : docs) EXPECT_TRUE(zcore::is_svg_document(doc.data(), static_cast<uint32_t>(doc.size()))) << item;
}

}  // namespace
