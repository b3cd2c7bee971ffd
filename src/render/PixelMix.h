#pragma once
// Pixel mixing rules on 0xAABBGGRR words. Every rule works channel by
// channel on red, green and blue and divides by shifting (>> 8, never
// / 255); a mixed result is opaque, an input returned unchanged keeps its
// own alpha byte.
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kOpaque = 0xFF000000u;

constexpr uint32_t colour_alpha(uint32_t c) { return c >> 24; }

// d + ((c - d) * a >> 8) on one channel (arithmetic shift of a signed value).
constexpr uint32_t mix_channel(uint32_t c, uint32_t d, int32_t a) {
  const int32_t ci = static_cast<int32_t>(c), di = static_cast<int32_t>(d);
  return static_cast<uint32_t>(di + (((ci - di) * a) >> 8)) & 0xFFu;
}

// mix: lines and BMP pixels; no special case for a weight of 0 or 255.
constexpr uint32_t mix(uint32_t c, uint32_t d, int32_t a) {
  return mix_channel(c & 0xFF, d & 0xFF, a) | mix_channel((c >> 8) & 0xFF, (d >> 8) & 0xFF, a) << 8 |
         mix_channel((c >> 16) & 0xFF, (d >> 16) & 0xFF, a) << 16 | kOpaque;
}

// blend: pixels, spans and stretched bitmaps; full weight gives the source,
// no weight the destination, each with its own alpha.
constexpr uint32_t blend(uint32_t c, uint32_t d, int32_t a) {
  if (a >= 255) return c;
  if (a < 1) return d;
  return mix(c, d, a);
}

// 5-6-5 to 0xAABBGGRR by shifting: red and blue x 8, green x 4; opaque.
constexpr uint32_t widen565(uint32_t v) {
  return ((v >> 11) & 0x1F) << 3 | (((v >> 5) & 0x3F) << 2) << 8 | ((v & 0x1F) << 3) << 16 | kOpaque;
}

// shade: each channel * v >> 8 below 255, the source unchanged from 255 on;
// written opaque. A negative brightness is taken as 0.
constexpr uint32_t shade(uint32_t c, int32_t v) {
  if (v >= 255) return c | kOpaque;
  if (v < 0) v = 0;
  const uint32_t uv = static_cast<uint32_t>(v);
  return ((c & 0xFF) * uv >> 8) | (((c >> 8) & 0xFF) * uv >> 8) << 8 | (((c >> 16) & 0xFF) * uv >> 8) << 16 |
         kOpaque;
}

// Each channel * 170 >> 8 (frames of label boxes and badges), opaque.
constexpr uint32_t darken_170(uint32_t c) { return shade(c, 170); }

constexpr uint32_t rgba_word(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}

}  // namespace zcore
