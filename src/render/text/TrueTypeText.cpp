/*
 * Connects the engine interface to the layout, the rasteriser and the text state. A text goes to
 * layout_text, which hands its glyph outlines to a painter; the painter passes them to the GGfx's
 * draw_glyph, from where they come back to this engine and reach the rasteriser. The engine holds
 * no data of its own.
 */
#include "render/text/TrueTypeText.h"

#include "render/gfx/GGfx.h"
#include "render/text/GlyphRaster.h"
#include "render/text/TextLayout.h"
#include "render/text/TextState.h"

namespace zcore {
namespace {

// The layout's glyphs go through the GGfx's own draw_glyph (slot 21).
class GfxPainter final : public GlyphPainter {
 public:
  explicit GfxPainter(GGfx& gfx) : m_gfx(gfx) {}
  void paint(const FT_Outline* outline, int32_t x, int32_t y, int32_t size, uint32_t colour) override {
    m_gfx.draw_glyph(outline, x, y, size, colour);
  }

 private:
  GGfx& m_gfx;
};

}  // namespace

TrueTypeText& truetype_text() {
  static TrueTypeText engine;
  return engine;
}

Status TrueTypeText::init_state() { return init_text_state(); }

void TrueTypeText::release_state() { release_text_state(); }

int32_t TrueTypeText::draw_text_ttf(GGfx& gfx, const char16_t* text, int32_t length, int32_t x, int32_t y,
                                    int32_t size, uint32_t colour) {
  GfxPainter painter(gfx);
  // The font index goes in by address: when a character is found in another face, the GGfx keeps
  // that face, and later words and texts start from it.
  const TextRun run{&gfx.font_index, gfx.halo != 0, gfx.halo_colour};
  return layout_text(run, text, length, x, y, size, colour, &painter);
}

void TrueTypeText::draw_glyph(GGfx& gfx, const FT_Outline_* outline, int32_t x, int32_t y, int32_t size,
                              uint32_t colour) {
  draw_glyph_outline(gfx, outline, x, y, size, colour);
}

void TrueTypeText::draw_glyph_transformed(GGfx& gfx, int32_t x, int32_t y, const GGlyphPath* glyph, int32_t size,
                                          uint32_t colour, int32_t cosine, int32_t sine) {
  draw_glyph_rotated(gfx, x, y, glyph, size, colour, cosine, sine);
}

}  // namespace zcore
