// Binding, clip, viewport, rectangles, blits, bitmap text and label boxes.
#include <gtest/gtest.h>

#include <vector>

#include "render/text/BitmapFont.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/PixelMix.h"
#include "render/text/TextEngine.h"
#include "render/RenderTestSupport.h"

using namespace zcore;
using zgeo_test::Canvas;

namespace {

class GGfxCore : public zgeo_test::RenderTest {};

TEST_F(GGfxCore, StartsUnboundAndBindsWithStride) {
  GGfx fresh;
  uint32_t* px = reinterpret_cast<uint32_t*>(1);
  int32_t w = -1, stride = -1, h = -1;
  fresh.get_target(&px, &w, &stride, &h);
  EXPECT_EQ(px, nullptr);
  EXPECT_EQ(fresh.format(), kTargetUnbound);
  std::vector<uint32_t> buffer(40);
  fresh.set_target(buffer.data(), 7, 30, 4, kTargetToRgb24);  // pitch 30 -> stride 8
  fresh.get_target(&px, &w, &stride, &h);
  EXPECT_EQ(px, buffer.data());
  EXPECT_EQ(w, 7);
  EXPECT_EQ(stride, 8);
  EXPECT_EQ(h, 4);
  EXPECT_EQ(current_gfx(), &fresh);
  EXPECT_EQ(fresh.clip().x1, 7);
  EXPECT_EQ(clip_mirror().y1, 4);
}

TEST_F(GGfxCore, SetClipClampsToTheArea) {
  struct Case {
    int32_t x, y, w, h;
    GfxClip expected;
  } cases[] = {
      {-5, -3, 10, 10, {0, 0, 5, 7}},
      {2, 3, 100, 100, {2, 3, 16, 12}},
      {4, 4, 2, 3, {4, 4, 6, 7}},
      {0, 0, 0x7FFFFFFF, 0x7FFFFFFF, {0, 0, 16, 12}},
  };
  Canvas c(16, 12);
  for (const Case& t : cases) {
    c.gfx.set_clip(t.x, t.y, t.w, t.h);
    const GfxClip& k = c.gfx.clip();
    EXPECT_EQ(k.x0, t.expected.x0);
    EXPECT_EQ(k.y0, t.expected.y0);
    EXPECT_EQ(k.x1, t.expected.x1);
    EXPECT_EQ(k.y1, t.expected.y1);
    EXPECT_EQ(clip_mirror().x1, t.expected.x1);
  }
  c.gfx.reset_clip();
  EXPECT_EQ(c.gfx.clip().x1, 16);
}

TEST_F(GGfxCore, ViewportMovesTheOriginAndStaysInsideTheBuffer) {
  Canvas c(8, 8);
  c.gfx.set_viewport(2, 3, 4, 2);
  EXPECT_EQ(c.gfx.width(), 4);
  c.gfx.fill_rect(0, 0, 100, 100, 0xFF0000FF);  // clipped to the viewport
  c.gfx.reset_viewport();
  EXPECT_EQ(c.count_not(0xFF000000), 8);
  EXPECT_EQ(c.at(2, 3), 0xFF0000FFu);
  EXPECT_EQ(c.at(5, 4), 0xFF0000FFu);
  EXPECT_EQ(c.gfx.width(), 8);
  EXPECT_EQ(c.gfx.clip().x1, 8);
  // A viewport reaching past the buffer keeps only the part inside it.
  c.gfx.set_viewport(6, 6, 10, 10);
  EXPECT_EQ(c.gfx.width(), 2);
  EXPECT_EQ(c.gfx.height(), 2);
  c.gfx.clear(0xFFFFFFFF);
  c.gfx.reset_viewport();
  EXPECT_EQ(c.count_not(0xFF000000), 8 + 4);
  c.gfx.reset_viewport();  // no viewport: nothing changes
  EXPECT_EQ(c.gfx.pixels(), c.pixels.data());
}

TEST_F(GGfxCore, ClearIgnoresTheClipAndBlendPixelHonoursIt) {
  Canvas c(4, 4);
  c.gfx.set_clip(1, 1, 2, 2);
  c.gfx.clear(0x11223344);
  EXPECT_EQ(c.count_not(0x11223344), 0);
  c.gfx.blend_pixel(0, 0, 0xFF0000FF);  // outside the clip
  c.gfx.blend_pixel(1, 1, 0xFF0000FF);
  c.gfx.blend_pixel(2, 2, 0x000000FF);  // alpha 0
  c.gfx.blend_pixel(2, 1, 0x800000FF);
  EXPECT_EQ(c.at(0, 0), 0x11223344u);
  EXPECT_EQ(c.at(1, 1), 0xFF0000FFu);
  EXPECT_EQ(c.at(2, 2), 0x11223344u);
  EXPECT_EQ(c.at(2, 1), mix(0x800000FF, 0x11223344, 0x80));
}

TEST_F(GGfxCore, FillRectClipsAndMixes) {
  struct Case {
    int32_t x, y, w, h;
    uint32_t colour;
    int32_t painted;
  } cases[] = {
      {-2, -2, 4, 4, 0xFF00FF00, 4},   // top-left part cut off
      {-3, 0, 3, 5, 0xFF00FF00, 0},    // nothing left of x0
      {6, 7, 10, 10, 0xFF00FF00, 2},   // right and bottom cut
      {2, 2, 0, 3, 0xFF00FF00, 0},
      {1, 1, 2, 2, 0x0000FF00, 0},     // alpha 0
  };
  for (const auto& t : cases) {
    Canvas c(8, 8);
    c.gfx.fill_rect(t.x, t.y, t.w, t.h, t.colour);
    EXPECT_EQ(c.count_not(0xFF000000), t.painted) << t.x << "," << t.y;
  }
  Canvas c(4, 4, 0xFFFFFFFF);
  c.gfx.fill_rect(0, 0, 1, 1, 0xFF0000FF);
  c.gfx.fill_rect(1, 0, 1, 1, 0x800000FF);
  EXPECT_EQ(c.at(0, 0), 0xFF0000FFu);  // alpha 255 is the colour exactly
  EXPECT_EQ(c.at(1, 0), mix(0x800000FF, 0xFFFFFFFF, 0x80));
}

TEST_F(GGfxCore, BlitCopiesClippedRowsWithTheirAlpha) {
  // A 3 x 2 source with a pitch of 14 bytes: rows advance by 12 bytes.
  const uint32_t source[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};
  Canvas c(4, 4, 0);
  c.gfx.set_clip(0, 0, 3, 4);
  c.gfx.blit(-1, 1, source, 3, 2, 14);
  EXPECT_EQ(c.at(0, 1), 0x02u);
  EXPECT_EQ(c.at(1, 1), 0x03u);
  EXPECT_EQ(c.at(0, 2), 0x05u);
  EXPECT_EQ(c.at(1, 2), 0x06u);
  EXPECT_EQ(c.count_not(0), 4);
  c.gfx.blit(3, 0, source, 3, 2, 12);  // starts at clip x1
  c.gfx.blit(-4, 0, source, 3, 2, 12);  // x + w < x0
  EXPECT_EQ(c.count_not(0), 4);
}

TEST_F(GGfxCore, RectangleOutlineIsFourLines) {
  Canvas c(6, 6);
  c.gfx.draw_rect(1, 1, 4, 3, 0xFFFFFFFF);
  EXPECT_EQ(c.count_not(0xFF000000), 10);
  EXPECT_EQ(c.at(1, 1), 0xFFFEFEFEu);  // mixed twice: 254, then 254 + (1 * 255 >> 8)
  EXPECT_EQ(c.at(4, 3), 0xFFFEFEFEu);
  EXPECT_EQ(c.at(2, 2), 0xFF000000u);
}

TEST(PointBeforeEnd, AxisLinesAndScaledDiagonals) {
  struct Case {
    GfxPoint p0, p1;
    int32_t d;
    GfxPoint expected;
  } cases[] = {
      {{5, 0}, {5, 10}, 3, {5, 7}},         // downwards
      {{5, 10}, {5, 0}, 3, {5, 3}},         // upwards: y1 - y0 < 1
      {{0, 4}, {20, 4}, 5, {15, 4}},
      {{20, 4}, {0, 4}, 5, {5, 4}},
      {{0, 0}, {480, 640}, 50, {450, 600}},  // (30, 40) after >> 4, length 50
      {{0, 0}, {3, 4}, 5, {3, 4}},           // shifted to (0, 0): no length
  };
  for (const Case& t : cases) {
    GfxPoint out{};
    point_before_end(t.p0, t.p1, t.d, &out);
    EXPECT_EQ(out.x, t.expected.x);
    EXPECT_EQ(out.y, t.expected.y);
  }
}

TEST(BitmapFont, RecordsFollowTheTableLayout) {
  const uint8_t* table = bitmap_font_table();
  const BitmapGlyph a = bitmap_glyph('A');
  EXPECT_EQ(a.width, 5);
  EXPECT_EQ(a.height, 7);
  EXPECT_EQ(a.top, 1);
  EXPECT_EQ(a.advance, 6);
  EXPECT_EQ(table[4 * 'A'], 7 | 5 << 4);
  const uint32_t offset = table[4 * 'A' + 2] | table[4 * 'A' + 3] << 8;
  EXPECT_EQ(a.rows, table + offset);
  EXPECT_EQ(a.rows[0], 0x70);  // ".###." with the most significant bit leftmost
  EXPECT_EQ(bitmap_glyph(' ').rows, nullptr);
  EXPECT_EQ(bitmap_glyph(' ').advance, 4);
  EXPECT_EQ(bitmap_glyph(0x1234).advance, 10);
  // Every printable Latin-1 character has a glyph.
  for (uint32_t code = 0x21; code < 0x100; ++code) {
    if (code >= 0x7F && code <= 0xA0) continue;
    EXPECT_NE(bitmap_glyph(code).rows, nullptr) << std::hex << code;
  }
  // An accented capital keeps the baseline of its letter.
  const BitmapGlyph e = bitmap_glyph(0xC9);
  EXPECT_EQ(e.top + e.height, a.top + a.height);
  EXPECT_LT(bitmap_font_size(), 4096u);
}

TEST(MeasureBitmapText, OnePlusTheAdvances) {
  EXPECT_EQ(measure_bitmap_text(u"", 0, 0), 1);
  EXPECT_EQ(measure_bitmap_text(u"AB", 0, 2), 13);
  EXPECT_EQ(measure_bitmap_text(u"AB", 0, -1), 13);
  EXPECT_EQ(measure_bitmap_text(u"A B", 0, 3), 17);
  EXPECT_EQ(measure_bitmap_text(u"\u0628", 0, 1), 11);
}

// Records the TrueType calls the renderer forwards.
struct RecordingText : TextEngine {
  struct Call {
    std::u16string text;
    int32_t x, y, size;
    uint32_t colour;
  };
  Status init_state() override { return 0; }
  void release_state() override {}
  int32_t draw_text_ttf(GGfx&, const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                        uint32_t colour) override {
    calls.push_back({std::u16string(text, static_cast<size_t>(length)), x, y, size, colour});
    return 7;
  }
  void draw_glyph(GGfx&, const FT_Outline_*, int32_t, int32_t, int32_t, uint32_t) override {}
  void draw_glyph_transformed(GGfx&, int32_t, int32_t, const GGlyphPath*, int32_t, uint32_t, int32_t,
                              int32_t) override {}
  std::vector<Call> calls;
};

TEST_F(GGfxCore, DrawTextSetsGlyphPixelsAndStopsAtZero) {
  Canvas c(40, 12);
  c.gfx.draw_text(1, 0, u"I\0I", 3, 0, 0x80FFFFFF);
  // 'I' is 3 wide: the top row "###" at y = 1, colour written as given.
  EXPECT_EQ(c.at(1, 1), 0x80FFFFFFu);
  EXPECT_EQ(c.at(3, 1), 0x80FFFFFFu);
  EXPECT_EQ(c.at(2, 2), 0x80FFFFFFu);
  EXPECT_EQ(c.at(1, 2), 0xFF000000u);
  EXPECT_EQ(c.count_not(0xFF000000), 3 + 5 + 3);  // the second 'I' is not drawn
}

TEST_F(GGfxCore, DrawTextClipsRowsAndColumns) {
  Canvas c(40, 12);
  c.gfx.set_clip(0, 3, 4, 12);
  c.gfx.draw_text(1, 0, u"II", 2, 0, 0xFFFFFFFF);
  // Rows 1 and 2 of the first 'I' are above the clip; the second 'I' starts
  // at the clip's right edge.
  EXPECT_EQ(c.count_not(0xFF000000), 4 + 3);
  c.gfx.draw_text(0, 12, u"I", 1, 0, 0xFFFFFFFF);   // y at clip y1
  c.gfx.draw_text(-30, 0, u"II", 2, 0, 0xFFFFFFFF);  // x + 2 x 10 < x0
  EXPECT_EQ(c.count_not(0xFF000000), 7);
}

TEST_F(GGfxCore, OtherCodesGoToTheTextEngine) {
  Canvas c(60, 12);
  RecordingText text;
  set_text_engine(&text);
  c.gfx.draw_text(2, 1, u"A\u0414A", 3, 0, 0xFF00FF00);
  set_text_engine(nullptr);
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].text, u"\u0414");
  EXPECT_EQ(text.calls[0].x, 8);  // after 'A' (advance 6)
  EXPECT_EQ(text.calls[0].y, 3);
  EXPECT_EQ(text.calls[0].size, 10);
  // The second 'A' starts after the engine's width of 7.
  EXPECT_EQ(c.at(15 + 1, 2), 0xFF00FF00u);
  // Without an engine the code draws nothing and takes no room.
  Canvas d(60, 12);
  d.gfx.draw_text(2, 1, u"\u0414", 1, 0, 0xFF00FF00);
  EXPECT_EQ(d.count_not(0xFF000000), 0);
}

TEST_F(GGfxCore, LabelBoxFillsFramesAndWrites) {
  Canvas c(40, 20);
  // "7": w = 1 + 6 = 7; x = 20 -> left = 17.
  EXPECT_EQ(c.gfx.draw_label_box(20, 2, 0xFF0000C0, 0xFFFFFFFF, u"7", 1), 14);
  const uint32_t frame = darken_170(0xFF0000C0);
  EXPECT_EQ(c.at(16, 3), 0xFF0000C0u);                      // fill from x - w/2 - 1
  EXPECT_EQ(c.at(24, 14), 0xFF0000C0u);                     // w + 2 wide, 12 high
  EXPECT_EQ(c.at(20, 2), mix(frame, 0xFF000000, 255));      // top frame on black
  EXPECT_EQ(c.at(15, 8), mix(frame, 0xFF000000, 255));      // left frame at x - w/2 - 2
  EXPECT_EQ(c.at(25, 8), mix(frame, 0xFF000000, 255));      // right frame at x - w/2 + w + 1
  EXPECT_EQ(c.at(20, 15), mix(frame, 0xFF000000, 255));     // bottom at y + 13
  EXPECT_EQ(c.at(18, 6), 0xFFFFFFFFu);                      // '7' top row at (x-w/2+1, y+3+1)
}

TEST_F(GGfxCore, ArabicLabelTextRunsRightToLeftFromTheBoxEnd) {
  Canvas c(60, 20);
  RecordingText text;
  set_text_engine(&text);
  const std::u16string label = u"\u0661\u0662";
  const int32_t w = measure_bitmap_text(label.c_str(), 0, 2);
  c.gfx.draw_label_box(30, 2, 0xFF0000C0, 0xFFFFFFFF, label.c_str(), 2);
  set_text_engine(nullptr);
  ASSERT_EQ(text.calls.size(), 1u);
  EXPECT_EQ(text.calls[0].x, 30 - w / 2 + w - 1);
  EXPECT_EQ(text.calls[0].text, label);
}

TEST_F(GGfxCore, LabelBadgeIsAPill) {
  Canvas c(60, 24);
  EXPECT_EQ(c.gfx.draw_label_badge(30, 2, 0xFF00C000, 0xFF000000, u"A12", 3), 16);
  // The pill spans x - h - 8 .. x + h + 8 and y + 0 .. y + 16; its frame
  // of 1.5 pixels reaches 0.75 pixels beyond.
  const int32_t w = measure_bitmap_text(u"A12", 0, 3), h = (w - 8) >> 1;
  EXPECT_EQ(c.at(30 - h - 6, 10), 0xFF00C000u);
  EXPECT_EQ(c.at(30 + h + 5, 10), 0xFF00C000u);
  EXPECT_NE(c.at(30 - h - 9, 10), 0xFF000000u);
  EXPECT_EQ(c.at(30 - h - 10, 10), 0xFF000000u);
  EXPECT_EQ(c.at(30, 0), 0xFF000000u);
  // The top row ".###." of the 'A' in black at (x - w/2, y + 4 + 1).
  EXPECT_EQ(c.at(30 - w / 2, 7), 0xFF00C000u);
  EXPECT_EQ(c.at(30 - w / 2 + 1, 7), 0xFF000000u);
}

}  // namespace
