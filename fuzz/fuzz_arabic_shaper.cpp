// Shapes arbitrary UTF-16 text (little-endian pairs of input bytes) with
// DejaVu Sans and Amiri, runs the joining analysis on it and lays it out and
// draws it as TrueType text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fixtures/TestFonts.h"
#include "render/text/ArabicJoining.h"
#include "render/text/ArabicShaper.h"
#include "render/text/FontList.h"
#include "render/gfx/GGfx.h"

namespace {

constexpr int32_t kWidth = 96, kHeight = 48;

struct State {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kWidth * kHeight, 0xFF000000);
  zcore::GGfx gfx;
  zcore::ArabicShaper* amiri = nullptr;
};

State* setup() {
  if (zcore::init_fonts(-1, -1, 0, zgeo_fixtures::dejavu_sans_path().c_str()) != zcore::kOk) std::abort();
  if (zcore::load_font_file(zgeo_fixtures::amiri_path().c_str(), -1) != zcore::kOk) std::abort();
  auto* state = new State;
  state->gfx.set_target(state->pixels.data(), kWidth, kWidth * 4, kHeight, zcore::kTargetDirect);
  state->amiri = zcore::ArabicShaper::create(zcore::font_face(1));
  if (!state->amiri) std::abort();
  return state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static State* state = setup();
  if (size > 4096) return 0;
  std::vector<char16_t> text(size / 2);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  const uint32_t n = static_cast<uint32_t>(text.size());

  std::vector<uint32_t> out(n + 1);
  zcore::joining_forms(text.data(), n, out.data());
  zcore::shaping_clusters(text.data(), n, out.data());

  // Exactly as much room as characters: the shaper must not write past it.
  std::vector<uint32_t> glyphs(n);
  if (state->amiri->shape(text.data(), n, glyphs.data(), n) > n) std::abort();
  zcore::GGfx& g = state->gfx;
  if (g.shape_arabic(text.data(), n, glyphs.data()) > n) std::abort();

  g.draw_text_ttf(text.data(), static_cast<int32_t>(n), 90, 20, 12, 0xFFFFFFFF);
  g.draw_text_halo(text.data(), static_cast<int32_t>(n), 4, 36, 10, 0xFF0000FF, 0xFFFFFFFF);
  g.measure_text_ttf(text.data(), static_cast<int32_t>(n), 16);
  return 0;
}
