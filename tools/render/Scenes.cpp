/*
 * Draws the renderer's test pictures and returns them as images. golden_scenes lists each picture
 * with its name, size and drawing function; render_scene binds a fresh pixel buffer to a GGfx,
 * fills it with the paper colour, runs the function and captures the result. The drawing functions
 * take their geometry from fix and ring, in whole pixels or in 24.8 fixed point, and the image
 * scenes wrap computed pixels with bitmap. Positions are hard-coded to suit the sizes in the
 * table, so the two have to change together.
 */
#include "render/Scenes.h"

#include <cmath>
#include <memory>
#include <vector>

#include "common/memory/Mem.h"
#include "render/image/BMCacheEntry.h"
#include "render/gfx/GGfx.h"
#include "render/image/ImageFormat.h"
#include "render/gfx/PolylineOutline.h"
#include "render/image/TileShading.h"

namespace zgeo_render {
namespace {

using zcore::GfxPoint;
using zcore::GGfx;

constexpr uint32_t kPaper = 0xFFF4F1EC;

// Converts pixels to 24.8 fixed point, rounding to the nearest 1/256: 10.5 becomes 2688.
GfxPoint fix(double x, double y) {
  return {static_cast<int32_t>(std::lround(x * 256)), static_cast<int32_t>(std::lround(y * 256))};
}

// Walks n equal angles from turn, giving even vertices the radius r1 and odd ones r0, so an even n
// makes a star with n / 2 points. With turn at -M_PI / 2 the first vertex lies straight above the
// centre: (40, 6) for centre (40, 40) and r1 = 34. The flag fixed selects 24.8 output and must
// match what the receiving draw call expects.
std::vector<GfxPoint> ring(int32_t n, double cx, double cy, double r0, double r1, double turn, bool fixed) {
  std::vector<GfxPoint> pts;
  for (int32_t i = 0; i < n; ++i) {
    const double a = turn + 2 * M_PI * i / n, r = (i % 2) ? r0 : r1;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    pts.push_back(fixed ? fix(x, y) : GfxPoint{static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))});
  }
  return pts;
}

// The buffer is sized from words, not from w and h, so words must hold w * h pixels. Returns null
// when the allocation fails, which callers have to check.
std::unique_ptr<zcore::BMCacheEntry> bitmap(uint32_t w, uint32_t h, const std::vector<uint32_t>& words) {
  uint8_t* px = nullptr;
  if (zcore::mem_alloc(words.size() * 4, &px) != 0) return nullptr;
  for (size_t i = 0; i < words.size(); ++i) {
    // Stores the lowest byte first whatever the host's byte order, so red, in bits 0 to 7 of the
    // word, comes first in memory.
    for (int b = 0; b < 4; ++b) px[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
  return std::make_unique<zcore::BMCacheEntry>(0, 0, w, h, px, zcore::kImageRgbaWord);
}

void polygons(GGfx& g) {
  // Even-odd stars, a concave outline, translucent overlap, 24.8 polygons.
  auto star = ring(10, 40, 40, 14, 34, -M_PI / 2, false);
  g.fill_polygon(star.data(), static_cast<int32_t>(star.size()), 0xFF2F6FD0);
  const GfxPoint pentagram[] = {{120, 8}, {140, 70}, {88, 30}, {152, 30}, {100, 70}};
  g.fill_polygon(pentagram, 5, 0xFF3050B0);  // the centre stays open
  const GfxPoint concave[] = {{10, 90}, {70, 84}, {40, 100}, {76, 112}, {8, 116}};
  g.fill_polygon(concave, 5, 0xFF208040);
  const GfxPoint square[] = {{80, 80}, {130, 80}, {130, 114}, {80, 114}};
  // Half-transparent; it shares x 105 to 130 and y 92 to 114 with the next square, where the
  // second colour blends over the first.
  g.fill_polygon(square, 4, 0x80E04030);
  const GfxPoint shifted[] = {{105, 92}, {155, 92}, {155, 118}, {105, 118}};
  g.fill_polygon(shifted, 4, 0x8030A0E0);
  auto fine = ring(40, 170 + 0.4, 60 + 0.3, 20.5, 24.25, 0, true);
  g.fill_polygon_large(fine.data(), static_cast<int32_t>(fine.size()), 0xFF8040A0);
  const GfxPoint sliver[] = {fix(150.2, 100.1), fix(196.7, 104.6), fix(152.5, 116.9)};
  g.fill_polygon_large(sliver, 3, 0xFFC08020);
}

void lines(GGfx& g) {
  // Thin lines of each kind fanning out, then wide polylines 4 .. 16.
  for (int32_t i = 0; i < 12; ++i) {
    // Twelve directions from 0 to 90 degrees, as i = 11 gives M_PI / 2. The two other fans reuse
    // the same end points, moved right by 82 and 164 pixels.
    const double a = i * M_PI / 22;
    const int32_t x = 8 + static_cast<int32_t>(std::lround(70 * std::cos(a)));
    const int32_t y = 8 + static_cast<int32_t>(std::lround(70 * std::sin(a)));
    g.draw_line(8, 8, x, y, 0xFF202020);
    g.draw_line_aa(90, 8, 90 + x - 8, 8 + y - 8, 0xFF2040C0);
    g.draw_line_blended(172, 8, 172 + x - 8, 8 + y - 8, 0xC0C02020);
  }
  const GfxPoint zig[] = {{20, 110}, {50, 90}, {80, 120}, {110, 92}};
  g.draw_polyline(zig, 4, 0xFF000000);
  int32_t y = 92;
  for (int32_t w = 4; w <= 16; w += 4) {
    const GfxPoint road[] = {fix(130, y), fix(170, y - 6), fix(200, y + 4), fix(236, y - 2)};
    g.draw_aa_polyline(road, 4, w, 0xFF606060, 1, 0xFFFFE080);
    // The step grows with the width, giving y = 92, 104, 120 and 140. Neighbouring half widths add
    // up to w + 2, so w + 8 keeps the roads apart.
    y += w + 8;
  }
}

void circles(GGfx& g) {
  int32_t x = 10;
  for (int32_t d : {3, 8, 16, 23, 24, 40}) {
    // x is the left edge of the circle, so an odd diameter puts the centre on a half pixel: d = 3
    // at x = 10 is centred on 11.5.
    g.draw_circle(fix(x + d / 2.0, 25), d, 0xFFD04020, 1, 1);
    g.draw_circle(fix(x + d / 2.0, 75), d, 0xFF2050C0, d < 10 ? 1 : 2, 0);
    x += d + 10;
  }
}

void aa_paths(GGfx& g) {
  const GfxPoint square[] = {fix(10.5, 10.5), fix(50.5, 10.5), fix(50.5, 50.5), fix(10.5, 50.5)};
  g.draw_aa_path(square, 4, 0xFF000000, 256, 1);
  const GfxPoint zig[] = {fix(64, 50), fix(84, 12), fix(104, 50), fix(124, 14)};
  g.draw_aa_path(zig, 4, 0xFF3060C0, 5 * 256, 0);
  auto star = ring(10, 165, 32, 10, 24, -M_PI / 2, true);
  g.fill_path_aa(star.data(), static_cast<int32_t>(star.size()), 0xC020A060);
  // A thick arrow along a bent line, filled from its outline polygon.
  const GfxPoint route[] = {fix(14, 100), fix(60, 80), fix(100, 104), fix(130, 76)};
  GfxPoint* outline = nullptr;
  // A count of zero means there is no outline to fill. The outline comes back through the pointer
  // and is released below in either case.
  const int32_t n = zcore::polyline_outline(route, 4, 5 * 256, 10 * 256, &outline);
  if (n) g.fill_path_aa(outline, n, 0xE0E06010);
  zcore::mem_free(&outline);
  g.draw_label_box(170, 70, 0xFF2060C0, 0xFFFFFFFF, u"A7", 2);
  g.draw_label_badge(170, 96, 0xFF20A040, 0xFFFFFFFF, u"E45", 3);
  g.draw_text(140, 118, u"Zürich Øst", -1, 0, 0xFF000000);
}

void transformed_image(GGfx& g) {
  // A 16 x 16 checkerboard with a colour gradient, drawn through a
  // perspective quadrilateral and an affine parallelogram.
  std::vector<uint32_t> words;
  for (uint32_t y = 0; y < 16; ++y) {
    for (uint32_t x = 0; x < 16; ++x) {
      // Cells are 4 x 4 pixels. The light ones reach at most 80 + 15 * 10 = 230, so no channel
      // spills into its neighbour when the word is packed.
      const bool dark = ((x / 4) + (y / 4)) % 2;
      const uint32_t r = dark ? 40 : 80 + x * 10, gg = dark ? 40 : 80 + y * 10, b = dark ? 90 : 200;
      words.push_back(r | gg << 8 | b << 16 | 0xFF000000u);
    }
  }
  auto img = bitmap(16, 16, words);
  if (!img) return;
  const double uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
  const GfxPoint quad[] = {fix(30, 16), fix(110, 22), fix(124, 110), fix(8, 96)};
  g.draw_image_transformed(quad, uv, 4, img.get());
  // Three points use only the first three uv pairs. The affine map then puts the image's fourth
  // corner at (140 + 190 - 210, 20 + 110 - 40) = (120, 90).
  const GfxPoint par[] = {fix(140, 20), fix(210, 40), fix(190, 110)};
  g.draw_image_transformed(par, uv, 3, img.get());
}

// A synthetic elevation grid: two hills, a valley below sea level.
int16_t elevation_at(double x, double y) {
  const double hill = 2600 * std::exp(-((x - 0.35) * (x - 0.35) + (y - 0.4) * (y - 0.4)) / 0.03);
  const double ridge = 1500 * std::exp(-((x - 0.75) * (x - 0.75)) / 0.01) * (0.6 + 0.4 * std::sin(y * 9));
  const double sea = -400 * std::exp(-((x - 0.15) * (x - 0.15) + (y - 0.85) * (y - 0.85)) / 0.006);
  return static_cast<int16_t>(std::lround(120 + hill + ridge + sea + 40 * std::sin(x * 31) * std::cos(y * 23)));
}

void hill_shaded(GGfx& g) {
  // Each pixel also reads the sample to its right and the one in the next grid row, hence one more
  // sample than pixels each way.
  constexpr int32_t n = 97;  // grid samples; bitmaps of 96 x 96
  std::vector<int16_t> grid(n * n);
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) grid[r * n + c] = elevation_at(c / double(n - 1), r / double(n - 1));
  std::vector<uint32_t> grey, relief;
  const int32_t k = 1, spacing = 150;  // vertical scale, metres between samples
  for (int32_t r = 0; r < n - 1; ++r) {
    // Runs from 95 down to 0, so gr + 1 never passes the last row, 96.
    const int32_t gr = n - 2 - r;  // the grid's first row goes to the bottom
    for (int32_t c = 0; c < n - 1; ++c) {
      const int32_t e = grid[gr * n + c];
      uint8_t rgb[3];
      zcore::elevation_colour(static_cast<int16_t>(e), rgb);
      const uint32_t shade = zcore::hill_shade((e - grid[gr * n + c + 1]) * k, (e - grid[(gr + 1) * n + c]) * k, spacing);
      // Scales a 16-bit fraction to a byte: 32768 gives 127.
      const uint32_t v = (shade * 255) >> 16;
      grey.push_back(v | v << 8 | v << 16 | 0xFF000000u);
      // Keeps a fifth of the colour even in full shadow: a channel of 200 becomes 40 at v = 0 and
      // 199 at v = 255.
      const auto lit = [v](uint8_t ch) { return static_cast<uint32_t>(ch) * (v + 64) / 320; };
      relief.push_back(lit(rgb[0]) | lit(rgb[1]) << 8 | lit(rgb[2]) << 16 | 0xFF000000u);
    }
  }
  auto grey_bmp = bitmap(n - 1, n - 1, grey);
  auto relief_bmp = bitmap(n - 1, n - 1, relief);
  if (!grey_bmp || !relief_bmp) return;
  g.draw_bitmap_scaled(4, 4, 100, 100, grey_bmp.get(), 255);
  // The relief darkened towards its right and bottom edges by the shading
  // record, as day-and-night shading does.
  const int32_t shading[10] = {104, 0, 4, 0, 144, 96, 255 * 256, 200 * 256, 220 * 256, 90 * 256};
  g.draw_bitmap_shaded(104, 4, 248, 100, relief_bmp.get(), shading);
}

void font(GGfx& g) {
  for (uint32_t code = 0x20; code < 0x100; ++code) {
    if (code >= 0x7F && code < 0xA0) continue;
    // Codes 0x20 to 0x7E take slots 0 to 94, and 0xA0 starts at 96 to open a new row of 32. The
    // last, 0xFF, lands in slot 191, column 31 of row 5.
    const uint32_t slot = code < 0x7F ? code - 0x20 : code - 0xA0 + 96;
    const char16_t ch = static_cast<char16_t>(code);
    // ch has no terminator after it, so the length of 1 has to be passed.
    g.draw_text(4 + static_cast<int32_t>(slot % 32) * 9, 4 + static_cast<int32_t>(slot / 32) * 13, &ch, 1, 0,
                0xFF101010);
  }
}

}  // namespace

const std::vector<Scene>& golden_scenes() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Scene> scenes = {
      {"polygons", 200, 124, polygons},       {"lines", 240, 160, lines},
      {"circles", 200, 110, circles},         {"aa_paths", 220, 130, aa_paths},
      {"transformed_image", 220, 124, transformed_image}, {"hill_shaded_elevation", 252, 104, hill_shaded},
      {"bitmap_font", 296, 82, font},
  };
  return scenes;
}

Image render_scene(const Scene& scene) {
  // Declared before g so that the buffer outlives the GGfx drawing into it. The cast widens the
  // product before it can overflow 32 bits.
  std::vector<uint32_t> pixels(static_cast<size_t>(scene.width) * scene.height);
  GGfx g;
  g.set_target(pixels.data(), scene.width, static_cast<uint32_t>(scene.width) * 4, scene.height,
               zcore::kTargetDirect);
  // Needs the target bound above; without it the scene would start from zeroed pixels instead of
  // paper.
  g.clear(kPaper);
  scene.draw(g);
  return capture(g);
}

}  // namespace zgeo_render
