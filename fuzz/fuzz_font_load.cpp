// Loads arbitrary bytes as a face of the font list (from memory), then
// looks up, emboldens, draws and rotates its glyphs, lays text out with it
// and shapes Arabic with it through HarfBuzz.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/TestFonts.h"
#include "render/text/ArabicShaper.h"
#include "render/text/FontList.h"
#include "render/gfx/GGfx.h"
#include "render/text/GGlyphPath.h"

namespace {

constexpr int32_t kWidth = 64, kHeight = 48;

struct Canvas {
  Canvas() : pixels(kWidth * kHeight, 0xFF000000) {}
  std::vector<uint32_t> pixels;
  zcore::GGfx gfx;
};

// The built-in face is DejaVu Sans; the input goes into slot 1.
Canvas* setup() {
  if (zcore::init_fonts(-1, -1, 0, zgeo_fixtures::dejavu_sans_path().c_str()) != zcore::kOk) std::abort();
  auto* canvas = new Canvas;
  canvas->gfx.set_target(canvas->pixels.data(), kWidth, kWidth * 4, kHeight, zcore::kTargetDirect);
  return canvas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Canvas* canvas = setup();
  if (size > (1u << 20)) return 0;
  if (zcore::load_font_memory(data, static_cast<uint32_t>(size), 1) != zcore::kOk) return 0;
  zcore::GGfx& g = canvas->gfx;
  FT_Face face = zcore::font_face(1);

  // Glyphs by index, the first ones and some past the end.
  const uint32_t glyphs = face->num_glyphs > 0 ? static_cast<uint32_t>(face->num_glyphs) : 0;
  for (uint32_t i = 0; i < 40; ++i) {
    g.font_index = 1;
    const uint32_t index = i < 32 ? i : glyphs + i - 32;
    zcore::GGlyphPath* glyph = g.lookup_glyph(index, 0);
    if (!glyph) continue;
    g.draw_glyph(&glyph->outline, 4, 20, 12 + static_cast<int32_t>(i % 5), 0xFFFFFFFF);
    if (const FT_Outline* bold = glyph->bold_outline()) g.draw_glyph(bold, 20, 24, 14, 0x80FFFFFF);
    g.draw_glyph_transformed(30, 20, glyph, 16, 0xFF00FF00, 0, 0x10000);
  }
  g.set_text_matrix(nullptr);

  // Text through the layout, drawn from the input face first.
  g.font_index = 1;
  g.draw_text_halo(u"Ag \u0628\u0628 x", 7, 60, 30, 11, 0xFF0000FF, 0xFFFFFFFF);
  g.font_index = 1;
  g.draw_text_slanted(u"Wo", 2, 2, 40, 13, 0xFFFFFFFF);
  g.set_text_matrix(nullptr);

  // Arabic shaping with the input face.
  if (zcore::ArabicShaper* shaper = zcore::ArabicShaper::create(face)) {
    const char16_t word[] = u"\u0644\u0627\u0645\u0628\u064E\u0628\u0633";
    uint32_t out[16];
    if (shaper->shape(word, 7, out, 16) > 16) std::abort();
    delete shaper;
  }
  return 0;
}
