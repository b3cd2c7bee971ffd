#pragma once
// Glyph classes synthesised from a face's character map, for faces without
// a GDEF glyph class definition: a glyph reached from a mark is a mark (3),
// from any other assigned character a base glyph (1). HarfBuzz makes its own
// classes for such faces while shaping; this is the reference they are
// checked against.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "common/containers/GVector.h"
#include "common/core/Status.h"

namespace zcore {

enum GlyphClass : uint8_t { kGlyphBase = 1, kGlyphMark = 3 };

struct GlyphClassRecord {
  uint32_t glyph;
  uint8_t glyph_class;
};

// Visits every (character, glyph) pair of the face's character map, skips
// characters from U+10000 on, the Arabic presentation forms U+FB50-U+FDFF
// and U+FE70-U+FEFF and unassigned or private-use characters, and classes
// the rest by their category. The records come sorted by glyph index, one
// per glyph (the first pair of the character map that reached it), glyphs
// below the face's glyph count only. 0x40000001 when memory runs out.
Status synthesise_glyph_classes(FT_Face face, GVector<GlyphClassRecord>& out);

}  // namespace zcore
