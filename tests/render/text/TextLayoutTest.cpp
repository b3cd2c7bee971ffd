// Text layout, recorded glyph by glyph: pen advances, right-to-left text,
// mixed scripts, line breaks, halos, missing glyphs and long words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/FontTestSupport.h"
#include "render/text/ArabicShaper.h"
#include "render/text/GGlyphPath.h"
#include "render/text/GlyphLookup.h"
#include "render/text/TextLayout.h"

using namespace zcore;

namespace {

struct Painted {
  const FT_Outline* outline;
  int32_t x, y, size;
  uint32_t colour;
};

class Recorder final : public GlyphPainter {
 public:
  void paint(const FT_Outline* outline, int32_t x, int32_t y, int32_t size, uint32_t colour) override {
    glyphs.push_back({outline, x, y, size, colour});
  }
  std::vector<Painted> glyphs;
};

constexpr uint32_t kInk = 0xFF202020, kHalo = 0xFFFFFFFF;

class TextLayoutTest : public zgeo_test::FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    load_fonts(zgeo_fixtures::dejavu_sans_path());
  }
  int32_t lay_out(const std::u16string& text, int32_t x, int32_t y, int32_t size, bool halo = false) {
    painter.glyphs.clear();
    const TextRun run{&font, halo, kHalo};
    return layout_text(run, text.data(), static_cast<int32_t>(text.size()), x, y, size, kInk, &painter);
  }
  GGlyphPath* glyph(char16_t c) {
    uint32_t f = 0;
    return lookup_glyph(&f, 0, c);
  }
  // The pen advance of a glyph in 16.16.
  int64_t advance(char16_t c, int32_t size) { return (int64_t{glyph(c)->linear_advance} * size) >> 4; }

  uint32_t font = 0;
  Recorder painter;
};

TEST_F(TextLayoutTest, TextOfSpacesOnlyDrawsNothing) {
  EXPECT_EQ(lay_out(u"", 10, 10, 16), 0);
  EXPECT_EQ(lay_out(u"    ", 10, 10, 16), 0);
  EXPECT_TRUE(painter.glyphs.empty());
  const TextRun run{&font, false, 0};
  EXPECT_EQ(layout_text(run, nullptr, 3, 0, 0, 16, kInk, &painter), 0);
}

TEST_F(TextLayoutTest, GlyphsAdvanceByTheirLinearAdvance) {
  const int32_t size = 20;
  const int32_t width = lay_out(u"  Tay", 100, 50, size);  // leading spaces are skipped
  ASSERT_EQ(painter.glyphs.size(), 3u);
  int64_t pen = int64_t{100} << 16;
  const char16_t chars[] = {u'T', u'a', u'y'};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(painter.glyphs[i].outline, &glyph(chars[i])->outline);
    EXPECT_EQ(painter.glyphs[i].x, pen >> 16);
    EXPECT_EQ(painter.glyphs[i].y, 50);
    EXPECT_EQ(painter.glyphs[i].size, size);
    EXPECT_EQ(painter.glyphs[i].colour, kInk);
    pen += advance(chars[i], size);
  }
  EXPECT_EQ(width, (pen >> 16) - 100);
  // A space advances by half the size; the width counts it.
  EXPECT_EQ(lay_out(u"Tay ", 100, 50, size), ((pen + (int64_t{size} << 15)) >> 16) - 100);
  // Length -1 lays out up to the terminating 0.
  const TextRun run{&font, false, 0};
  const char16_t terminated[] = u"Tay";
  EXPECT_EQ(layout_text(run, terminated, -1, 100, 50, size, kInk, nullptr), width);
}

TEST_F(TextLayoutTest, ACharacterWithoutGlyphAdvancesTenSixteenthsOfTheSize) {
  EXPECT_EQ(lay_out(u"\u0378\u0378", 0, 0, 16), 20);
  EXPECT_TRUE(painter.glyphs.empty());
  EXPECT_EQ(lay_out(u"\u0378A", 0, 0, 32), (((int64_t{0xA0000} * 32) >> 4) + advance('A', 32)) >> 16);
  ASSERT_EQ(painter.glyphs.size(), 1u);
  EXPECT_EQ(painter.glyphs[0].x, 20);
}

TEST_F(TextLayoutTest, ALongFirstWordBreaksTheLineAtTheNextSpace) {
  const int32_t size = 20, x = 10, y = 30;
  const std::u16string text = u"Wonderfulness ab";
  lay_out(text, x, y, size);
  int64_t pen = int64_t{x} << 16;
  for (char16_t c : std::u16string(u"Wonderfulness")) pen += advance(c, size);
  ASSERT_GT((pen >> 16) - x, 4 * size);
  ASSERT_EQ(painter.glyphs.size(), 15u);
  EXPECT_EQ(painter.glyphs[12].y, y);
  // The second line starts one size lower, from the middle of the first less
  // a quarter size for each character left after the space.
  EXPECT_EQ(painter.glyphs[13].y, y + size);
  const int64_t start = ((int64_t{x} << 16) + pen) / 2 - int64_t{2} * size * 16384;
  EXPECT_EQ(painter.glyphs[13].x, start >> 16);
  // A short first word keeps one line.
  lay_out(u"ab cd", x, y, size);
  ASSERT_EQ(painter.glyphs.size(), 4u);
  EXPECT_EQ(painter.glyphs[3].y, y);
}

TEST_F(TextLayoutTest, TextBeginningWithArabicRunsRightToLeft) {
  const std::u16string beh3 = u"\u0628\u0628\u0628";
  const int32_t width = lay_out(beh3, 200, 40, 16);
  EXPECT_LT(width, 0);
  ASSERT_EQ(painter.glyphs.size(), 3u);
  // Shaped glyphs in logical order, each drawn left of the one before.
  uint32_t shaped[8];
  uint32_t f = 0;
  ASSERT_EQ(shape_arabic(&f, beh3.data(), 3, shaped, 8), 3u);
  int64_t pen = int64_t{200} << 16;
  for (size_t i = 0; i < 3; ++i) {
    GGlyphPath* g = lookup_glyph(&f, shaped[i], 0);
    pen -= (int64_t{g->linear_advance} * 16) >> 4;
    EXPECT_EQ(painter.glyphs[i].outline, &g->outline);
    EXPECT_EQ(painter.glyphs[i].x, pen >> 16);
  }
  EXPECT_EQ(width, (pen >> 16) - 200);
}

TEST_F(TextLayoutTest, WordsOfTheOtherDirectionAreDrawnReversed) {
  const std::u16string arabic = u"\u0644\u0627\u0645";  // lam-alef ligature, meem: two glyphs
  uint32_t shaped[8];
  uint32_t f = 0;
  ASSERT_EQ(shape_arabic(&f, arabic.data(), 3, shaped, 8), 2u);
  const FT_Outline* logical[2] = {&lookup_glyph(&f, shaped[0], 0)->outline, &lookup_glyph(&f, shaped[1], 0)->outline};

  // In left-to-right text the Arabic word is drawn from its last glyph on,
  // left to right.
  lay_out(u"abc " + arabic, 0, 0, 16);
  ASSERT_EQ(painter.glyphs.size(), 5u);
  EXPECT_EQ(painter.glyphs[3].outline, logical[1]);
  EXPECT_EQ(painter.glyphs[4].outline, logical[0]);
  EXPECT_LT(painter.glyphs[3].x, painter.glyphs[4].x);

  // In right-to-left text the Latin word is drawn from its last letter on,
  // right to left, so it still reads "abc".
  const int32_t width = lay_out(arabic + u" abc", 300, 0, 16);
  EXPECT_LT(width, 0);
  ASSERT_EQ(painter.glyphs.size(), 5u);
  EXPECT_EQ(painter.glyphs[0].outline, logical[0]);
  EXPECT_EQ(painter.glyphs[2].outline, &glyph('c')->outline);
  EXPECT_EQ(painter.glyphs[4].outline, &glyph('a')->outline);
  EXPECT_GT(painter.glyphs[2].x, painter.glyphs[3].x);
  EXPECT_GT(painter.glyphs[3].x, painter.glyphs[4].x);
}

TEST_F(TextLayoutTest, AnArabicWordNoFaceCanShapeIsSkippedButTheSpacesStillAdvance) {
  release_fonts();
  load_fonts(zgeo_test::dejavu("DejaVuSerif.ttf"));
  ASSERT_EQ(FT_Get_Char_Index(font_face(0), 0x0634), 0u);
  const int32_t size = 16;
  const int32_t width = lay_out(u"\u0628\u0628 ab", 100, 0, size);
  ASSERT_EQ(painter.glyphs.size(), 2u);  // only the Latin word
  EXPECT_EQ(painter.glyphs[0].outline, &glyph('b')->outline);
  const int64_t pen = (int64_t{100} << 16) - (int64_t{size} << 15) - advance('a', size) - advance('b', size);
  EXPECT_EQ(width, (pen >> 16) - 100);
}

TEST_F(TextLayoutTest, TheHaloPassDrawsBoldOutlinesUnderEachWord) {
  const int32_t size = 16;
  lay_out(u"ab cd", 10, 20, size, true);
  ASSERT_EQ(painter.glyphs.size(), 8u);
  const char16_t order[] = {u'a', u'b', u'a', u'b', u'c', u'd', u'c', u'd'};
  for (size_t i = 0; i < 8; ++i) {
    const bool halo = (i / 2) % 2 == 0;
    GGlyphPath* g = glyph(order[i]);
    EXPECT_EQ(painter.glyphs[i].outline, halo ? g->bold_outline() : &g->outline) << i;
    EXPECT_EQ(painter.glyphs[i].colour, halo ? kHalo : kInk) << i;
  }
  // The halo lies under its glyph: the same pen, the same line.
  for (size_t i : {0u, 1u, 4u, 5u}) {
    EXPECT_EQ(painter.glyphs[i].x, painter.glyphs[i + 2].x);
    EXPECT_EQ(painter.glyphs[i].y, painter.glyphs[i + 2].y);
  }
  EXPECT_EQ(lay_out(u"ab cd", 10, 20, size, true), lay_out(u"ab cd", 10, 20, size, false));
}

TEST_F(TextLayoutTest, AWordLongerThanTheShapingLimitIsCut) {
  const std::u16string word(kMaxShapedLength + 100, u'\u0628');
  lay_out(word, 5000, 0, 4);
  EXPECT_EQ(painter.glyphs.size(), kMaxShapedLength);
  const std::u16string latin(3000, u'x');  // characters need no buffer: all drawn
  lay_out(latin, 0, 0, 4);
  EXPECT_EQ(painter.glyphs.size(), latin.size());
}

}  // namespace
