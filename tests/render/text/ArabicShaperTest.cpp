// Arabic shaping: which faces can shape, the letter forms and ligatures
// of shaped words by glyph in logical order, where HarfBuzz's own joining
// differs from ours, faces without GDEF, and output limits.
#include <gtest/gtest.h>

#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "render/FontTestSupport.h"
#include "fixtures/SfntTables.h"
#include "render/text/ArabicGlyphClasses.h"
#include "render/text/ArabicJoining.h"
#include "render/text/ArabicShaper.h"
#include "render/text/TextState.h"

using namespace zcore;
using zgeo_fixtures::Bytes;

namespace {

class ArabicShaperTest : public zgeo_test::FontTest {
 protected:
  // Shapes with the process-wide shaper; glyph names in logical order.
  std::vector<std::string> shaped_names(const std::u16string& word) {
    std::vector<uint32_t> out(2 * word.size() + 2, 0xDEAD);
    uint32_t font = 0;
    const uint32_t n = shape_arabic(&font, word.data(), static_cast<uint32_t>(word.size()), out.data(),
                                    static_cast<uint32_t>(out.size()));
    return names(font_face(font), out.data(), n);
  }

  static std::vector<std::string> names(FT_Face face, const uint32_t* glyphs, uint32_t n) {
    std::vector<std::string> result;
    for (uint32_t i = 0; i < n; ++i) {
      char name[64] = "";
      FT_Get_Glyph_Name(face, glyphs[i], name, sizeof name);
      result.push_back(name);
    }
    return result;
  }

  std::vector<uint32_t> ids(const std::vector<std::string>& glyph_names) {
    std::vector<uint32_t> result;
    for (const std::string& name : glyph_names) {
      const FT_UInt id = FT_Get_Name_Index(font_face(0), name.c_str());
      EXPECT_NE(id, 0u) << "the font has no glyph " << name;
      result.push_back(id);
    }
    return result;
  }

  void expect_words(const std::vector<std::pair<std::u16string, std::vector<std::string>>>& words) {
    for (const auto& [word, expected] : words) {
      std::vector<uint32_t> out(2 * word.size() + 2, 0xDEAD);
      uint32_t font = 0;
      const uint32_t n = shape_arabic(&font, word.data(), static_cast<uint32_t>(word.size()), out.data(),
                                      static_cast<uint32_t>(out.size()));
      EXPECT_EQ(std::vector<uint32_t>(out.begin(), out.begin() + n), ids(expected)) << testing::PrintToString(expected);
    }
  }
};

const std::u16string kBeh = u"\u0628", kAlef = u"\u0627", kLam = u"\u0644", kFatha = u"\u064E";

TEST_F(ArabicShaperTest, AFaceShapesWhenItHasSheenAGsubTableAndTheArabScript) {
  load_fonts(zgeo_fixtures::dejavu_sans_path(),
             {zgeo_fixtures::amiri_path(), zgeo_test::dejavu("DejaVuSerif.ttf")});
  const Bytes no_gsub = zgeo_fixtures::drop_sfnt_table(zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path()), "GSUB");
  ASSERT_EQ(load_font_memory(no_gsub.data(), static_cast<uint32_t>(no_gsub.size()), -1), kOk);

  ArabicShaper* dejavu = ArabicShaper::create(font_face(0));
  ASSERT_NE(dejavu, nullptr);
  for (auto f : {ArabicShaper::kFina, ArabicShaper::kMedi, ArabicShaper::kInit, ArabicShaper::kRlig, ArabicShaper::kLiga})
    EXPECT_TRUE(dejavu->has_feature(f)) << f;
  EXPECT_FALSE(dejavu->has_feature(ArabicShaper::kIsol));
  EXPECT_FALSE(dejavu->has_feature(ArabicShaper::kCalt));
  delete dejavu;

  ArabicShaper* amiri = ArabicShaper::create(font_face(1));
  ASSERT_NE(amiri, nullptr);
  EXPECT_TRUE(amiri->has_feature(ArabicShaper::kCalt));  // contextual alternates
  delete amiri;

  ASSERT_EQ(FT_Get_Char_Index(font_face(2), 0x0634), 0u);
  EXPECT_EQ(ArabicShaper::create(font_face(2)), nullptr);  // no sheen
  ASSERT_NE(FT_Get_Char_Index(font_face(3), 0x0634), 0u);
  EXPECT_EQ(ArabicShaper::create(font_face(3)), nullptr);  // no GSUB table
  EXPECT_EQ(ArabicShaper::create(nullptr), nullptr);
}

TEST_F(ArabicShaperTest, WordsTakeTheFontsLetterFormsAndLigatures) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  expect_words({
      {kBeh, {"uni0628"}},                                    // isolated: DejaVu's nominal glyph
      {kBeh + kBeh, {"uniFE91", "uniFE90"}},                  // initial, final
      {kBeh + kBeh + kBeh, {"uniFE91", "uniFE92", "uniFE90"}},  // initial, medial, final
      {kBeh + kFatha + kBeh, {"uniFE91", "uni064E", "uniFE90"}},
      {kLam + kAlef, {"uniFEFB"}},                            // the lam-alef ligature
      {kAlef + kLam + kAlef, {"uni0627", "uniFEFB"}},
      {kLam + kFatha + kAlef, {"uniFEFB", "uni064E"}},        // ligated over the mark
      {u"\u0633\u0644\u0627\u0645", {"uniFEB3", "uniFEFC", "uni0645"}},                 // salam: final lam-alef
      {u"\u0645\u062F\u064A\u0646\u0629", {"uniFEE3", "uniFEAA", "uniFEF3", "uniFEE8", "uniFE94"}},  // madina
  });
}

TEST_F(ArabicShaperTest, ContextualAlternatesOfASecondFace) {
  load_fonts(zgeo_fixtures::amiri_path());
  expect_words({
      {kBeh, {"uni0628"}},
      {kBeh + kBeh, {"uni0628.init_BaaBaaIsol", "uni0628.fina_BaaBaaIsol"}},
      {kBeh + kBeh + kBeh, {"uni0628.init_High", "uni0628.medi_High", "uni0628.fina"}},
      {kLam + kAlef, {"uni0644.init_LamAlfIsol", "uni0627.fina_LamAlfIsol"}},
      {u"\u0633\u0644\u0627\u0645", {"uni0633.init", "uni0644.medi_LamAlfFina", "uni0627.fina_LamAlfFina", "uni0645"}},
  });
}

// HarfBuzz shaping with its own joining analysis, for comparison.
std::vector<uint32_t> harfbuzz_joining(FT_Face face, const std::u16string& text) {
  hb_face_t* hb_face = hb_ft_face_create(face, nullptr);
  hb_font_t* font = hb_font_create(hb_face);
  hb_buffer_t* b = hb_buffer_create();
  hb_buffer_set_cluster_level(b, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
  hb_buffer_set_flags(b, static_cast<hb_buffer_flags_t>(HB_BUFFER_FLAG_BOT | HB_BUFFER_FLAG_EOT |
                                                        HB_BUFFER_FLAG_DO_NOT_INSERT_DOTTED_CIRCLE));
  hb_buffer_add_utf16(b, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0, -1);
  hb_buffer_set_direction(b, HB_DIRECTION_RTL);
  hb_buffer_set_script(b, HB_SCRIPT_ARABIC);
  hb_shape(font, b, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* g = hb_buffer_get_glyph_infos(b, &n);
  std::vector<uint32_t> logical;
  for (unsigned i = 0; i < n; ++i) logical.push_back(g[n - 1 - i].codepoint);
  hb_buffer_destroy(b);
  hb_font_destroy(font);
  hb_face_destroy(hb_face);
  return logical;
}

TEST_F(ArabicShaperTest, OurJoiningDecidesTheFormsWhereHarfBuzzWouldJoinOtherwise) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  std::set<char16_t> differ;
  for (const auto& [first, last] : {std::pair<char16_t, char16_t>{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x200C, 0x200D}}) {
    for (char16_t c = first; c <= last; ++c) {
      const std::u16string word = kBeh + c + kBeh;
      std::vector<uint32_t> out(8);
      uint32_t font = 0;
      const uint32_t n = shape_arabic(&font, word.data(), 3, out.data(), 8);
      out.resize(n);
      if (out != harfbuzz_joining(font_face(0), word)) differ.insert(c);
    }
  }
  // Characters that HarfBuzz's Unicode joining types treat otherwise: marks
  // and the letter mark that it skips while our tables do not join over
  // them (U+0610-U+061A, U+061C, U+065F, U+06D6), letters it joins and our
  // tables leave non-joining (U+0620, U+063B-U+063F, U+076E-U+077F) or
  // right-joining (U+06C2, dual-joining there), and the end-of-ayah and
  // rub-el-hizb signs that it does not join over and our tables do (U+06DD,
  // U+06DE).
  std::set<char16_t> expected;
  auto add = [&expected](char16_t a, char16_t b) {
    for (char16_t c = a; c <= b; ++c) expected.insert(c);
  };
  add(0x0610, 0x061A), add(0x061C, 0x061C), add(0x0620, 0x0620), add(0x063B, 0x063F), add(0x065F, 0x065F);
  add(0x06C2, 0x06C2), add(0x06D6, 0x06D6), add(0x06DD, 0x06DE), add(0x076E, 0x077F);
  EXPECT_EQ(differ, expected);
  // Where the tables differ, ours hold: the mark U+0615 keeps both behs
  // isolated, U+06DD lets them join over it.
  EXPECT_EQ(shaped_names(kBeh + u"\u0615" + kBeh), (std::vector<std::string>{"uni0628", "uni0615", "uni0628"}));
  EXPECT_EQ(shaped_names(kBeh + u"\u06DD" + kBeh), (std::vector<std::string>{"uniFE91", ".notdef", "uniFE90"}));
}

TEST_F(ArabicShaperTest, AFaceWithoutGdefShapesAsTheFaceWithIt) {
  const Bytes dejavu = zgeo_test::font_bytes(zgeo_fixtures::dejavu_sans_path());
  const Bytes no_gdef = zgeo_fixtures::drop_sfnt_table(dejavu, "GDEF");
  ASSERT_EQ(zgeo_fixtures::sfnt_tags(no_gdef).size() + 1, zgeo_fixtures::sfnt_tags(dejavu).size());
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  ASSERT_EQ(load_font_memory(no_gdef.data(), static_cast<uint32_t>(no_gdef.size()), -1), kOk);

  ArabicShaper* with = ArabicShaper::create(font_face(0));
  ArabicShaper* without = ArabicShaper::create(font_face(1));
  ASSERT_NE(with, nullptr);
  ASSERT_NE(without, nullptr);
  // Lookups that skip marks need the marks' classes, which HarfBuzz makes up.
  for (const std::u16string& word : std::vector<std::u16string>{kLam + kFatha + kAlef, kBeh + kFatha + kBeh, kLam + u"\u0651\u064E" + kAlef,
                                     u"\u0633\u064E\u0644\u064E\u0627\u0645", kBeh + kBeh + kBeh}) {
    uint32_t a[16], b[16];
    const uint32_t n = with->shape(word.data(), static_cast<uint32_t>(word.size()), a, 16);
    const uint32_t m = without->shape(word.data(), static_cast<uint32_t>(word.size()), b, 16);
    EXPECT_EQ(std::vector<uint32_t>(a, a + n), std::vector<uint32_t>(b, b + m));
  }
  delete with;
  delete without;
}

TEST_F(ArabicShaperTest, SynthesisedClassesAgreeWithTheFontsGdefOnEveryArabicMark) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  FT_Face face = font_face(0);
  GVector<GlyphClassRecord> records;
  ASSERT_EQ(synthesise_glyph_classes(face, records), kOk);
  ASSERT_GT(records.size(), 1000u);
  for (uint32_t i = 1; i < records.size(); ++i) ASSERT_LT(records[i - 1].glyph, records[i].glyph);
  auto ours = [&records](uint32_t glyph) -> int {
    for (const GlyphClassRecord& r : records)
      if (r.glyph == glyph) return r.glyph_class;
    return 0;
  };
  EXPECT_EQ(ours(FT_Get_Char_Index(face, 'K')), kGlyphBase);  // the Arabic table is not applied to Latin
  EXPECT_EQ(ours(FT_Get_Char_Index(face, 0xFE91)), 0);        // presentation forms are left out

  hb_face_t* hb_face = hb_ft_face_create(face, nullptr);
  std::vector<std::pair<char16_t, int>> differ;
  for (char16_t c = 0x0600; c <= 0x06FF; ++c) {
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (glyph == 0) continue;
    const int gdef = hb_ot_layout_get_glyph_class(hb_face, glyph);
    if (ours(glyph) != gdef) differ.emplace_back(c, ours(glyph));
  }
  hb_face_destroy(hb_face);
  // The font calls the alefs and waw with hamza or madda ligatures (class 2);
  // our table holds U+0606-U+060A as unassigned.
  const std::vector<std::pair<char16_t, int>> expected = {
      {0x0606, 0}, {0x0607, 0}, {0x0609, 0}, {0x060A, 0}, {0x0622, 1}, {0x0623, 1}, {0x0624, 1}, {0x0625, 1}, {0x0626, 1}};
  EXPECT_EQ(differ, expected);
}

TEST_F(ArabicShaperTest, TheShaperBelongsToTheFirstFaceThatCanShape) {
  load_fonts(zgeo_test::dejavu("DejaVuSerif.ttf"));
  uint32_t out[4];
  uint32_t font = 0;
  EXPECT_EQ(shape_arabic(&font, kBeh.data(), 1, out, 4), 0u);  // no face can shape yet
  EXPECT_EQ(text_state().shaper, nullptr);
  ASSERT_EQ(load_font_file(zgeo_fixtures::dejavu_sans_path().c_str(), -1), kOk);
  EXPECT_EQ(shape_arabic(&font, kBeh.data(), 1, out, 4), 1u);
  EXPECT_EQ(font, 1u);
  ASSERT_EQ(load_font_file(zgeo_fixtures::amiri_path().c_str(), -1), kOk);
  font = 2;
  EXPECT_EQ(shape_arabic(&font, kBeh.data(), 1, out, 4), 1u);
  EXPECT_EQ(font, 1u);  // still the first face that could
  // Replacing the shaper's face makes a new shaper for the new face.
  ASSERT_EQ(load_font_file(zgeo_fixtures::amiri_path().c_str(), 1), kOk);
  const std::u16string word = kBeh + kBeh + kBeh;
  EXPECT_EQ(shaped_names(word), (std::vector<std::string>{"uni0628.init_High", "uni0628.medi_High", "uni0628.fina"}));
}

TEST_F(ArabicShaperTest, OutputNeverPassesItsCapacity) {
  load_fonts(zgeo_fixtures::dejavu_sans_path());
  // HarfBuzz decomposes U+06C0 (heh with yeh above) for DejaVu Sans: four
  // glyphs from three characters.
  const std::u16string word = kBeh + u"\u06C0" + kBeh;
  uint32_t out[6] = {0, 0, 0, 0xDEAD, 0xDEAD, 0xDEAD};
  uint32_t font = 0;
  EXPECT_EQ(shape_arabic(&font, word.data(), 3, out, 6), 4u);
  EXPECT_EQ(shape_arabic(&font, word.data(), 3, out, 3), 3u);
  out[3] = 0xDEAD;
  EXPECT_EQ(shape_arabic(&font, word.data(), 3, out, 3), 3u);
  EXPECT_EQ(out[3], 0xDEADu);
  EXPECT_EQ(shape_arabic(&font, word.data(), 3, out, 2), 0u);  // less room than characters

  // Text longer than the shaper takes is shaped up to its limit; the rest
  // of out keeps the letter forms.
  const std::u16string long_word(kMaxShapedLength + 40, u'\u0628');
  std::vector<uint32_t> glyphs(long_word.size(), 0);
  EXPECT_EQ(shape_arabic(&font, long_word.data(), static_cast<uint32_t>(long_word.size()), glyphs.data(),
                         static_cast<uint32_t>(glyphs.size())),
            kMaxShapedLength);
  EXPECT_EQ(glyphs.back(), kFormIsolated);
}

}  // namespace
