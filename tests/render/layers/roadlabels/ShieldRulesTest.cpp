// The shield rules as a table from (country, text) to the shield, and the
// resource items of the shield images.
#include <gtest/gtest.h>

#include <string>

#include "render/layers/roadlabels/RoadShield.h"
#include "render/layers/roadlabels/ShieldRules.h"

namespace {

using zcore::ShieldStyle;

// Checks the shield rules by feeding country and text pairs to shield_style and comparing the
// returned style with expected values. One table covers image country, shape, colour, shown text
// and minimum size; separate tests cover the text offsets, overlong, empty and null texts, and the
// step from country and shape to an image item. The tests share no state, so a new rule needs only
// a new row. A row whose image_country differs from its country expects the style to fall back on
// the images of 245.
struct Row {
  uint32_t country;
  std::u16string text;
  uint32_t image_country, shape;
  uint32_t colour;  // parameter 2 or 3, else the fixed colour
  std::u16string shown;
  int32_t width, height, margin;
};

TEST(ShieldRules, EveryTellingRowAndTheGeneralRule) {
  // Country 57 shows both outcomes: "A 9" keeps image country 57 and loses its prefix, leaving
  // "9", while "L 1142" goes to 245 with its text whole. "SR 7A" also loses its trailing letter.
  const Row rows[] = {
      // The general rule, also for countries outside 15 to 230 and for
      // countries named without telling rows (France, Italy).
      {245, u"E 80", 245, 0, 2, u"E 80", 28, 16, 8},
      {73, u"A 8", 245, 3, 3, u"A 8", 28, 16, 8},
      {109, u"E 35", 245, 0, 2, u"E 35", 28, 16, 8},
      {5, u"N 7", 245, 3, 3, u"N 7", 28, 16, 8},
      {240, u"E 1", 245, 0, 2, u"E 1", 28, 16, 8},
      {57, u"A 9", 57, 0, 2, u"9", 28, 18, 8},
      {57, u"B 2", 57, 1, 3, u"2", 28, 16, 8},
      {57, u"L 1142", 245, 3, 3, u"L 1142", 28, 16, 8},  // no German row: general
      {57, u"E 45", 245, 0, 2, u"E 45", 28, 16, 8},
      {16, u"A 1", 245, 4, 2, u"1", 28, 16, 8},
      {16, u"S 6", 245, 4, 2, u"6", 28, 16, 8},
      {16, u"B 17", 245, 4, 2, u"17", 28, 16, 8},
      {16, u"L 120", 245, 7, 3, u"120", 28, 20, 12},
      {16, u"E 60", 245, 0, 2, u"E 60", 28, 16, 8},
      {40, u"A 1", 245, 6, 2, u"1", 28, 18, 8},
      {40, u"13", 245, 3, 3, u"13", 28, 16, 8},
      {15, u"31", 15, 0, 0xFF00FFFF, u"31", 28, 18, 8},
      {31, u"BR-116", 31, 0, 3, u"116", 24, 20, 8},
      {139, u"MEX-15", 139, 0, 3, u"15", 24, 22, 8},
      {139, u"MEX15", 139, 0, 3, u"15", 24, 22, 8},
      {230, u"I 95", 230, 0, 2, u"95", 28, 24, 8},
      {230, u"SR 7A", 245, 7, 3, u"7", 28, 20, 12},
      {230, u"US 1", 245, 3, 3, u"US 1", 28, 16, 8},
  };
  for (const Row& r : rows) {
    const ShieldStyle s = zcore::shield_style(r.country, r.text.data(), static_cast<uint32_t>(r.text.size()));
    // Narrowing each char16_t to char keeps the label readable only because the table's texts are
    // ASCII.
    const std::string what = std::to_string(r.country) + " " + std::string(r.text.begin(), r.text.end());
    EXPECT_EQ(s.country, r.image_country) << what;
    EXPECT_EQ(s.shape, r.shape) << what;
    // Values up to 3 are parameter numbers; anything larger is a literal colour, as with
    // 0xFF00FFFF for country 15, and then colour_param must be 0.
    if (r.colour <= 3) {
      EXPECT_EQ(s.colour_param, r.colour) << what;
    } else {
      EXPECT_EQ(s.colour_param, 0u) << what;
      EXPECT_EQ(s.fixed_colour, r.colour) << what;
    }
    // The string is built from text and length, so the check doesn't rely on a terminator.
    EXPECT_EQ(std::u16string(s.text, s.length), r.shown) << what;
    EXPECT_EQ(s.min_width, r.width) << what;
    EXPECT_EQ(s.min_height, r.height) << what;
    EXPECT_EQ(s.margin, r.margin) << what;
  }
}

TEST(ShieldRules, OffsetsOfTheRowsThatMoveTheirText) {
  EXPECT_EQ(zcore::shield_style(57, u"A 9", 3).x_offset, 0);
  EXPECT_EQ(zcore::shield_style(230, u"I 5", 3).x_offset, 0);
  EXPECT_EQ(zcore::shield_style(31, u"BR-1", 4).y_offset, 1);
  EXPECT_EQ(zcore::shield_style(139, u"MEX-1", 5).y_offset, 1);
  EXPECT_EQ(zcore::shield_style(245, u"E 1", 3).x_offset, 1);
  EXPECT_EQ(zcore::shield_style(245, u"E 1", 3).y_offset, 0);
}

TEST(ShieldRules, LongAndEmptyTexts) {
  const std::u16string long_text = u"E 1234567890123456789";
  const ShieldStyle s = zcore::shield_style(245, long_text.data(), static_cast<uint32_t>(long_text.size()));
  // The input has 21 characters, so this holds only while kMaxText is at most 21.
  EXPECT_EQ(s.length, ShieldStyle::kMaxText);
  EXPECT_EQ(zcore::shield_style(57, u"", 0).length, 0u);
  // A null text must give length 0 even though the count passed is 4.
  EXPECT_EQ(zcore::shield_style(57, nullptr, 4).length, 0u);
}

TEST(ShieldImages, ItemTable) {
  struct Case {
    uint32_t country, shape, item;
  } cases[] = {{185, 0, 0},  {245, 7, 10}, {245, 0, 3},  {245, 8, 0},  {57, 0, 11}, {57, 1, 5},
               {57, 2, 0},   {108, 2, 17}, {185, 2, 19}, {230, 1, 13}, {73, 0, 0},  {167, 1, 27},
               {15, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(zcore::shield_item_of(c.country, c.shape), c.item) << c.country << "/" << c.shape;
  // Starts nonzero so that the check below proves the failed lookup writes 0. Country 185 with
  // shape 0 has item 0, which yields no image.
  uint32_t size = 7;
  EXPECT_EQ(zcore::shield_image_item(185, 0, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
