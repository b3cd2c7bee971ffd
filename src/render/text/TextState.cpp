/*
 * Builds and tears down the one process-wide text state. Building first releases whatever was
 * there, and releasing runs through close_fonts(), so the shaper, glyphs, faces, scratch outline
 * and library go in that order.
 */
#include "render/text/TextState.h"

#include "common/core/ProcessState.h"
#include "render/text/ArabicShaper.h"
#include "render/text/GlyphOutline.h"

namespace zcore {
namespace {

constexpr uint32_t kGlyphBuckets = 256;

const bool registered = [] {
  register_process_reset("text state", [] { release_text_state(); });
  return true;
}();

}  // namespace

TextState& text_state() {
  static TextState state;
  return state;
}

Status init_text_state() {
  (void)registered;
  release_text_state();
  TextState& s = text_state();
  if (FT_Init_FreeType(&s.library) != 0) {
    s.library = nullptr;
    return kOutOfMemory;
  }
  s.glyphs.init(kGlyphBuckets);
  s.matrix[0] = 0x10000, s.matrix[1] = 0, s.matrix[2] = 0, s.matrix[3] = 0x10000;
  s.span_colour = 0;
  return kOk;
}

void drop_arabic_shaper() {
  TextState& s = text_state();
  delete s.shaper;
  s.shaper = nullptr;
  s.shaper_font = 0;
}

void close_fonts() {
  TextState& s = text_state();
  // The shaper reads its face's tables: it goes before the faces.
  drop_arabic_shaper();
  s.glyphs.delete_entries();
  for (FontSlot& slot : s.fonts) {
    // A face opened from memory reads this buffer until it is closed, so the buffer is freed
    // second.
    FT_Done_Face(slot.face);
    mem_free(&slot.buffer);
  }
  s.fonts.clear();
}

void release_text_state() {
  TextState& s = text_state();
  close_fonts();
  outline_free(&s.scratch);
  s.scratch_points = s.scratch_contours = 0;
  // FT_Done_FreeType destroys the library's remaining faces itself, so the FT_Done_Face calls have
  // to come before it.
  if (s.library) FT_Done_FreeType(s.library);
  s.library = nullptr;
}

bool text_state_ready() { return text_state().library != nullptr; }

}  // namespace zcore
