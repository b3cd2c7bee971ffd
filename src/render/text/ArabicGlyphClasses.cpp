/*
 * Walks a face's character map with FreeType, classes each accepted glyph by its character's
 * category, then sorts and compacts the records in place. A null face gives an empty list and
 * success; a failed push empties the list before the error is returned.
 */
#include "render/text/ArabicGlyphClasses.h"

#include <algorithm>

#include "render/text/ArabicJoining.h"

namespace zcore {
namespace {

bool skipped(FT_ULong c) {
  return c >= 0x10000 || (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

}  // namespace

Status synthesise_glyph_classes(FT_Face face, GVector<GlyphClassRecord>& out) {
  out.clear();
  if (!face) return kOk;
  const uint32_t glyph_count = face->num_glyphs > 0 ? static_cast<uint32_t>(face->num_glyphs) : 0;
  FT_UInt glyph = 0;
  // FreeType reports the end of the map by a zero glyph index, not by the character code.
  for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
    // Dropping codes from 0x10000 on also makes the char16_t cast below lossless.
    if (skipped(c) || glyph >= glyph_count) continue;
    const CharCategory category = char_category(static_cast<char16_t>(c));
    if (category == kCategoryUnassigned || category == kCategoryPrivateUse) continue;
    const uint8_t glyph_class = category == kCategoryMark ? kGlyphMark : kGlyphBase;
    if (out.push_back({glyph, glyph_class}) != 0) {
      out.clear();
      return kOutOfMemory;
    }
  }
  // Sorted by glyph, the first record of each glyph in character-map order kept.
  std::stable_sort(out.begin(), out.end(),
                   [](const GlyphClassRecord& a, const GlyphClassRecord& b) { return a.glyph < b.glyph; });
  uint32_t kept = 0;
  for (uint32_t i = 0; i < out.size(); ++i) {
    // kept never passes i, so no unread record is overwritten: glyphs 5, 5, 9 become 5, 9.
    if (kept == 0 || out[kept - 1].glyph != out[i].glyph) out[kept++] = out[i];
  }
  out.resize(kept);
  return kOk;
}

}  // namespace zcore
