// The road-label layers over the written town: street names and road
// numbers from its street-information package, highway numbers, exit
// badges from its exit package, and frames of the changed packages.
#include <gtest/gtest.h>

#include "fixtures/ExitPackageWriter.h"
#include "fixtures/ResourceWriter.h"
#include "fixtures/ShieldImages.h"
#include "fixtures/StreetInfoWriter.h"
#include "fixtures/TestFonts.h"
#include "common/core/ProcessState.h"
#include "render/MapResources.h"
#include "render/text/FontList.h"
#include "support/ImageCompare.h"
#include "support/TempDir.h"
#include "render/layers/GRenderLayer_labels.h"
#include "render/layers/roadlabels/ExitLabel.h"
#include "render/layers/roadlabels/GRenderLayer_exit.h"
#include "render/layers/roadlabels/RoadLabelStats.h"
#include "render/layers/roads/RoadTown.h"
#include "render/layers/roads/StreetPolyEntry.h"

namespace {

using zcore::ElementId;
using zgeo_fixtures::Bytes;
using zgeo_test::town_streets;

class RoadLabelTown : public zgeo_test::RoadTownTest {
 protected:
  // Package 63 naming every street of the town ("Street 53/0" ...), with
  // the road numbers "A 8/E 80" on the class-0 street; and package 71 with
  // the records given.
  void with_labels(std::vector<zgeo_fixtures::ExitRecordSpec> exits,
                   std::map<std::pair<uint32_t, uint32_t>, std::string> names = {}) {
    extra_packages = [exits, names](uint32_t q) {
      zgeo_fixtures::StreetInfoSpec spec;
      spec.mode = 3;
      spec.qnr = q;
      spec.texts = {"A 8", "E 80"};
      for (const zgeo_test::TownStreet& s : town_streets()) {
        zgeo_fixtures::StreetSegmentSpec seg;
        seg.id = zgeo_fixtures::implicit_segment_id(q, 0, s.package - 53, s.index);
        seg.name = static_cast<uint32_t>(spec.names.size());
        const auto named = names.find({s.package, s.index});
        spec.names.push_back(named != names.end() ? named->second
                                                  : "Street " + std::to_string(s.package) + "-" + std::to_string(s.index));
        if (s.package == 53) seg.texts = {0, 1};
        spec.segments.push_back(seg);
      }
      std::vector<std::pair<uint32_t, Bytes>> out;
      out.emplace_back(63, zgeo_fixtures::street_info_package(spec));
      if (!exits.empty()) {
        std::vector<zgeo_fixtures::ExitRecordSpec> records = exits;
        for (auto& r : records)
          for (ElementId& id : r.ids) id.qnr = q;
        out.emplace_back(71, zgeo_fixtures::exit_package5(records));
      }
      return out;
    };
  }
  // Runs a layer over the frame's QNodes as the frame pass would.
  void run(uint16_t code) {
    zcore::GMapRenderer& r = *renderer;
    zcore::GRenderLayer* layer = r.get_layer(code);
    ASSERT_NE(layer, nullptr) << code;
    const zcore::GVector<uint32_t>* list = r.qnodes_of_level(r.data_level_of(code));
    ASSERT_NE(list, nullptr) << code;
    layer->begin_draw(r, code);
    for (uint32_t q : *list) layer->draw_qnode(r, code, q);
    layer->end_draw(r, code);
  }
  static zgeo_fixtures::ExitRecordSpec exit(uint8_t kind, const char* text) {
    zgeo_fixtures::ExitRecordSpec e;
    e.kind = kind;
    e.ids = {{zcore::make_index_word(53, 0), 0}, {zcore::make_index_word(61, 0), 0}};
    e.first_text = text;
    e.second_text = "Monaco";
    e.entries = {{"Nice", 2}, {"A 8", 3}};
    return e;
  }
};

TEST_F(RoadLabelTown, StreetNamesAndRoadNumbersFromTheStreetInformation) {
  with_labels({});
  open();
  view(13);
  renderer->labels().begin_draw(*renderer, 0x8001);
  collect();
  const zcore::RoadLabelStats before = zcore::road_label_stats();
  run(63);
  // The town has no face: names are placed, with no glyphs to draw.
  EXPECT_GT(zcore::road_label_stats().names_placed, before.names_placed);
  // The class-0 street's numbers: one label, one of its two numbers.
  const zcore::RoadNumberLabel* l = renderer->labels().road_labels();
  ASSERT_NE(l, nullptr);
  const std::u16string text(l->text.data(), l->text.length());
  EXPECT_TRUE(text == u"A 8" || text == u"E 80");
  EXPECT_EQ(l->road_class, 0u);
}

TEST_F(RoadLabelTown, HighwayNumbersBecomeLabels) {
  open();
  view(9);
  renderer->labels().begin_draw(*renderer, 0x8001);
  collect();
  const zcore::RoadNumberLabel* l = renderer->labels().road_labels();
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(l->text.equals(u"A8"));
}

TEST_F(RoadLabelTown, ExitBadgesOfKindZeroWithAText) {
  with_labels({exit(0, "58"), exit(1, "57"), exit(0, "")});
  open();
  view(13);
  renderer->labels().begin_draw(*renderer, 0x8001);
  collect();
  run(71);
  const zcore::GVector<zcore::ExitLabel*>& exits = renderer->labels().exit_labels();
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_TRUE(exits[0]->exit->first_text.equals(u"58"));
  // The class-8 street (the second id) crosses the class-0 street but
  // does not end on it: no junction, so the badge takes the first point.
  EXPECT_EQ(exits[0]->at.x, exits[0]->first.x);
  EXPECT_EQ(exits[0]->at.y, exits[0]->first.y);
}

TEST_F(RoadLabelTown, TheBadgeStandsWhereTheLinkLeaves) {
  open();
  view(13);
  collect();
  auto make_entry = [](uint32_t index, std::vector<zcore::GfxPoint> px) {
    auto* e = new zcore::street_poly_entry_t({zcore::make_index_word(53, index), 7}, {0, 0});
    for (zcore::GfxPoint& p : px) p = {p.x * 256, p.y * 256};
    e->pieces.push_back(zcore::StreetPiece::make(px.data(), static_cast<uint32_t>(px.size()), 0));
    return e;
  };
  zcore::GExitInfo record;
  ASSERT_EQ(record.add_id({zcore::make_index_word(53, 90), 7}), 0u);
  ASSERT_EQ(record.add_id({zcore::make_index_word(53, 91), 7}), 0u);
  renderer->road_frame().streets->insert(make_entry(91, {{150, 100}, {200, 150}}));
  struct Case {
    std::vector<zcore::GfxPoint> motorway;
    zcore::GfxPoint badge;
  } cases[] = {
      {{{20, 100}, {150, 100}}, {150, 100}},      // the junction, at the element's end
      {{{150, 100}, {240, 60}}, {150, 100}},      // at its start
      {{{20, 100}, {100, 100}}, {20, 100}},       // no junction: the first point
  };
  for (const Case& c : cases) {
    std::unique_ptr<zcore::street_poly_entry_t> motorway(make_entry(90, c.motorway));
    const zcore::GfxPoint at = zcore::GRenderLayer_exit::badge_point(*renderer, *motorway, record);
    EXPECT_EQ(at.x, c.badge.x);
    EXPECT_EQ(at.y, c.badge.y);
  }
  // A junction out of view: the first point.
  renderer->road_frame().streets->insert(make_entry(92, {{kW + 40, 100}, {kW + 80, 150}}));
  record.ids[1] = {zcore::make_index_word(53, 92), 7};
  std::unique_ptr<zcore::street_poly_entry_t> motorway(make_entry(90, {{20, 100}, {kW + 40, 100}}));
  const zcore::GfxPoint at = zcore::GRenderLayer_exit::badge_point(*renderer, *motorway, record);
  EXPECT_EQ(at.x, 20);
}

TEST_F(RoadLabelTown, DescriptionLinesOnlyWhenAsked) {
  with_labels({exit(0, "58")});
  open();
  view(13);
  renderer->labels().begin_draw(*renderer, 0x8001);
  collect();
  run(71);
  ASSERT_EQ(renderer->labels().exit_labels().size(), 1u);
  const zcore::ExitLabel& label = *renderer->labels().exit_labels()[0];
  std::fill(canvas->pixels.begin(), canvas->pixels.end(), 0xFF000000);
  zcore::draw_exit_label(*renderer, label, false);
  const int32_t badge = canvas->count_not(0xFF000000);
  EXPECT_GT(badge, 0);
  zcore::draw_exit_label(*renderer, label, true);
  EXPECT_GT(canvas->count_not(0xFF000000), badge + 100);
  // A whole frame draws the badge but no lines (display flag 4 is clear).
  std::fill(canvas->pixels.begin(), canvas->pixels.end(), 0xFF000000);
  renderer->draw();
  EXPECT_TRUE(renderer->labels().exit_labels().empty());
}

// The whole town at zoom 13 with its names, an Arabic one among them
// (shaped, right to left), one-way arrows, the shield of the motorway's
// numbers and the exit badge, in the DejaVu face. Reviewed by eye.
TEST_F(RoadLabelTown, GoldenOfTheNamedTown) {
  // "Shari' al-Malik" (King Street) on the class-4 street.
  const std::string arabic = "\xd8\xb4\xd8\xa7\xd8\xb1\xd8\xb9 \xd8\xa7\xd9\x84\xd9\x85\xd9\x84\xd9\x83";
  // The one-way class-2 street's short name leaves room for arrows.
  with_labels({exit(0, "58")}, {{{57, 0}, arabic}, {{55, 1}, "One way"}});
  open();
  zgeo_test::TempDir dir;
  zgeo_fixtures::ResourceWriter writer;
  writer.add(1, zcore::kBuiltInFontItem, zgeo_fixtures::read_file(zgeo_fixtures::dejavu_sans_path()));
  writer.add_parts(1, zcore::kFontPartsItem, {{1, 2, 3, 4}});
  for (const auto& [item, doc] : zgeo_fixtures::shield_images()) writer.add(1, item, doc);
  dir.write("resource.db", writer.build());
  ASSERT_EQ(zcore::load_map_resources(dir.u16("resource.db").c_str()), zcore::kOk);
  view(13);
  renderer->draw();
  // Arrows (the attribute layer's blue) on the one-way class-2 street,
  // none on the two-way streets of class 2 and up.
  auto blue_on_row = [&](int32_t dy) {
    const int32_t y = pixel(0, dy).y;
    int32_t n = 0;
    for (int32_t x = 0; x < kW; ++x)
      for (int32_t r = y - 3; r <= y + 3; ++r) {
        const uint32_t p = canvas->at(x, r);
        // Blended into the yellow fill: more blue than red.
        n += (p >> 16 & 0xFF) > (p & 0xFF);
      }
    return n;
  };
  EXPECT_GT(blue_on_row(-10000), 10);
  EXPECT_EQ(blue_on_row(-20000), 0);
  zgeo_render::Image image;
  image.width = kW;
  image.height = kH;
  image.pixels = canvas->pixels;
  EXPECT_TRUE(zgeo_test::matches_golden(image, std::string(ZGEO_SOURCE_DIR) + "/tests/render/golden",
                                        "road_labels_town"));
  zcore::release_fonts();
  zcore::reset_process_state();
}

// Frames of the town whose street-information and exit packages (both
// versions) are changed byte by byte. Run under ASan, no frame may crash
// or read outside a buffer.
TEST_F(RoadLabelTown, FramesSurviveEveryChangedLabelByte) {
  with_labels({exit(0, "58"), exit(1, "57")});
  uint32_t frames = 0;
  for (uint32_t version : {50000u, 40000u}) {
    if (version == 40000u) {
      // Version 4: the same records in the older layout.
      auto five = extra_packages;
      extra_packages = [five](uint32_t q) {
        auto out = five(q);
        std::vector<zgeo_fixtures::ExitRecordSpec> records = {exit(0, "58")};
        for (auto& r : records) {
          for (ElementId& id : r.ids) id.qnr = q;
          r.second_text.clear();
          r.entries = {{"Nice", 0}, {"Monaco", 2}};
        }
        for (auto& [package, bytes] : out)
          if (package == 71) bytes = zgeo_fixtures::exit_package4(records, true);
        return out;
      };
    }
    std::map<uint32_t, size_t> sizes;
    open(2, [&](uint32_t package, Bytes& b) { sizes[package] = b.size(); }, version);
    for (uint32_t package : {63u, 71u}) {
      ASSERT_GT(sizes[package], 0u);
      for (size_t at = 0; at < sizes[package]; ++at) {
        for (int value = 0; value < 3; ++value) {
          open(2, [&](uint32_t p, Bytes& b) {
            if (p != package || at >= b.size()) return;
            b[at] = value == 0 ? 0xFF : value == 1 ? 0x00 : static_cast<uint8_t>(b[at] ^ 0x55);
          }, version);
          view(13);
          renderer->draw();
          ++frames;
        }
      }
    }
  }
  EXPECT_GT(frames, 100u);
}

}  // namespace
