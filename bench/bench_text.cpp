// TrueType text: glyphs per second drawn from the glyph cache at sizes 10
// to 16, upright and rotated, beside FreeType's own FT_Load_Glyph +
// FT_Render_Glyph of the same glyphs at the same pixel size (unhinted) in
// the same run; a frame's worth of 500 labels (plain, halo, rotated and
// Arabic); Arabic shaping per word beside a plain hb_shape of the word.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fixtures/TestFonts.h"
#include "render/text/ArabicShaper.h"
#include "render/text/FontList.h"
#include "render/gfx/GGfx.h"
#include "render/text/GGlyphPath.h"

using namespace zcore;

namespace {

constexpr int32_t kW = 1024, kH = 768;
const std::u16string kSample = u"Brandenburger Tor Unter den Linden 10117";

struct Setup {
  Setup() : pixels(static_cast<size_t>(kW) * kH, 0xFFF0F0F0) {
    if (init_fonts(-1, -1, 0, zgeo_fixtures::dejavu_sans_path().c_str()) != kOk) std::abort();
    gfx.set_target(pixels.data(), kW, kW * 4, kH, kTargetDirect);
    for (char16_t c : kSample)
      if (GGlyphPath* g = gfx.lookup_glyph(0, c)) glyphs.push_back(g);
  }
  std::vector<uint32_t> pixels;
  GGfx gfx;
  std::vector<GGlyphPath*> glyphs;  // the sample's glyphs, cached
};

Setup& setup() {
  static Setup s;
  s.gfx.set_target(s.pixels.data(), kW, kW * 4, kH, kTargetDirect);
  return s;
}

void glyph_rate(benchmark::State& state, size_t per_iteration) {
  state.counters["glyphs/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * per_iteration), benchmark::Counter::kIsRate);
}

// Cached outlines scaled, placed and rendered straight into the buffer.
void BM_DrawGlyph(benchmark::State& state) {
  Setup& s = setup();
  const int32_t size = static_cast<int32_t>(state.range(0));
  s.gfx.set_text_matrix(nullptr);
  for (auto _ : state) {
    int32_t x = 10, y = 20;
    for (GGlyphPath* g : s.glyphs) {
      s.gfx.draw_glyph(&g->outline, x, y, size, 0xFF202020);
      x += size;
      if (x > kW - 40) x = 10, y += 2 * size;
    }
    benchmark::DoNotOptimize(s.pixels.data());
  }
  glyph_rate(state, s.glyphs.size());
}
BENCHMARK(BM_DrawGlyph)->DenseRange(10, 16, 2)->Arg(13);

// The same through the rotation matrix (30 degrees).
void BM_DrawGlyphRotated(benchmark::State& state) {
  Setup& s = setup();
  const int32_t size = static_cast<int32_t>(state.range(0));
  const int32_t c = static_cast<int32_t>(std::lround(std::cos(M_PI / 6) * 65536));
  const int32_t sn = static_cast<int32_t>(std::lround(std::sin(M_PI / 6) * 65536));
  for (auto _ : state) {
    int32_t x = 10, y = 40;
    for (GGlyphPath* g : s.glyphs) {
      s.gfx.draw_glyph_transformed(x, y, g, size, 0xFF202020, c, sn);
      x += size;
      if (x > kW - 40) x = 10, y += 2 * size;
    }
    benchmark::DoNotOptimize(s.pixels.data());
  }
  s.gfx.set_text_matrix(nullptr);
  glyph_rate(state, s.glyphs.size());
}
BENCHMARK(BM_DrawGlyphRotated)->DenseRange(10, 16, 2)->Arg(13);

// Reference: FreeType loads and renders each glyph into its own bitmap at
// the pixel size (no blending into a buffer).
void BM_FreeTypeLoadAndRender(benchmark::State& state) {
  setup();
  FT_Face face = font_face(0);
  std::vector<FT_UInt> indices;
  for (char16_t c : kSample) indices.push_back(FT_Get_Char_Index(face, c));
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(state.range(0)));
  for (auto _ : state) {
    for (FT_UInt index : indices) {
      FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  FT_Set_Char_Size(face, 0, 1024, 0, 0);  // back to the list's 16-pixel em
  glyph_rate(state, indices.size());
}
BENCHMARK(BM_FreeTypeLoadAndRender)->DenseRange(10, 16, 2)->Arg(13);

// 500 labels of a frame: 300 plain, 100 with a halo, 60 rotated glyph by
// glyph, 40 Arabic (shaped every time, as drawing does).
void BM_Frame500Labels(benchmark::State& state) {
  Setup& s = setup();
  const std::u16string latin[] = {u"Unter den Linden", u"Alexanderplatz", u"Friedrichstra\u00DFe", u"Tiergarten",
                                  u"Karl-Marx-Allee", u"Potsdamer Platz"};
  const std::u16string arabic[] = {u"\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643",
                                   u"\u0645\u062F\u064A\u0646\u0629", u"\u0627\u0644\u0631\u064A\u0627\u0636"};
  const int32_t c = static_cast<int32_t>(std::lround(std::cos(0.4) * 65536));
  const int32_t sn = static_cast<int32_t>(std::lround(std::sin(0.4) * 65536));
  int64_t glyphs = 0;
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) {
      const int32_t x = (i * 97) % (kW - 160) + 20, y = (i * 61) % (kH - 40) + 20;
      const int32_t size = 10 + i % 7;
      if (i < 300) {
        const std::u16string& t = latin[i % 6];
        s.gfx.draw_text_ttf(t.data(), static_cast<int32_t>(t.size()), x, y, size, 0xFF202020);
        glyphs += static_cast<int64_t>(t.size());
      } else if (i < 400) {
        const std::u16string& t = latin[i % 6];
        s.gfx.draw_text_halo(t.data(), static_cast<int32_t>(t.size()), x, y, size, 0xFF202020, 0xFFFFFFFF);
        glyphs += 2 * static_cast<int64_t>(t.size());
      } else if (i < 460) {
        const std::u16string& t = latin[i % 6];
        int32_t pen = 0;
        for (char16_t ch : t) {
          GGlyphPath* g = s.gfx.lookup_glyph(0, ch);
          if (!g) continue;
          s.gfx.draw_glyph_transformed(x + (pen * c >> 16), y + (pen * sn >> 16), g, size, 0xFF202020, c, sn);
          pen += g->advance(size) >> 8;
          ++glyphs;
        }
        s.gfx.set_text_matrix(nullptr);
      } else {
        const std::u16string& t = arabic[i % 3];
        s.gfx.draw_text_ttf(t.data(), static_cast<int32_t>(t.size()), x + 120, y, size, 0xFF202020);
        glyphs += static_cast<int64_t>(t.size());
      }
    }
    benchmark::DoNotOptimize(s.pixels.data());
  }
  state.counters["labels/s"] = benchmark::Counter(static_cast<double>(state.iterations() * 500), benchmark::Counter::kIsRate);
  state.counters["glyphs/s"] = benchmark::Counter(static_cast<double>(glyphs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame500Labels)->Unit(benchmark::kMillisecond);

const std::u16string kWord = u"\u0627\u0644\u0645\u0633\u062A\u0634\u0641\u0649";  // al-mustashfa

// Our shaper: joining analysis plus HarfBuzz with per-cluster form features.
void BM_ShapeArabicWord(benchmark::State& state) {
  setup();
  ArabicShaper* shaper = ArabicShaper::create(font_face(0));
  uint32_t out[32];
  for (auto _ : state) benchmark::DoNotOptimize(shaper->shape(kWord.data(), static_cast<uint32_t>(kWord.size()), out, 32));
  delete shaper;
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShapeArabicWord);

// Reference: a plain hb_shape of the word with HarfBuzz's own analysis.
void BM_HarfBuzzShapeWord(benchmark::State& state) {
  setup();
  hb_face_t* face = hb_ft_face_create(font_face(0), nullptr);
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* b = hb_buffer_create();
  for (auto _ : state) {
    hb_buffer_clear_contents(b);
    hb_buffer_add_utf16(b, reinterpret_cast<const uint16_t*>(kWord.data()), static_cast<int>(kWord.size()), 0, -1);
    hb_buffer_set_direction(b, HB_DIRECTION_RTL);
    hb_buffer_set_script(b, HB_SCRIPT_ARABIC);
    hb_shape(font, b, nullptr, 0);
    benchmark::DoNotOptimize(hb_buffer_get_length(b));
  }
  hb_buffer_destroy(b);
  hb_font_destroy(font);
  hb_face_destroy(face);
  state.counters["words/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HarfBuzzShapeWord);

}  // namespace
