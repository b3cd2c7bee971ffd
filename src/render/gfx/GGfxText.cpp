// GGfx text in the built-in bitmap font, and the road-number label boxes
// and badges drawn with it.
#include <algorithm>

#include "render/text/BitmapFont.h"
#include "render/gfx/GGfx.h"
#include "render/gfx/PixelMix.h"

namespace zcore {
namespace {

// A negative length means the text ends at its first zero; any other length is taken as given, so
// a zero inside it is still counted.
int32_t text_length(const char16_t* text, int32_t length) {
  if (length >= 0) return length;
  int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool is_arabic(char16_t c) { return c >= 0x0600 && c <= 0x06FF; }

}  // namespace

// The sum starts at 1, so empty text measures 1, the same as null.
int32_t measure_bitmap_text(const char16_t* text, int32_t /*unused*/, int32_t length) {
  if (!text) return 1;
  length = text_length(text, length);
  int32_t w = 1;
  for (int32_t i = 0; i < length; ++i) w += bitmap_glyph(text[i]).advance;
  return w;
}

void GGfx::draw_text(int32_t x, int32_t y, const char16_t* text, int32_t length, uint32_t /*unused*/,
                     uint32_t colour) {
  if (!text || !m_pixels) return;
  length = text_length(text, length);
  // Rows y to y + 7 and 10 pixels per character are allowed for: three characters at x = -40 reach
  // -10 and are dropped when the clip starts at 0. The sum is 64-bit so a large x or length cannot
  // overflow it.
  if (y >= m_clip.y1 || y + 8 <= m_clip.y0 || x >= m_clip.x1 ||
      static_cast<int64_t>(x) + static_cast<int64_t>(length) * 10 < m_clip.x0) {
    return;
  }
  int32_t pen = x;
  for (int32_t i = 0; i < length && text[i] != 0 && pen < m_clip.x1; ++i) {
    const char16_t c = text[i];
    // Characters above 255 go to the TrueType path one at a time, and its return value moves the
    // pen.
    if (c > 255) {
      pen += draw_text_ttf(text + i, 1, pen, y + 2, 10, colour);
      continue;
    }
    const BitmapGlyph g = bitmap_glyph(c);
    // A glyph without rows draws nothing but still moves the pen below.
    if (g.rows) {
      for (int32_t r = 0; r < g.height; ++r) {
        const int32_t py = y + g.top + r;
        if (py < m_clip.y0) continue;
        if (py >= m_clip.y1) break;
        uint32_t* line = row(py);
        for (int32_t col = 0; col < g.width; ++col) {
          const int32_t px = pen + col;
          if (px < m_clip.x0) continue;
          if (px >= m_clip.x1) break;
          // Set bits store the colour word unmixed, so its alpha has no effect on how the pixel is
          // covered.
          if (glyph_bit(g, r, col)) line[px] = colour;
        }
      }
    }
    pen += g.advance;
  }
}

int32_t GGfx::draw_label_box(int32_t x, int32_t y, uint32_t colour, uint32_t text_colour, const char16_t* text,
                             int32_t length) {
  const int32_t w = measure_bitmap_text(text, 0, length);
  // With x = 100 and w = 21, left is 90: the fill covers columns 89 to 111 and the side lines
  // stand at 88 and 112. The four frame lines stop short of the corners, which stay undrawn.
  const int32_t left = x - w / 2;
  fill_rect(left - 1, y + 1, w + 2, 12, colour);
  const uint32_t frame = darken_170(colour);
  draw_line(left - 1, y, left + w, y, frame);
  draw_line(left - 2, y + 1, left - 2, y + 12, frame);
  draw_line(left + w + 1, y + 1, left + w + 1, y + 12, frame);
  draw_line(left - 1, y + 13, left + w, y + 13, frame);
  // Only the first character picks the direction, and the length test comes first so that text[0]
  // is not read for empty text.
  if (text && text_length(text, length) > 0 && is_arabic(text[0])) {
    // Right to left, ending at the box's right edge (TrueType, size 10).
    draw_text_ttf(text, length, left + w - 1, y + 5, 10, text_colour);
  } else {
    draw_text(left + 1, y + 3, text, length, 0, text_colour);
  }
  // The frame runs from row y to row y + 13, which makes 14 rows.
  return 14;
}

int32_t GGfx::draw_label_badge(int32_t x, int32_t y, uint32_t colour, uint32_t text_colour, const char16_t* text,
                               int32_t length) {
  const int32_t w = measure_bitmap_text(text, 0, length);
  // Half the distance between the centres of the two round ends. With w = 30 it is 11, and the
  // ends add 8 pixels each, so the pill spans x - 19 to x + 19. Widths below 8 would give a
  // negative value and use 1.
  int32_t h = (w - 8) >> 1;
  if (h < 0) h = 1;
  const int32_t l = (x - h) * 256, r = (x + h) * 256, c = (y + 8) * 256;
  // Points are in 24.8: 2048 is the 8-pixel radius, and 1773 and 1024 are about that radius times
  // the cosine and sine of 30 degrees. Each end is a half circle of six chords.
  const GfxPoint pill[14] = {{l, c - 2048},        {l - 1024, c - 1773}, {l - 1773, c - 1024}, {l - 2048, c},
                             {l - 1773, c + 1024}, {l - 1024, c + 1773}, {l, c + 2048},        {r, c + 2048},
                             {r + 1024, c + 1773}, {r + 1773, c + 1024}, {r + 2048, c},        {r + 1773, c - 1024},
                             {r + 1024, c - 1773}, {r, c - 2048}};
  fill_convex_aa(pill, 14, colour);
  draw_aa_path(pill, 14, darken_170(colour), 384, 1);
  draw_text(x - w / 2, y + 4, text, length, 0, text_colour);
  return 16;
}

}  // namespace zcore
