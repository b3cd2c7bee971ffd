#pragma once
// One glyph of the glyph cache: its outline at the 16-pixel em (26.6, y up),
// an emboldened copy made on first use for halos, and its metrics. The key
// is (glyph index << 8 | font index, character), the glyph index 0 for a
// glyph looked up by character and the character 0 for one looked up by
// glyph index.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "common/containers/SimpleHashTable.h"

namespace zcore {

class GGlyphPath : public SimpleHashTable::Entry {
 public:
  // How far the halo outline reaches beyond the glyph on every side, in
  // 26.6 at the 16-pixel em (one pixel).
  static constexpr FT_Pos kHaloReach = 64;

  explicit GGlyphPath(SimpleHashTable::Key key) : Entry(key) {}
  ~GGlyphPath() override;
  GGlyphPath(const GGlyphPath&) = delete;
  GGlyphPath& operator=(const GGlyphPath&) = delete;

  // The advance at `size` pixels in 1/256 pixel: (linear advance x size) >> 12.
  int32_t advance(int32_t size) const;

  // The outline emboldened by two pixels at the em and centred on the
  // glyph, so it reaches one em pixel beyond it on every side; made on first
  // use, null when it cannot be allocated.
  const FT_Outline* bold_outline();

  FT_Outline outline = {};  // arrays owned (GlyphOutline.h); empty when they could not be allocated
  FT_Pos bearing_y = 0;     // 26.6
  FT_Pos bearing_x = 0;
  FT_Pos width = 0;
  FT_Fixed linear_advance = 0;  // 16.16 pixels at the 16-pixel em

 private:
  FT_Outline m_bold = {};
  bool m_has_bold = false;
};

}  // namespace zcore
