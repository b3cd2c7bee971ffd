#pragma once
// The layout of a line of TrueType text: words in logical order, right to
// left when the text begins with an Arabic letter, Arabic words shaped,
// line breaks at spaces once a line is wider than four times the size, and
// an optional halo pass under every word. Glyphs go to a painter (the
// GGfx's draw_glyph when drawing; none when only measuring).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace zcore {

class GlyphPainter {
 public:
  virtual ~GlyphPainter() = default;
  // One glyph outline (26.6 at the 16-pixel em, y up) with the left end of
  // its line at (x, y), the middle of the line's height, in whole pixels.
  virtual void paint(const FT_Outline* outline, int32_t x, int32_t y, int32_t size, uint32_t colour) = 0;
};

// What the layout reads and changes of the text state of a GGfx.
struct TextRun {
  uint32_t* font_index;   // the current face; lookups and shaping change it
  bool halo;
  uint32_t halo_colour;
};

// Lays out text[0 .. length-1] (length -1: up to a 0) at (x, y) in `size`
// pixels and paints its glyphs when painter is not null. The result is the
// width: the final pen position in whole pixels minus x, negative for text
// that runs right to left; 0 for a text of spaces only. An Arabic word is
// shaped and drawn up to its kMaxShapedLength-th unit; the rest of it is cut.
int32_t layout_text(const TextRun& run, const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                    uint32_t colour, GlyphPainter* painter);

}  // namespace zcore
