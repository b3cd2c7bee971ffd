#pragma once
// Glyph lookup through the process-wide glyph cache.
#include <cstdint>

namespace zcore {

class GGlyphPath;

// FreeType load flags of every glyph: outlines only, no hinting program.
inline constexpr int32_t kGlyphLoadFlags = (1 << 1) | (1 << 3);  // FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP

// The cached glyph of glyph_index in the face *font_index, or, with glyph
// index 0, of the character: when the current face has no glyph for it the
// other faces are tried in list order, and the first that has it becomes
// *font_index. A glyph is loaded once and cached under (glyph index << 8 |
// font index, character & 0xFFFF). Null when no face has the character,
// the glyph cannot be loaded or is no outline, or memory runs out; nothing
// is cached then.
GGlyphPath* lookup_glyph(uint32_t* font_index, uint32_t glyph_index, uint32_t character);

}  // namespace zcore
