#include "render/text/TextLayout.h"

#include "render/text/ArabicShaper.h"
#include "render/text/GGlyphPath.h"
#include "render/text/GlyphLookup.h"

namespace zcore {
namespace {

bool is_arabic(char16_t c) { return c >= 0x0600 && c <= 0x06FF; }

// One word's glyphs: characters looked up one by one, or the glyph indices
// of a shaped Arabic word.
struct Word {
  const char16_t* chars;
  const uint32_t* glyphs;  // null for a word of characters
  uint32_t count;

  GGlyphPath* lookup(uint32_t* font_index, uint32_t k) const {
    return glyphs ? lookup_glyph(font_index, glyphs[k], 0) : lookup_glyph(font_index, 0, chars[k]);
  }
};

class Layout {
 public:
  Layout(const TextRun& run, int32_t x, int32_t y, int32_t size, uint32_t colour, GlyphPainter* painter)
      : m_run(run), m_origin(static_cast<int64_t>(x) * 65536), m_pen(m_origin), m_y(y), m_size(size),
        m_colour(colour), m_painter(painter) {}

  void set_direction(bool rtl) { m_rtl = rtl; }

  void word(const char16_t* text, uint32_t length) {
    Word w{text, nullptr, length};
    // Decompositions may give more glyphs than characters: room for twice as many.
    uint32_t shaped[2 * kMaxShapedLength];
    const bool arabic = is_arabic(text[0]);
    if (arabic) {
      const uint32_t n = length < kMaxShapedLength ? length : kMaxShapedLength;
      w.glyphs = shaped;
      w.count = shape_arabic(m_run.font_index, text, n, shaped, 2 * kMaxShapedLength);
    }
    const bool reversed = arabic != m_rtl;
    if (m_run.halo && m_painter) pass(w, reversed, true);
    pass(w, reversed, false);
  }

  // A space after a word: a line break once the line reaches more than
  // four sizes from the start, else half a size of advance.
  void space(uint32_t chars_left) {
    const int64_t reach = m_pen - m_origin;
    if ((reach < 0 ? -reach : reach) > static_cast<int64_t>(4) * m_size * 65536) {
      const int64_t shift = static_cast<int64_t>(chars_left) * m_size * 16384;
      m_pen = (m_origin + m_pen) / 2 + (m_rtl ? shift : -shift);
      m_y += m_size;
    } else {
      advance(static_cast<int64_t>(m_size) * 32768);
    }
  }

  int64_t pen() const { return m_pen; }

 private:
  void advance(int64_t by) { m_pen += m_rtl ? -by : by; }

  // Draws the word's glyphs (bold outlines in the halo colour for the halo
  // pass, which keeps a pen of its own), in logical or reversed order.
  void pass(const Word& w, bool reversed, bool halo) {
    const int64_t saved = m_pen;
    for (uint32_t i = 0; i < w.count; ++i) {
      const uint32_t k = reversed ? w.count - 1 - i : i;
      GGlyphPath* g = w.lookup(m_run.font_index, k);
      // A missing glyph advances by ten sixteenths of the size.
      const int64_t by = g ? (static_cast<int64_t>(g->linear_advance) * m_size) >> 4
                           : (static_cast<int64_t>(0xA0000) * m_size) >> 4;
      if (m_rtl) m_pen -= by;
      if (g && m_painter) {
        const FT_Outline* outline = halo ? g->bold_outline() : &g->outline;
        if (outline) m_painter->paint(outline, pixel(m_pen), m_y, m_size, halo ? m_run.halo_colour : m_colour);
      }
      if (!m_rtl) m_pen += by;
    }
    if (halo) m_pen = saved;
  }

  static int32_t pixel(int64_t v) { return static_cast<int32_t>(v >> 16); }

  const TextRun& m_run;
  const int64_t m_origin;
  int64_t m_pen;
  int32_t m_y;
  const int32_t m_size;
  const uint32_t m_colour;
  GlyphPainter* const m_painter;
  bool m_rtl = false;
};

}  // namespace

int32_t layout_text(const TextRun& run, const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                    uint32_t colour, GlyphPainter* painter) {
  if (!text) return 0;
  uint32_t n = 0;
  if (length < 0) {
    while (text[n] != 0) ++n;
  } else {
    n = static_cast<uint32_t>(length);
  }
  uint32_t i = 0;
  while (i < n && text[i] == u' ') ++i;
  if (i == n) return 0;
  Layout layout(run, x, y, size, colour, painter);
  layout.set_direction(is_arabic(text[i]));
  while (i < n) {
    uint32_t end = i;
    while (end < n && text[end] != u' ') ++end;
    layout.word(text + i, end - i);
    for (i = end; i < n && text[i] == u' '; ++i) layout.space(n - i - 1);
  }
  return static_cast<int32_t>((layout.pen() >> 16) - x);
}

}  // namespace zcore
