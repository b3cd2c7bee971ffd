// GGfx's TrueType text styles, measuring, glyph lookup and Arabic shaping.
#include "render/text/ArabicShaper.h"
#include "render/gfx/GGfx.h"
#include "render/text/GlyphLookup.h"
#include "render/text/GlyphRaster.h"
#include "render/text/TextLayout.h"

namespace zcore {
namespace {

// A slant of about 0.5 and a height of about 0.86.
constexpr int32_t kSlantMatrix[4] = {0x10000, 32512, 0, 56320};

}  // namespace

int32_t GGfx::draw_text_halo(const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                             uint32_t colour, uint32_t halo_colour) {
  // The parameter hides the member of the same name, hence this->. The member keeps its value
  // after the call, while halo is set back to 0 so that later draws start without it.
  this->halo_colour = halo_colour;
  halo = 1;
  const int32_t width = draw_text_ttf(text, length, x, y, size, colour);
  halo = 0;
  return width;
}

int32_t GGfx::draw_text_slanted(const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                                uint32_t colour) {
  // The slant comes only from this matrix; the drawing call is the one upright text uses, so the
  // matrix must be set first.
  set_text_matrix(kSlantMatrix);
  return draw_text_ttf(text, length, x, y, size, colour);
}

int32_t GGfx::measure_text_ttf(const char16_t* text, int32_t length, int32_t size) {
  const TextRun run{&font_index, false, 0};
  // Measuring runs the layout at position 0, 0 with a null last argument and returns its result.
  return layout_text(run, text, length, 0, 0, size, 0, nullptr);
}

void GGfx::set_text_matrix(const int32_t* matrix) { set_gfx_text_matrix(*this, matrix); }

GGlyphPath* GGfx::lookup_glyph(uint32_t glyph_index, uint32_t character) {
  // The leading :: is needed, because the plain name would find this member function instead of
  // the free one.
  return ::zcore::lookup_glyph(&font_index, glyph_index, character);
}

uint32_t GGfx::shape_arabic(const char16_t* text, uint32_t length, uint32_t* out) {
  // The length is passed a second time after out, so out should have room for that many entries.
  return ::zcore::shape_arabic(&font_index, text, length, out, length);
}

}  // namespace zcore
