#pragma once
// The font list: slot 0 holds the built-in face from the resource
// container, the faces of the fonts folder follow in the order they were
// added. Every face is set to a character size of 1024 in 26.6 at the
// default resolution, a 16-pixel em; glyph metrics are at that size. A face
// FreeType refuses is skipped with a status; nothing of it is kept.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "common/core/Status.h"

namespace zcore {

// Glyph cache keys hold the font index in 8 bits.
inline constexpr uint32_t kMaxFonts = 256;

// Resource items the renderer reads at start-up: the built-in face and the
// multi-part item read with it.
inline constexpr int32_t kBuiltInFontItem = 0;
inline constexpr int32_t kFontPartsItem = 29;

// (Re)builds the render state and empties the font list; when parts_item is
// not -1 the process-wide resource container reads that multi-part item
// into its parts block (parts option 0: parts 4-byte aligned, as the icon
// store reads them; any other value: packed) and its status is returned on
// failure. Then opens the built-in face: from resource item `item` read into
// memory when item is not -1 (the bytes stay with the face), else from the
// file at path (UTF-8). A failing item read returns its status; a face that
// cannot be opened releases the render state and returns 1.
Status init_fonts(int32_t item, int32_t parts_item, uint32_t parts_option, const char* path);

// Opens a face from a file (UTF-8 path): 0x60000001 when it cannot be
// opened or sized, when the render state is not built or when the list
// already holds kMaxFonts faces. With 0 <= slot < font_count() the face in
// that slot is replaced (its bytes freed, every cached glyph deleted);
// otherwise the face is appended.
Status load_font_file(const char* path, int32_t slot);
// The same for a face in memory; the bytes are copied.
Status load_font_memory(const uint8_t* data, uint32_t size, int32_t slot);

// Closes every face, frees its bytes and releases the render state.
void release_fonts();

uint32_t font_count();
// The face of a slot, null past the end.
FT_Face font_face(uint32_t index);

}  // namespace zcore
