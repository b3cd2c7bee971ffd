#include "render/text/GGlyphPath.h"

#include FT_OUTLINE_H

#include "render/text/GlyphOutline.h"

namespace zcore {

GGlyphPath::~GGlyphPath() {
  outline_free(&outline);
  outline_free(&m_bold);
}

int32_t GGlyphPath::advance(int32_t size) const {
  return static_cast<int32_t>((static_cast<int64_t>(linear_advance) * size) >> 12);
}

const FT_Outline* GGlyphPath::bold_outline() {
  if (m_has_bold) return &m_bold;
  if (!outline_copy(outline, &m_bold)) return nullptr;
  // FreeType grows the outline by the strength to the right and upwards,
  // keeping its left and lower edges; moving it back by half the strength
  // makes the halo reach equally far on every side.
  FT_Outline_Embolden(&m_bold, 2 * kHaloReach);
  FT_Outline_Translate(&m_bold, -kHaloReach, -kHaloReach);
  m_has_bold = true;
  return &m_bold;
}

}  // namespace zcore
