/*
 * Turns a run of Arabic text into glyph indices: the project's joining analysis picks each
 * letter's form and HarfBuzz substitutes the glyphs. shape_arabic keeps one shaper in the shared
 * TextState, made from the first font that create accepts, and passes its runs to it. shape writes
 * the letter forms into out, converts them to HarfBuzz feature ranges over clusters, and
 * overwrites the forms with glyphs only once shaping has succeeded. The shaper reuses one buffer,
 * so two calls on it must not overlap.
 */
#include "render/text/ArabicShaper.h"

#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <new>

#include "render/text/ArabicJoining.h"
#include "render/text/TextState.h"

namespace zcore {
namespace {

constexpr hb_tag_t kArabScript = HB_TAG('a', 'r', 'a', 'b');

// The order follows ArabicShaper::Feature, since bit f of m_features stands for tag f. The first
// four also pair with kFeatureForms, so medi stands before init in both tables.
constexpr hb_tag_t kFeatureTags[ArabicShaper::kFeatureCount] = {
    HB_TAG('i', 's', 'o', 'l'), HB_TAG('f', 'i', 'n', 'a'), HB_TAG('m', 'e', 'd', 'i'), HB_TAG('i', 'n', 'i', 't'),
    HB_TAG('r', 'l', 'i', 'g'), HB_TAG('c', 'a', 'l', 't'), HB_TAG('l', 'i', 'g', 'a')};

// The letter form that enables each form feature.
constexpr uint32_t kFeatureForms[4] = {kFormIsolated, kFormFinal, kFormMedial, kFormInitial};

// Features HarfBuzz would apply by default besides ours: substitutions and
// every positioning feature (glyph positions are not used).
constexpr hb_tag_t kSwitchedOff[] = {
    HB_TAG('c', 'c', 'm', 'p'), HB_TAG('l', 'o', 'c', 'l'), HB_TAG('r', 'c', 'l', 't'), HB_TAG('c', 'l', 'i', 'g'),
    HB_TAG('m', 's', 'e', 't'), HB_TAG('s', 't', 'c', 'h'), HB_TAG('f', 'i', 'n', '2'), HB_TAG('f', 'i', 'n', '3'),
    HB_TAG('m', 'e', 'd', '2'), HB_TAG('r', 't', 'l', 'm'), HB_TAG('r', 't', 'l', 'a'), HB_TAG('r', 'v', 'r', 'n'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('m', 'a', 'r', 'k'), HB_TAG('m', 'k', 'm', 'k'), HB_TAG('c', 'u', 'r', 's'),
    HB_TAG('d', 'i', 's', 't'), HB_TAG('a', 'b', 'v', 'm'), HB_TAG('b', 'l', 'w', 'm')};

constexpr uint32_t kSwitchedOffCount = sizeof(kSwitchedOff) / sizeof(kSwitchedOff[0]);

// Each form feature: one range clearing it on every cluster (HarfBuzz's own
// joining analysis sets it too) and at most one range per cluster.
constexpr uint32_t kMaxFeatures = kSwitchedOffCount + 4 * 1 + kMaxShapedLength;

}  // namespace

ArabicShaper* ArabicShaper::create(FT_Face face) {
  if (!face || FT_Get_Char_Index(face, 0x0634) == 0) return nullptr;
  auto* shaper = new (std::nothrow) ArabicShaper();
  if (!shaper) return nullptr;
  shaper->m_face = hb_ft_face_create(face, nullptr);
  unsigned int script = 0;
  hb_tag_t chosen = 0;
  // HarfBuzz reports failure with its shared empty face instead of null. When the script is
  // absent, the select call may settle on a fallback such as DFLT, so the chosen tag is compared
  // as well.
  if (shaper->m_face == hb_face_get_empty() || !hb_ot_layout_has_substitution(shaper->m_face) ||
      !hb_ot_layout_table_select_script(shaper->m_face, HB_OT_TAG_GSUB, 1, &kArabScript, &script, &chosen) ||
      chosen != kArabScript) {
    delete shaper;
    return nullptr;
  }
  for (uint32_t f = 0; f < kFeatureCount; ++f) {
    unsigned int index = 0;
    if (hb_ot_layout_language_find_feature(shaper->m_face, HB_OT_TAG_GSUB, script,
                                           HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, kFeatureTags[f], &index))
      shaper->m_features |= 1u << f;
  }
  shaper->m_font = hb_font_create(shaper->m_face);
  shaper->m_buffer = hb_buffer_create();
  if (shaper->m_font == hb_font_get_empty() || !hb_buffer_allocation_successful(shaper->m_buffer)) {
    delete shaper;
    return nullptr;
  }
  return shaper;
}

// Also runs on a half-built shaper from create: HarfBuzz's destroy calls ignore null pointers and
// the shared empty objects.
ArabicShaper::~ArabicShaper() {
  hb_buffer_destroy(m_buffer);
  hb_font_destroy(m_font);
  hb_face_destroy(m_face);
}

uint32_t ArabicShaper::shape(const char16_t* text, uint32_t length, uint32_t* out, uint32_t capacity) {
  if (!text || length == 0 || capacity < length) return 0;
  const uint32_t n = length < kMaxShapedLength ? length : kMaxShapedLength;
  joining_forms(text, n, out);
  for (uint32_t i = n; i < length; ++i) out[i] = kFormIsolated;
  uint32_t clusters[kMaxShapedLength];
  shaping_clusters(text, n, clusters);

  hb_buffer_t* b = m_buffer;
  hb_buffer_clear_contents(b);
  hb_buffer_set_content_type(b, HB_BUFFER_CONTENT_TYPE_UNICODE);
  hb_buffer_set_direction(b, HB_DIRECTION_RTL);
  hb_buffer_set_script(b, HB_SCRIPT_ARABIC);
  // Keeps HarfBuzz from merging marks into clusters of its own before shaping, so the feature
  // ranges below match the cluster numbers given here.
  hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_set_flags(b, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT |
                                                        HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE));
  for (uint32_t i = 0; i < n; ++i) hb_buffer_add(b, text[i], clusters[i]);

  hb_feature_t features[kMaxFeatures];
  uint32_t count = 0;
  for (hb_tag_t tag : kSwitchedOff) features[count++] = {tag, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
  for (uint32_t f = 0; f < 4; ++f) {
    if (!has_feature(static_cast<Feature>(f))) continue;
    const hb_tag_t tag = kFeatureTags[f];
    // Among overlapping ranges of one tag the later entry wins, so this clearing range must come
    // before the ranges that set the feature.
    features[count++] = {tag, 0, 0, n};
    // A cluster takes the form of its first character (its base letter);
    // neighbouring clusters of the same form share one range.
    for (uint32_t start = 0; start < n;) {
      // A cluster number is the index of its first character. With clusters 0, 0, 2 (letter, mark,
      // letter) and the forms initial and final on the letters, init gets the range 0 to 2 and
      // fina 2 to 3, ends excluded.
      uint32_t end = start + 1;
      while (end < n && clusters[end] == start) ++end;
      if (out[start] != kFeatureForms[f]) {
        start = end;
        continue;
      }
      while (end < n && out[end] == kFeatureForms[f]) {
        const uint32_t base = end;
        for (++end; end < n && clusters[end] == base;) ++end;
      }
      if (count < kMaxFeatures) features[count++] = {tag, 1, start, end};
      start = end;
    }
  }

  hb_shape(m_font, b, features, count);
  if (!hb_buffer_allocation_successful(b)) return 0;
  unsigned int shaped = 0;
  const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(b, &shaped);
  // HarfBuzz gives right-to-left text in visual order: back to logical.
  const uint32_t written = shaped < capacity ? shaped : capacity;
  // The first logical glyph is the last in the buffer: with 5 shaped and room for 3, entries 4, 3
  // and 2 are copied.
  for (uint32_t k = 0; k < written; ++k) out[k] = glyphs[shaped - 1 - k].codepoint;
  return written;
}

uint32_t shape_arabic(uint32_t* font_index, const char16_t* text, uint32_t length, uint32_t* out,
                      uint32_t capacity) {
  TextState& s = text_state();
  // When no font qualifies, nothing is stored and the next call searches the list again, so a font
  // added later can still supply the shaper.
  if (!s.shaper) {
    for (uint32_t f = 0; f < s.fonts.size() && !s.shaper; ++f) {
      s.shaper = ArabicShaper::create(s.fonts[f].face);
      if (s.shaper) s.shaper_font = f;
    }
    if (!s.shaper) return 0;
  }
  *font_index = s.shaper_font;
  return s.shaper->shape(text, length, out, capacity);
}

}  // namespace zcore
