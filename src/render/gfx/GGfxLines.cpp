// GGfx lines: 16.16 stepping along the major axis, long lines split in
// halves so that the step keeps its precision.
#include <cstdlib>
#include <utility>

#include "render/gfx/GGfx.h"
#include "render/gfx/PixelMix.h"

namespace zcore {
namespace {

constexpr int64_t kOne = 0x10000;

// Halves a line longer than `limit` along its major axis through `split`.
template <class Split>
bool split_long_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t limit, Split split) {
  const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
  const int64_t dy = std::llabs(static_cast<int64_t>(y2) - y1);
  if ((dy >= dx ? dy : dx) < limit) return false;
  const int32_t mx = static_cast<int32_t>((static_cast<int64_t>(x1) + x2) >> 1);
  const int32_t my = static_cast<int32_t>((static_cast<int64_t>(y1) + y2) >> 1);
  split(x1, y1, mx, my);
  split(mx, my, x2, y2);
  return true;
}

// Walks a line (major span below the split limit) and calls
// plot(steep, major, p) for every major position inside the clip's major
// range, p being the minor coordinate in 16.16.
template <class Plot>
void step_line(const GfxClip& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot) {
  const int32_t dx = std::abs(x2 - x1);
  const int32_t dy = std::abs(y2 - y1);
  const bool steep = dy >= dx;
  // Major and minor coordinates of both ends, the first end the smaller major.
  int32_t a_major = steep ? y1 : x1, a_minor = steep ? x1 : y1;
  int32_t b_major = steep ? y2 : x2, b_minor = steep ? x2 : y2;
  if (b_major < a_major) {
    std::swap(a_major, b_major);
    std::swap(a_minor, b_minor);
  }
  const int32_t lo = steep ? clip.y0 : clip.x0;
  const int32_t hi = steep ? clip.y1 : clip.x1;
  if (b_major < lo || a_major >= hi) return;
  const int32_t major_len = steep ? dy : dx;
  const int32_t minor_len = steep ? dx : dy;
  int64_t step = major_len ? static_cast<int64_t>(0x10000 / major_len) * minor_len : 0;
  if (b_minor <= a_minor) step = -step;
  int64_t p = static_cast<int64_t>(a_minor) * kOne;
  int32_t m = a_major;
  if (m < lo) {
    p += step * (lo - m);
    m = lo;
  }
  for (; m <= b_major && m < hi; ++m, p += step) plot(steep, m, p);
}

// One pixel per major position, inside the clip's minor range, combined
// with the colour at its alpha.
void thin_line(const GGfx& g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
               uint32_t (*combine)(uint32_t, uint32_t, int32_t)) {
  if (!g.pixels()) return;
  const GfxClip& clip = g.clip();
  const int32_t alpha = static_cast<int32_t>(colour_alpha(colour));
  step_line(clip, x1, y1, x2, y2, [&](bool steep, int32_t m, int64_t p) {
    const int32_t lo = steep ? clip.x0 : clip.y0, hi = steep ? clip.x1 : clip.y1;
    if (p < lo * kOne || p >= hi * kOne) return;
    const intptr_t n = static_cast<intptr_t>(p >> 16);
    uint32_t* px = g.pixels() + (steep ? m * static_cast<intptr_t>(g.stride()) + n : n * g.stride() + m);
    *px = combine(colour, *px, alpha);
  });
}

}  // namespace

void GGfx::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (split_long_line(x1, y1, x2, y2, 1024, [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        draw_line(a, b, c, d, colour);
      })) {
    return;
  }
  thin_line(*this, x1, y1, x2, y2, colour, mix);
}

void GGfx::draw_line_blended(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (split_long_line(x1, y1, x2, y2, 1024, [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        draw_line_blended(a, b, c, d, colour);
      })) {
    return;
  }
  if (colour_alpha(colour) != 0) thin_line(*this, x1, y1, x2, y2, colour, blend);
}

void GGfx::draw_line_aa(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
  if (split_long_line(x1, y1, x2, y2, 512, [&](int32_t a, int32_t b, int32_t c, int32_t d) {
        draw_line_aa(a, b, c, d, colour);
      })) {
    return;
  }
  if (!m_pixels) return;
  const int32_t a = static_cast<int32_t>(colour_alpha(colour));
  step_line(m_clip, x1, y1, x2, y2, [&](bool steep, int32_t m, int64_t p) {
    const int32_t lo = steep ? m_clip.x0 : m_clip.y0, hi = steep ? m_clip.x1 : m_clip.y1;
    if (p < lo * kOne || p > hi * kOne - kOne) return;
    const int32_t n = static_cast<int32_t>(p >> 16);
    const auto at = [&](int32_t k) { return steep ? row(m) + k : row(k) + m; };
    const int32_t f = static_cast<int32_t>((p >> 8) & 255);
    if (f == 0) {
      if (a != 0) *at(n) = mix(colour, *at(n), a);
      return;
    }
    const int32_t w2 = (f * a) >> 8;
    *at(n) = mix(colour, *at(n), a - w2);
    if (w2 != 0 && p < (hi - 1) * kOne) *at(n + 1) = mix(colour, *at(n + 1), w2);
  });
}

}  // namespace zcore
