#pragma once
// Pixel mixing rules on 0xAABBGGRR words. Every rule works channel by
// channel on red, green and blue and divides by shifting (>> 8, never
// / 255); a mixed result is opaque, an input returned unchanged keeps its
// own alpha byte.
#include <cstddef>
#include <cstdint>

namespace zcore {

inline constexpr uint32_t kOpaque = 0xFF000000u;

constexpr uint32_t colour_alpha(uint32_t c) { return c >> 24; }

// d + ((c - d) * a >> 8) on one channel (arithmetic shift of a signed
// value): the rule as written, which mix computes two channels at a time.
constexpr uint32_t mix_channel(uint32_t c, uint32_t d, int32_t a) {
  const int32_t ci = static_cast<int32_t>(c), di = static_cast<int32_t>(d);
  return static_cast<uint32_t>(di + (((ci - di) * a) >> 8)) & 0xFFu;
}

// mix: lines and BMP pixels; no special case for a weight of 0 or 255.
// d + ((c - d) * a >> 8) with a floor shift equals (c * a + d * (256 - a))
// >> 8, which has no negative terms, so red and blue share one multiply.
constexpr uint32_t mix(uint32_t c, uint32_t d, int32_t a) {
  const uint32_t ua = static_cast<uint32_t>(a) & 0x1FF, na = 256 - ua;
  const uint32_t rb = (((c & 0x00FF00FF) * ua + (d & 0x00FF00FF) * na) >> 8) & 0x00FF00FF;
  const uint32_t g = (((c & 0x0000FF00) * ua + (d & 0x0000FF00) * na) >> 8) & 0x0000FF00;
  return rb | g | kOpaque;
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

// Fills n pixels with one word (wide stores; the colour's bytes need not be
// equal, unlike memset).
inline void fill_words(uint32_t* p, size_t n, uint32_t c) {
  const uint64_t pair = static_cast<uint64_t>(c) << 32 | c;
  size_t i = 0;
  if ((reinterpret_cast<uintptr_t>(p) & 7) != 0 && n > 0) p[i++] = c;
  for (; i + 8 <= n; i += 8) {
    uint64_t* q = reinterpret_cast<uint64_t*>(p + i);
    q[0] = pair, q[1] = pair, q[2] = pair, q[3] = pair;
  }
  for (; i < n; ++i) p[i] = c;
}

constexpr uint32_t rgba_word(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return r | g << 8 | b << 16 | a << 24;
}

}  // namespace zcore
