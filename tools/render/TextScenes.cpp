/*
 * Draws test pictures of outline-font text: plain and broken lines, a halo, labels turned along
 * roads, and Arabic mixed with Latin. load_scene_fonts has to succeed before a scene from
 * text_scenes is drawn, since the drawing functions look glyphs up in the fonts it loads. Most
 * text goes to GGfx as a whole string, while along places the road labels one glyph at a time.
 */
#include "render/TextScenes.h"

#include <cmath>
#include <string>

#include "fixtures/TestFonts.h"
#include "render/text/FontList.h"
#include "render/gfx/GGfx.h"
#include "render/text/GGlyphPath.h"

namespace zgeo_render {
namespace {

using zcore::GGfx;

constexpr uint32_t kInk = 0xFF302820, kRoadInk = 0xFF101010, kWhite = 0xFFFFFFFF;

int32_t length(const std::u16string& text) { return static_cast<int32_t>(text.size()); }

void latin(GGfx& g) {
  // The third argument is the number of UTF-16 units in the literal and must be kept in step with
  // it by hand.
  g.draw_text_ttf(u"Alt-Moabit", 10, 6, 12, 14, kInk);
  g.draw_text_ttf(u"Berlin 10117", 12, 110, 12, 10, 0xFF804020);
  // Lines break at the first space once they are wider than four sizes.
  g.draw_text_ttf(u"Unter den Linden", 16, 6, 36, 14, kInk);
  // The first space comes after 24 letters, so the first line runs well past the limit of 4 * 12 =
  // 48 before it can break.
  g.draw_text_ttf(u"Friedrichshain-Kreuzberg Bezirk", 31, 6, 76, 12, kInk);
}

void halo(GGfx& g) {
  // Covers the whole 200 x 44 scene, so the white halo stands out against it.
  g.fill_rect(0, 0, 200, 44, 0xFF70A070);  // a park
  g.draw_text_halo(u"Alexanderplatz", 14, 8, 22, 16, kInk, kWhite);
}

// Glyph by glyph along a direction, as road labels are laid out.
void along(GGfx& g, const std::u16string& text, double x, double y, double degrees, int32_t size) {
  const double a = degrees * M_PI / 180;
  // The direction in 16.16 fixed point: 90 degrees gives c = 0 and s = 65536, -30 degrees gives c
  // = 56756 and s = -32768.
  const int32_t c = static_cast<int32_t>(std::lround(std::cos(a) * 65536));
  const int32_t s = static_cast<int32_t>(std::lround(std::sin(a) * 65536));
  // The pen stays in fractional pixels and only the drawn position is rounded, so rounding errors
  // do not add up along the label.
  double pen = 0;
  for (char16_t ch : text) {
    zcore::GGlyphPath* glyph = g.lookup_glyph(0, ch);
    // A character without a glyph is left out and takes no space.
    if (!glyph) continue;
    g.draw_glyph_transformed(static_cast<int32_t>(std::lround(x + pen * std::cos(a))),
                             static_cast<int32_t>(std::lround(y + pen * std::sin(a))), glyph, size, kRoadInk, c, s);
    pen += glyph->advance(size) / 256.0;
  }
  // Leaves g without a text matrix, so that text drawn later does not take over this direction.
  g.set_text_matrix(nullptr);
}

void rotated(GGfx& g) {
  // The road climbs 80 pixels over 140, about 29.7 degrees, which the label's -30 follows. The
  // temporary vector lives until the call returns.
  g.draw_aa_polyline(std::vector<zcore::GfxPoint>{{10 * 256, 110 * 256}, {150 * 256, 30 * 256}}.data(), 2, 14,
                     0xFFB0D8F0, 0, 0);
  along(g, u"Friedrichstra\u00DFe", 22, 96, -30, 12);
  g.draw_aa_polyline(std::vector<zcore::GfxPoint>{{176 * 256, 6 * 256}, {176 * 256, 124 * 256}}.data(), 2, 14,
                     0xFFB0D8F0, 0, 0);
  along(g, u"Karl-Marx-Allee", 176, 12, 90, 12);
}

void arabic(GGfx& g) {
  // Right to left from x = 190; then Latin and Arabic in one line each way.
  const std::u16string road = u"\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643 \u0641\u0647\u062F";
  g.draw_text_ttf(road.data(), length(road), 190, 16, 16, kInk);
  const std::u16string mixed = u"Riyadh \u0627\u0644\u0631\u064A\u0627\u0636";
  g.draw_text_ttf(mixed.data(), length(mixed), 10, 40, 14, kInk);
  const std::u16string city = u"\u0645\u062F\u064A\u0646\u0629 Jeddah";
  g.draw_text_halo(city.data(), length(city), 190, 62, 14, kInk, kWhite);
}

}  // namespace

// The built-in face must be set up first; if that fails, the Arabic font is not tried and the
// first error is returned.
zcore::Status load_scene_fonts() {
  const zcore::Status s = zcore::init_fonts(-1, -1, 0, zgeo_fixtures::dejavu_sans_path().c_str());
  if (s != zcore::kOk) return s;
  return zcore::load_font_file(zgeo_fixtures::amiri_path().c_str(), -1);
}

const std::vector<Scene>& text_scenes() {
  static const std::vector<Scene> scenes = {
      {"text_latin", 200, 100, latin},
      {"text_halo", 200, 44, halo},
      {"text_rotated", 200, 130, rotated},
      {"text_arabic", 200, 76, arabic},
  };
  return scenes;
}

}  // namespace zgeo_render
