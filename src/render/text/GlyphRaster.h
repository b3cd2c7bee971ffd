#pragma once
// Glyph drawing (GGfx slots 21 and 17): an outline at the 16-pixel em is
// transformed by the GGfx's text matrix, scaled to the size, flipped to
// point down, placed and rendered by FreeType's anti-aliasing rasteriser in
// direct mode, clipped to the GGfx clip; its spans are blended straight
// into the GGfx's drawing area.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace zcore {

class GGfx;
class GGlyphPath;

// (x, y): the left end of the text line at the middle of its height, in
// whole pixels. Nothing is drawn without a bound buffer or text state.
void draw_glyph_outline(GGfx& gfx, const FT_Outline* outline, int32_t x, int32_t y, int32_t size, uint32_t colour);

// Sets the text matrix to the direction (cosine, sine in 16.16, screen
// coordinates with y down) and draws the glyph with the GGfx's draw_glyph;
// nothing when the glyph's box at (x, y) lies beyond the clip. The matrix
// stays set.
void draw_glyph_rotated(GGfx& gfx, int32_t x, int32_t y, const GGlyphPath* glyph, int32_t size, uint32_t colour,
                        int32_t cosine, int32_t sine);

// Stores the four 16.16 words (xx, xy, yx, yy) in the process-wide text
// matrix and points the GGfx to it; null clears the GGfx's matrix.
void set_gfx_text_matrix(GGfx& gfx, const int32_t* matrix);

}  // namespace zcore
