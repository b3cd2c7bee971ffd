#pragma once
// The place where TrueType text plugs into the renderer. The font engine
// installs one TextEngine; GGfx forwards its TrueType operations (slots 17
// and 21, draw_text_ttf, the Arabic label box text) to it, and the render
// globals let it build and free its glyph cache. With no engine installed
// those operations draw nothing and measure 0.
#include <cstdint>

#include "common/core/Status.h"

struct FT_Outline_;

namespace zcore {

class GGfx;
class GGlyphPath;

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  // Called by init_render_globals after the work area and rasteriser exist,
  // and by release_render_globals before they go.
  virtual Status init_state() = 0;
  virtual void release_state() = 0;
  virtual int32_t draw_text_ttf(GGfx& gfx, const char16_t* text, int32_t length, int32_t x, int32_t y,
                                int32_t size, uint32_t colour) = 0;
  virtual void draw_glyph(GGfx& gfx, const FT_Outline_* outline, int32_t x, int32_t y, int32_t size,
                          uint32_t colour) = 0;
  virtual void draw_glyph_transformed(GGfx& gfx, int32_t x, int32_t y, const GGlyphPath* glyph,
                                      int32_t size, uint32_t colour, int32_t cosine, int32_t sine) = 0;
};

// Installs the engine (null removes it); the caller keeps ownership.
void set_text_engine(TextEngine* engine);
TextEngine* text_engine();

}  // namespace zcore
