// TrueType text in pixels: faces from the resource item and the fonts
// folder, fallback, halos, rotation, slant, span blending, clips and
// viewports, and the TrueType paths of draw_text and draw_label_box.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "render/FontTestSupport.h"
#include "render/RenderTestSupport.h"
#include "common/memory/Mem.h"
#include "render/gfx/GGfx.h"
#include "render/text/GGlyphPath.h"
#include "render/text/FontFolder.h"
#include "render/gfx/PixelMix.h"
#include "support/AssertionCapture.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFF0000FF;

struct Box {
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;  // inclusive
  bool empty() const { return x0 > x1; }
  int32_t width() const { return x1 - x0 + 1; }
  int32_t height() const { return y1 - y0 + 1; }
};

template <class Pred>
Box box_of(const Canvas& c, Pred pred) {
  Box b;
  for (int32_t y = 0; y < c.height; ++y)
    for (int32_t x = 0; x < c.width; ++x)
      if (pred(c.at(x, y))) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
      }
  return b;
}

Box ink_box(const Canvas& c, uint32_t background = kBlack) {
  return box_of(c, [background](uint32_t p) { return p != background; });
}

void expect_inside(const Box& inner, const Box& outer) {
  ASSERT_FALSE(inner.empty());
  EXPECT_GE(inner.x0, outer.x0);
  EXPECT_LE(inner.x1, outer.x1);
  EXPECT_GE(inner.y0, outer.y0);
  EXPECT_LE(inner.y1, outer.y1);
}

uint32_t red(uint32_t p) { return p & 0xFF; }
uint32_t green(uint32_t p) { return (p >> 8) & 0xFF; }

class TrueTypeDrawTest : public zgeo_test::FontTest {
 protected:
  void TearDown() override {
    canvas.reset();
    FontTest::TearDown();
  }
  Canvas& make_canvas(int32_t w, int32_t h, uint32_t fill = kBlack) {
    canvas = std::make_unique<Canvas>(w, h, fill);
    return *canvas;
  }
  std::unique_ptr<Canvas> canvas;
};

TEST_F(TrueTypeDrawTest, TextDrawsFromTheBuiltInFace) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(120, 40);
  const int32_t width = c.gfx.draw_text_ttf(u"HIll", 4, 10, 20, 16, kWhite);
  EXPECT_GT(width, 20);
  const Box b = ink_box(c);
  ASSERT_FALSE(b.empty());
  // The line's middle is at y = 20: capitals of a 16-pixel em reach about
  // 12 pixels up from the baseline at y + 8.
  EXPECT_GE(b.x0, 10);
  EXPECT_LE(b.x1, 10 + width + 1);
  EXPECT_EQ(b.y1, 27);
  EXPECT_NEAR(b.y0, 16, 1);
  EXPECT_EQ(c.gfx.measure_text_ttf(u"HIll", 4, 16), width);
}

TEST_F(TrueTypeDrawTest, TextDrawsFromFontsFolderFaces) {
  load_fonts(zgeo_test::dejavu("DejaVuSerif.ttf"));
  std::filesystem::create_directories(dir.path("fonts"));
  dir.write("fonts/Amiri-Regular.ttf", zgeo_test::font_bytes(zgeo_fixtures::amiri_path()));
  ASSERT_EQ(load_font_folder(dir.u16("fonts").c_str()), 1u);
  Canvas& c = make_canvas(80, 40);
  // The Arabic word is shaped with the folder's face, the only one that can.
  const int32_t width = c.gfx.draw_text_ttf(u"\u0633\u0644\u0627\u0645", 4, 70, 20, 16, kWhite);
  EXPECT_LT(width, 0);
  EXPECT_EQ(c.gfx.font_index, 1u);
  const Box b = ink_box(c);
  ASSERT_FALSE(b.empty());
  EXPECT_LE(b.x1, 71);
  EXPECT_GE(b.x0, 70 + width - 1);
}

TEST_F(TrueTypeDrawTest, FallbackSwitchesTheFaceForTheRestOfTheText) {
  load_fonts(zgeo_fixtures::dejavu_sans_path(), {zgeo_test::dejavu("DejaVuSansMono.ttf"), zgeo_fixtures::amiri_path()});
  ASSERT_EQ(FT_Get_Char_Index(font_face(0), 0x0750), 0u);
  ASSERT_EQ(FT_Get_Char_Index(font_face(1), 0x0750), 0u);
  Canvas& c = make_canvas(80, 40);
  EXPECT_EQ(c.gfx.font_index, 0u);
  c.gfx.draw_text_ttf(u"a\u0750", 2, 5, 20, 16, kWhite);
  EXPECT_EQ(c.gfx.font_index, 2u);  // U+0750 is only in the third face
  EXPECT_FALSE(ink_box(c).empty());
  // A later "a" comes from Amiri too, so it looks different from DejaVu's.
  Canvas& amiri_a = make_canvas(40, 40);
  amiri_a.gfx.font_index = 2;
  amiri_a.gfx.draw_text_ttf(u"a", 1, 5, 20, 16, kWhite);
  Canvas dejavu_a(40, 40, kBlack);
  dejavu_a.gfx.draw_text_ttf(u"a", 1, 5, 20, 16, kWhite);
  EXPECT_NE(amiri_a.pixels, dejavu_a.pixels);
}

TEST_F(TrueTypeDrawTest, AHaloIsARingOfHaloPixelsAroundTheGlyph) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(60, 60);
  c.gfx.draw_text_halo(u"O", 1, 10, 30, 32, kRed, kWhite);
  EXPECT_EQ(c.gfx.halo, 0u);  // cleared after the text
  const Box glyph = box_of(c, [](uint32_t p) { return red(p) > 200 && green(p) < 60; });
  const Box halo = box_of(c, [](uint32_t p) { return green(p) > 200; });
  ASSERT_FALSE(glyph.empty());
  ASSERT_FALSE(halo.empty());
  // At 32 pixels the halo reaches two pixels beyond the glyph on every side.
  EXPECT_GE(glyph.x0 - halo.x0, 1);
  EXPECT_GE(halo.x1 - glyph.x1, 1);
  EXPECT_GE(glyph.y0 - halo.y0, 1);
  EXPECT_GE(halo.y1 - glyph.y1, 1);
  EXPECT_NEAR(glyph.x0 - halo.x0, halo.x1 - glyph.x1, 1);
  EXPECT_NEAR(glyph.y0 - halo.y0, halo.y1 - glyph.y1, 1);
  // Going out from the glyph across its middle row and column, fully
  // covered halo comes within three pixels on each side.
  const int32_t mx = (glyph.x0 + glyph.x1) / 2, my = (glyph.y0 + glyph.y1) / 2;
  auto halo_within = [&c](int32_t x, int32_t y, int32_t dx, int32_t dy) {
    for (int32_t k = 1; k <= 3; ++k)
      if (c.at(x + k * dx, y + k * dy) == mix(kWhite, kBlack, 254)) return true;
    return false;
  };
  EXPECT_TRUE(halo_within(glyph.x0, my, -1, 0));
  EXPECT_TRUE(halo_within(glyph.x1, my, 1, 0));
  EXPECT_TRUE(halo_within(mx, glyph.y0, 0, -1));
  EXPECT_TRUE(halo_within(mx, glyph.y1, 0, 1));
  EXPECT_EQ(c.at(mx, my), kBlack);  // the O's counter stays open
  // Without the halo not one pixel is white.
  Canvas plain(60, 60, kBlack);
  plain.gfx.draw_text_ttf(u"O", 1, 10, 30, 32, kRed);
  EXPECT_TRUE(box_of(plain, [](uint32_t p) { return green(p) > 200; }).empty());
}

TEST_F(TrueTypeDrawTest, AGlyphAtNinetyDegreesHasARotatedBoundingBox) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  GGlyphPath* l = nullptr;
  {
    Canvas& c = make_canvas(80, 80);
    l = c.gfx.lookup_glyph(0, 'L');
    ASSERT_NE(l, nullptr);
    c.gfx.draw_glyph_transformed(40, 40, l, 32, kWhite, 0x10000, 0);
  }
  const Box upright = ink_box(*canvas);
  Canvas& c = make_canvas(80, 80);
  c.gfx.draw_glyph_transformed(40, 40, l, 32, kWhite, 0, 0x10000);  // the text runs down the screen
  const Box turned = ink_box(c);
  ASSERT_FALSE(upright.empty());
  ASSERT_FALSE(turned.empty());
  EXPECT_GT(upright.height(), upright.width());
  EXPECT_NEAR(turned.width(), upright.height(), 1);
  EXPECT_NEAR(turned.height(), upright.width(), 1);
  // L's foot points along the text: down the screen, at the glyph's left.
  EXPECT_GT(c.at(turned.x0 + 1, turned.y1 - 1), 0xFF808080u);
  // The matrix stays set for later glyphs.
  ASSERT_NE(c.gfx.text_matrix, nullptr);
  EXPECT_EQ(c.gfx.text_matrix[0], 0);
  EXPECT_EQ(c.gfx.text_matrix[1], 0x10000);
  EXPECT_EQ(c.gfx.text_matrix[2], -0x10000);
}

TEST_F(TrueTypeDrawTest, ARotatedGlyphBeyondTheClipIsNotDrawn) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(50, 50);
  GGlyphPath* g = c.gfx.lookup_glyph(0, 'W');
  for (auto [x, y] : {std::pair{50 + 16, 10}, {10, 50 + 16}, {-17, 10}, {10, -17}}) {
    c.gfx.draw_glyph_transformed(x, y, g, 16, kWhite, 0, 0x10000);
    EXPECT_EQ(c.gfx.text_matrix, nullptr) << x << "," << y;
  }
  c.gfx.draw_glyph_transformed(10, 10, nullptr, 16, kWhite, 0, 0x10000);
  EXPECT_EQ(c.count_not(kBlack), 0);
}

TEST_F(TrueTypeDrawTest, SlantedTextStaysSlantedUntilTheMatrixIsCleared) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas upright(60, 60, kBlack);
  upright.gfx.draw_text_ttf(u"I", 1, 20, 30, 40, kWhite);
  Canvas& c = make_canvas(60, 60);
  c.gfx.draw_text_slanted(u"I", 1, 20, 30, 40, kWhite);
  const Box plain = ink_box(upright), slanted = ink_box(c);
  // The stroke leans right by about half its height and is about 0.86 as tall.
  EXPECT_GT(slanted.width(), plain.width() + plain.height() / 3);
  EXPECT_NEAR(slanted.height(), plain.height() * 56320 / 65536, 2);
  const std::vector<uint32_t> first = c.pixels;
  std::fill(c.pixels.begin(), c.pixels.end(), kBlack);
  c.gfx.draw_text_ttf(u"I", 1, 20, 30, 40, kWhite);
  EXPECT_EQ(c.pixels, first);
  c.gfx.set_text_matrix(nullptr);
  std::fill(c.pixels.begin(), c.pixels.end(), kBlack);
  c.gfx.draw_text_ttf(u"I", 1, 20, 30, 40, kWhite);
  EXPECT_EQ(c.pixels, upright.pixels);
}

TEST_F(TrueTypeDrawTest, SpansBlendWithTheColoursAlpha) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(60, 60, kWhite);
  c.gfx.draw_text_ttf(u"I", 1, 20, 30, 40, kRed);
  const Box b = ink_box(c, kWhite);
  const int32_t cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
  // Full coverage of an opaque colour weighs 255 x 255 >> 8 = 254: the
  // glyph keeps 1/256 of what lies under it.
  EXPECT_EQ(c.at(cx, cy), mix(kRed, kWhite, 254));
  std::fill(c.pixels.begin(), c.pixels.end(), kWhite);
  c.gfx.draw_text_ttf(u"I", 1, 20, 30, 40, 0x800000FF);
  // Half alpha: coverage 255 x 128 >> 8 = 127 mixes white towards red.
  EXPECT_EQ(c.at(cx, cy), mix(0x800000FF, kWhite, 127));
  std::fill(c.pixels.begin(), c.pixels.end(), kWhite);
  c.gfx.draw_text_ttf(u"I", 1, 20, 30, 40, 0x000000FF);
  EXPECT_EQ(c.count_not(kWhite), 0);  // alpha 0 draws nothing
}

TEST_F(TrueTypeDrawTest, GlyphsStayInsideTheClipAndTheViewport) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(100, 60);
  c.gfx.set_clip(20, 10, 30, 20);
  c.gfx.draw_text_ttf(u"WWWWWWW", 7, 0, 20, 32, kWhite);
  const Box b = ink_box(c);
  expect_inside(b, {20, 10, 49, 29});
  EXPECT_EQ(b.width(), 30);  // the clip is filled edge to edge

  std::fill(c.pixels.begin(), c.pixels.end(), kBlack);
  c.gfx.reset_clip();
  c.gfx.set_viewport(40, 20, 30, 30);
  c.gfx.draw_text_ttf(u"WW", 2, 0, 10, 16, kWhite);
  c.gfx.reset_viewport();
  expect_inside(ink_box(c), {40, 20, 69, 49});

  // Text far outside the buffer, or with an empty clip, draws nothing.
  std::fill(c.pixels.begin(), c.pixels.end(), kBlack);
  c.gfx.draw_text_ttf(u"far", 3, 2000000000, 20, 16, kWhite);
  c.gfx.draw_text_ttf(u"far", 3, -2000000000, -2000000000, 16, kWhite);
  c.gfx.set_clip(30, 30, 0, 10);
  c.gfx.draw_text_ttf(u"WWWWWWW", 7, 0, 30, 32, kWhite);
  EXPECT_EQ(c.count_not(kBlack), 0);
}

TEST_F(TrueTypeDrawTest, WithoutMemoryForTheDrawingOutlineNothingIsDrawn) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(60, 40);
  GGlyphPath* w = c.gfx.lookup_glyph(0, 'W');
  ASSERT_NE(w, nullptr);
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0);
    c.gfx.draw_glyph(&w->outline, 5, 20, 16, kWhite);
    EXPECT_FALSE(capture.reports.empty());
  }
  EXPECT_EQ(c.count_not(kBlack), 0);
  c.gfx.draw_glyph(&w->outline, 5, 20, 16, kWhite);  // the reused outline grows once memory is there
  EXPECT_GT(c.count_not(kBlack), 0);
}

TEST_F(TrueTypeDrawTest, NothingIsDrawnWithoutABuffer) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  GGfx unbound;
  EXPECT_GT(unbound.draw_text_ttf(u"abc", 3, 0, 0, 16, kWhite), 0);  // it still measures
  unbound.draw_glyph_transformed(0, 0, unbound.lookup_glyph(0, 'a'), 16, kWhite, 0x10000, 0);
}

TEST_F(TrueTypeDrawTest, BitmapTextAndLabelBoxesTakeTrueTypeForOtherCharacters) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  Canvas& c = make_canvas(80, 30);
  c.gfx.draw_text(5, 5, u"\u0416", 1, 0, kWhite);  // Cyrillic zhe: not in the bitmap font
  EXPECT_FALSE(ink_box(c).empty());

  // An Arabic road number is drawn right to left inside its box.
  Canvas& box = make_canvas(80, 30, kWhite);
  const std::u16string number = u"\u0661\u0662";
  EXPECT_EQ(box.gfx.draw_label_box(40, 5, 0xFF30C0F0, kBlack, number.data(), 2), 14);
  const Box frame = ink_box(box, kWhite);
  const Box text = box_of(box, [](uint32_t p) { return red(p) < 0x60 && green(p) < 0x60; });
  ASSERT_FALSE(text.empty());
  EXPECT_GT(text.x0, frame.x0);
  EXPECT_LT(text.x1, frame.x1);
  EXPECT_GT(text.y0, frame.y0);
  EXPECT_LT(text.y1, frame.y1);
}

}  // namespace
