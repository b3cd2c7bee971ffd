#pragma once
// Arabic shaping: our joining analysis (ArabicJoining.h) decides each
// character's letter form; HarfBuzz applies the font's GSUB lookups of the
// script "arab" for the features isol, fina, medi, init (each enabled only on
// the clusters whose base took that form), rlig, calt and liga, with every
// other substitution and all positioning features switched off. For a face
// without GDEF glyph classes HarfBuzz synthesises them itself.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace zcore {

// Longest text shaped at once; longer text is shaped up to this length.
inline constexpr uint32_t kMaxShapedLength = 256;

class ArabicShaper {
 public:
  // The features in registration order.
  enum Feature : uint32_t { kIsol, kFina, kMedi, kInit, kRlig, kCalt, kLiga, kFeatureCount };

  // A shaper for the face, or null when the face maps no glyph to U+0634
  // (ARABIC LETTER SHEEN), has no GSUB table or no script "arab" in it, or
  // memory runs out. The face must outlive the shaper.
  static ArabicShaper* create(FT_Face face);
  ~ArabicShaper();
  ArabicShaper(const ArabicShaper&) = delete;
  ArabicShaper& operator=(const ArabicShaper&) = delete;

  // Shapes text[0 .. length-1] (at most kMaxShapedLength units of it) into
  // glyph indices of the face in logical order. out holds `capacity`
  // entries (at least length) and never more are written: glyphs beyond it
  // are cut. out first receives the letter forms of the joining analysis;
  // on failure the result is 0 and out keeps them.
  uint32_t shape(const char16_t* text, uint32_t length, uint32_t* out, uint32_t capacity);

  // Whether the font has the feature for the script's default language.
  bool has_feature(Feature f) const { return (m_features >> f & 1) != 0; }

 private:
  ArabicShaper() = default;

  hb_face_t* m_face = nullptr;
  hb_font_t* m_font = nullptr;
  hb_buffer_t* m_buffer = nullptr;
  uint32_t m_features = 0;  // bit per Feature
};

// The entry the text layout calls: makes the process-wide shaper on first
// use (for the first face of the font list that can shape Arabic; nothing is
// kept when none can), sets *font_index to the shaper's face and shapes.
// 0 without a shaper. out holds capacity (at least length) entries.
uint32_t shape_arabic(uint32_t* font_index, const char16_t* text, uint32_t length, uint32_t* out,
                      uint32_t capacity);

}  // namespace zcore
