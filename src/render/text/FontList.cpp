/*
 * Opens FreeType faces from files, memory or the resource container, gives each the 16-pixel em
 * size, and keeps them in text_state().fonts together with any bytes they read from. The openers
 * return a face only once it is sized, and place then puts it into an existing slot or at the end
 * of the list. A face opened from memory reads its buffer until it is closed, so the two travel
 * together and the buffer is freed after the face.
 */
#include "render/text/FontList.h"

#include <cstring>

#include "common/memory/Mem.h"
#include "common/memory/MemBlock.h"
#include "common/resources/ResourceFile.h"
#include "render/gfx/RenderState.h"
#include "render/text/TextState.h"

namespace zcore {
namespace {

// The 16-pixel em: 1024 in 26.6 at FreeType's default 72 dpi.
constexpr FT_F26Dot6 kEmSize = 1024;

// Sizes a freshly opened face; a face that cannot be sized is closed.
FT_Face sized(FT_Error error, FT_Face face) {
  if (error != 0 || !face) return nullptr;
  if (FT_Set_Char_Size(face, 0, kEmSize, 0, 0) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

FT_Face open_file(const char* path) {
  TextState& s = text_state();
  FT_Face face = nullptr;
  if (!s.library || !path) return nullptr;
  const FT_Error error = FT_New_Face(s.library, path, 0, &face);
  return sized(error, face);
}

// data is not copied and must stay in place until the face is closed, because FreeType reads from
// it on demand.
FT_Face open_memory(const uint8_t* data, uint32_t size) {
  TextState& s = text_state();
  FT_Face face = nullptr;
  if (!s.library || !data) return nullptr;
  const FT_Error error = FT_New_Memory_Face(s.library, data, static_cast<FT_Long>(size), 0, &face);
  return sized(error, face);
}

// Puts an opened face into the list (see load_font_file); takes the face
// and its bytes in every case.
Status place(FT_Face face, uint8_t* buffer, int32_t slot) {
  TextState& s = text_state();
  // A negative slot and a slot past the end both fall through to appending.
  if (slot >= 0 && static_cast<uint32_t>(slot) < s.fonts.size()) {
    FontSlot& old = s.fonts[static_cast<uint32_t>(slot)];
    // The shaper and the cached glyphs belong to the face that goes.
    if (s.shaper && s.shaper_font == static_cast<uint32_t>(slot)) drop_arabic_shaper();
    // Cached glyphs are keyed by font index, so the old face's glyphs would otherwise be served
    // for the new one in the same slot.
    s.glyphs.delete_entries();
    FT_Done_Face(old.face);
    mem_free(&old.buffer);
    old = {face, buffer};
    return kOk;
  }
  if (s.fonts.size() >= kMaxFonts || s.fonts.push_back({face, buffer}) != 0) {
    FT_Done_Face(face);
    mem_free(&buffer);
    return kFontLoadFailed;
  }
  return kOk;
}

}  // namespace

Status init_fonts(int32_t item, int32_t parts_item, uint32_t parts_option, const char* path) {
  const Status built = rebuild_render_state();
  if (built != kOk) return built;
  ResourceFile& resources = ResourceFile::instance();
  if (parts_item != -1) {
    const Status s = resources.read_parts(static_cast<uint32_t>(parts_item), resources.parts_block(), parts_option == 0);
    if (s != kOk) return s;
  }
  FT_Face face = nullptr;
  uint8_t* buffer = nullptr;
  if (item != -1) {
    MemBlock block;
    const Status s = resources.find(static_cast<uint32_t>(item), block);
    if (s != kOk) return s;
    const uint32_t size = block.size();
    // The bytes leave the MemBlock here, since the face needs them after this block ends.
    buffer = block.release();
    face = open_memory(buffer, size);
  } else {
    face = open_file(path);
  }
  if (!face || place(face, buffer, -1) != kOk) {
    // When place failed it has already freed the buffer, so only the case of a face that never
    // opened is left to clean up.
    if (!face) mem_free(&buffer);
    release_render_state();
    return 1;
  }
  return kOk;
}

Status load_font_file(const char* path, int32_t slot) {
  FT_Face face = open_file(path);
  if (!face) return kFontLoadFailed;
  return place(face, nullptr, slot);
}

Status load_font_memory(const uint8_t* data, uint32_t size, int32_t slot) {
  if (!text_state_ready() || !data || size == 0) return kFontLoadFailed;
  uint8_t* buffer = nullptr;
  if (mem_alloc(size, &buffer) != kOk) return kFontLoadFailed;
  std::memcpy(buffer, data, size);
  FT_Face face = open_memory(buffer, size);
  if (!face) {
    mem_free(&buffer);
    return kFontLoadFailed;
  }
  return place(face, buffer, slot);
}

void release_fonts() {
  close_fonts();
  release_render_state();
}

uint32_t font_count() { return text_state().fonts.size(); }

// The pointer ends with the face: replacing the slot or releasing the fonts closes it.
FT_Face font_face(uint32_t index) {
  TextState& s = text_state();
  return index < s.fonts.size() ? s.fonts[index].face : nullptr;
}

}  // namespace zcore
