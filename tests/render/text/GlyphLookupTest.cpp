// The glyph cache: loading once, keys, metrics, fallback between faces,
// refused glyphs, allocation failures and the halo outline.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "render/FontTestSupport.h"
#include "common/memory/Mem.h"
#include "render/text/GGlyphPath.h"
#include "render/text/GlyphLookup.h"
#include "render/text/TextState.h"
#include "support/AssertionCapture.h"

using namespace zcore;

namespace {

class GlyphLookupTest : public zgeo_test::FontTest {};

FT_BBox box(const FT_Outline& outline) {
  FT_BBox b;
  FT_Outline_Get_CBox(const_cast<FT_Outline*>(&outline), &b);
  return b;
}

TEST_F(GlyphLookupTest, AGlyphIsLoadedOnceWithItsMetrics) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  uint32_t font = 0;
  GGlyphPath* a = lookup_glyph(&font, 0, 'A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->key(), (SimpleHashTable::Key{0, 'A'}));
  EXPECT_EQ(lookup_glyph(&font, 0, 'A'), a);
  EXPECT_EQ(text_state().glyphs.size(), 1u);

  // The metrics are FreeType's, unhinted, at the 16-pixel em.
  FT_Face face = font_face(0);
  const FT_UInt index = FT_Get_Char_Index(face, 'A');
  ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING), 0);
  EXPECT_EQ(a->linear_advance, face->glyph->linearHoriAdvance);
  EXPECT_EQ(a->bearing_x, face->glyph->metrics.horiBearingX);
  EXPECT_EQ(a->bearing_y, face->glyph->metrics.horiBearingY);
  EXPECT_EQ(a->width, face->glyph->metrics.width);
  ASSERT_EQ(a->outline.n_points, face->glyph->outline.n_points);
  EXPECT_EQ(a->outline.points[3].x, face->glyph->outline.points[3].x);
  EXPECT_EQ(a->advance(16), static_cast<int32_t>((int64_t{a->linear_advance} * 16) >> 12));
  EXPECT_EQ(a->advance(32), 2 * a->advance(16));

  // The same glyph by index is a second entry, keyed by its index.
  GGlyphPath* by_index = lookup_glyph(&font, index, 0);
  ASSERT_NE(by_index, nullptr);
  EXPECT_NE(by_index, a);
  EXPECT_EQ(by_index->key(), (SimpleHashTable::Key{index << 8, 0}));
  EXPECT_EQ(by_index->linear_advance, a->linear_advance);
}

TEST_F(GlyphLookupTest, AMissingCharacterIsTakenFromTheNextFaceThatHasIt) {
  // Amiri and DejaVu Sans Mono lack U+01C4 (DZ with caron); DejaVu Sans has it.
  load_fonts(zgeo_fixtures::amiri_path(), {zgeo_test::dejavu("DejaVuSansMono.ttf"), zgeo_fixtures::dejavu_sans_path()});
  for (uint32_t f = 0; f < 2; ++f) ASSERT_EQ(FT_Get_Char_Index(font_face(f), 0x01C4), 0u);
  uint32_t font = 0;
  GGlyphPath* dz = lookup_glyph(&font, 0, 0x01C4);
  ASSERT_NE(dz, nullptr);
  EXPECT_EQ(font, 2u);
  EXPECT_EQ(dz->key(), (SimpleHashTable::Key{2, 0x01C4}));
  // The face stays current: later text comes from it while it has the glyphs.
  GGlyphPath* a = lookup_glyph(&font, 0, 'a');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->key(), (SimpleHashTable::Key{2, 'a'}));
  // From another face, the cached fallback glyph is found again without a second load.
  font = 0;
  EXPECT_EQ(lookup_glyph(&font, 0, 0x01C4), dz);
  EXPECT_EQ(font, 2u);
  EXPECT_EQ(text_state().glyphs.size(), 2u);
}

TEST_F(GlyphLookupTest, NothingIsCachedForAGlyphThatCannotBeHad) {
  load_fonts(zgeo_fixtures::dejavu_sans_path(), {zgeo_fixtures::amiri_path()});
  uint32_t font = 0;
  const uint32_t glyph_count = static_cast<uint32_t>(font_face(0)->num_glyphs);
  struct Case {
    const char* name;
    uint32_t font, glyph, character;
  };
  const Case cases[] = {
      {"a character no face has", 0, 0, 0x0378},
      {"the character 0", 0, 0, 0},
      {"a glyph index past the face's glyphs", 0, glyph_count, 0},
      {"a font index past the list", 9, 5, 0},
  };
  for (const Case& c : cases) {
    font = c.font;
    EXPECT_EQ(lookup_glyph(&font, c.glyph, c.character), nullptr) << c.name;
    EXPECT_EQ(font, c.font) << c.name;
  }
  EXPECT_EQ(text_state().glyphs.size(), 0u);
  // A font index past the list still finds characters in the faces there are.
  font = 9;
  ASSERT_NE(lookup_glyph(&font, 0, 'q'), nullptr);
  EXPECT_EQ(font, 0u);
}

TEST_F(GlyphLookupTest, WithoutMemoryForTheOutlineTheGlyphStaysEmptyButAdvances) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  uint32_t font = 0;
  GGlyphPath* w = nullptr;
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0);
    w = lookup_glyph(&font, 0, 'W');
  }
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->outline.n_points, 0);
  EXPECT_EQ(w->outline.points, nullptr);
  EXPECT_GT(w->linear_advance, 0);
  EXPECT_EQ(lookup_glyph(&font, 0, 'W'), w);
}

TEST_F(GlyphLookupTest, TheHaloOutlineReachesOneEmPixelBeyondTheGlyphOnEverySide) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  uint32_t font = 0;
  // Round and straight glyphs grow by exactly the reach; sharp corners
  // (the arms of x and v) are mitred further out, equally on both sides.
  for (char16_t c : {u'O', u'H', u'l', u'x', u'v'}) {
    GGlyphPath* g = lookup_glyph(&font, 0, c);
    ASSERT_NE(g, nullptr);
    const FT_Outline* bold = g->bold_outline();
    ASSERT_NE(bold, nullptr);
    EXPECT_EQ(g->bold_outline(), bold) << "made once";
    const FT_BBox plain = box(g->outline), halo = box(*bold);
    const FT_Pos left = plain.xMin - halo.xMin, right = halo.xMax - plain.xMax;
    const FT_Pos below = plain.yMin - halo.yMin, above = halo.yMax - plain.yMax;
    EXPECT_NEAR(left, right, 2) << char(c);
    EXPECT_NEAR(below, above, 2) << char(c);
    if (c == u'x' || c == u'v') {
      EXPECT_GE(left, GGlyphPath::kHaloReach) << char(c);
    } else {
      EXPECT_NEAR(left, GGlyphPath::kHaloReach, 1) << char(c);
      EXPECT_NEAR(above, GGlyphPath::kHaloReach, 1) << char(c);
    }
  }
  GGlyphPath* o = lookup_glyph(&font, 0, 'o');
  {
    zgeo_test::AssertionCapture capture;
    ScopedAllocFailure fail(0);
    EXPECT_EQ(o->bold_outline(), nullptr);
  }
  EXPECT_NE(o->bold_outline(), nullptr);  // made once memory is there
}

}  // namespace
