#pragma once
// FreeType outlines whose point, tag and contour arrays live in mem_alloc
// blocks, so that the glyph cache and the drawing code own them (and tests
// can make them fail). An outline of zero points holds no arrays.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace zcore {

// Copies `from` into `to` (whose arrays must be free); on failure `to` is
// left empty (no points, no arrays) and the result is false.
bool outline_copy(const FT_Outline& from, FT_Outline* to);

// Copies `from` into a reusable outline whose arrays hold `points` and
// `contours` entries, growing them when needed; false when they cannot grow.
bool outline_copy_into(const FT_Outline& from, FT_Outline* to, uint32_t* points, uint32_t* contours);

// Frees the arrays and empties the outline.
void outline_free(FT_Outline* outline);

}  // namespace zcore
