/*
 * Turns a glyph index or a character into a cached outline glyph, loading it through FreeType on a
 * miss. The cache is asked before the faces, first under the caller's font and, when another face
 * has to stand in for a character, again under that face. Fonts, cache and library live in
 * text_state(), so no glyph is found until that state is built.
 */
#include "render/text/GlyphLookup.h"

#include <new>

#include "render/text/GGlyphPath.h"
#include "render/text/GlyphOutline.h"
#include "render/text/TextState.h"

namespace zcore {
namespace {

static_assert(kGlyphLoadFlags == (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP));

SimpleHashTable::Key glyph_key(uint32_t glyph_index, uint32_t font, uint32_t character) {
  return {glyph_index << 8 | (font & 0xFF), character & 0xFFFF};
}

uint32_t char_index(const TextState& s, uint32_t font, uint32_t character) {
  return font < s.fonts.size() ? FT_Get_Char_Index(s.fonts[font].face, character) : 0;
}

GGlyphPath* load(TextState& s, uint32_t font, uint32_t glyph_index, SimpleHashTable::Key key) {
  if (font >= s.fonts.size()) return nullptr;
  FT_Face face = s.fonts[font].face;
  if (FT_Load_Glyph(face, glyph_index, kGlyphLoadFlags) != 0) return nullptr;
  const FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  auto* glyph = new (std::nothrow) GGlyphPath(key);
  if (!glyph) return nullptr;
  // Without memory for the outline the glyph stays, empty: it still advances.
  outline_copy(slot->outline, &glyph->outline);
  glyph->bearing_y = slot->metrics.horiBearingY;
  glyph->bearing_x = slot->metrics.horiBearingX;
  glyph->width = slot->metrics.width;
  glyph->linear_advance = slot->linearHoriAdvance;
  // The cache owns the glyph from here on; callers borrow it until close_fonts() deletes the
  // entries.
  s.glyphs.insert(glyph);
  return glyph;
}

}  // namespace

GGlyphPath* lookup_glyph(uint32_t* font_index, uint32_t glyph_index, uint32_t character) {
  TextState& s = text_state();
  if (!s.library) return nullptr;
  uint32_t font = *font_index;
  SimpleHashTable::Key key = glyph_key(glyph_index, font, character);
  if (SimpleHashTable::Entry* hit = s.glyphs.find(key)) return static_cast<GGlyphPath*>(hit);

  if (glyph_index == 0) {
    // The key keeps glyph index 0, so the next lookup of this character hits the cache without
    // asking the face.
    glyph_index = char_index(s, font, character);
    if (glyph_index == 0) {
      for (uint32_t f = 0; f < s.fonts.size() && glyph_index == 0; ++f) {
        if (f == font) continue;
        glyph_index = char_index(s, f, character);
        if (glyph_index != 0) font = f;
      }
      if (glyph_index == 0) return nullptr;
      *font_index = font;
      key = glyph_key(0, font, character);
      // That face may have loaded the character earlier; without this second find a duplicate
      // entry would be inserted.
      if (SimpleHashTable::Entry* hit = s.glyphs.find(key)) return static_cast<GGlyphPath*>(hit);
    }
  }
  return load(s, font, glyph_index, key);
}

}  // namespace zcore
