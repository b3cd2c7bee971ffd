#pragma once
// The TrueType text engine behind GGfx: glyph drawing (slots 17 and 21) and
// draw_text_ttf through FreeType, with the fonts, glyph cache and Arabic
// shaper of TextState.h. The font list installs it when it builds the
// render state.
#include "render/text/TextEngine.h"

namespace zcore {

class TrueTypeText final : public TextEngine {
 public:
  Status init_state() override;
  void release_state() override;
  int32_t draw_text_ttf(GGfx& gfx, const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                        uint32_t colour) override;
  void draw_glyph(GGfx& gfx, const FT_Outline_* outline, int32_t x, int32_t y, int32_t size,
                  uint32_t colour) override;
  void draw_glyph_transformed(GGfx& gfx, int32_t x, int32_t y, const GGlyphPath* glyph, int32_t size,
                              uint32_t colour, int32_t cosine, int32_t sine) override;
};

// The process-wide engine.
TrueTypeText& truetype_text();

}  // namespace zcore
