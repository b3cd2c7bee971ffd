#pragma once
// Process-wide state of TrueType text: the FreeType library, the font list,
// the glyph cache, the text matrix, the span colour, a scratch outline that
// glyph drawing reuses, and the Arabic shaper with its face's index. It is
// built with the render globals and released with them; one draw at a time
// per process, no locks.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "common/containers/GVector.h"
#include "common/containers/SimpleHashTable.h"
#include "common/core/Status.h"

namespace zcore {

class ArabicShaper;

// One face of the font list and the bytes it was opened from (null for a
// face opened from a file; the bytes must outlive the face).
struct FontSlot {
  FT_Face face;
  uint8_t* buffer;
};

struct TextState {
  FT_Library library = nullptr;  // null while the state is not built
  GVector<FontSlot> fonts;       // slot 0 the built-in face
  SimpleHashTable glyphs;        // GGlyphPath entries, owned
  int32_t matrix[4] = {0x10000, 0, 0, 0x10000};  // xx, xy, yx, yy in 16.16
  uint32_t span_colour = 0;
  FT_Outline scratch = {};       // arrays from mem_alloc, grown on demand
  uint32_t scratch_points = 0;   // capacity of the scratch outline
  uint32_t scratch_contours = 0;
  ArabicShaper* shaper = nullptr;
  uint32_t shaper_font = 0;      // index of the shaper's face in the font list
};

TextState& text_state();

// Releases any earlier state, starts FreeType and makes an empty glyph
// cache of 256 buckets; 0x40000001 when FreeType cannot start.
Status init_text_state();
// Deletes the shaper and the cached glyphs, closes every face and frees its
// bytes, frees the scratch outline and shuts FreeType down. Idempotent.
void release_text_state();
bool text_state_ready();

// Deletes the shaper (it is made again on the next Arabic word).
void drop_arabic_shaper();
// Deletes the shaper and the cached glyphs, closes every face and frees its
// bytes: the font list is empty afterwards.
void close_fonts();

}  // namespace zcore
