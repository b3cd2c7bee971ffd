// GGfx bitmaps: BMP file images placed 1:1, and BMCacheEntry bitmaps
// stretched by nearest-pixel sampling with exact integer stepping.
#include <algorithm>

#include "render/image/BMCacheEntry.h"
#include "render/gfx/GGfx.h"
#include "render/image/ImageFormat.h"
#include "render/gfx/PixelMix.h"

namespace zcore {
namespace {

// Copies images into the bound buffer pixel by pixel, without filtering. draw_bmp decodes a BMP
// header, cuts the image to the clip and writes the rest unscaled. The two draw_bitmap methods
// share stretch, which finds each source position by integer stepping, fetches it through
// source_pixel and either blends it at a constant alpha or shades it. Multi-byte values are
// assembled from single bytes, so the image data needs no alignment.
uint32_t u16le(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }

// One source pixel of a bitmap as a 0xAABBGGRR word.
uint32_t source_pixel(const BMCacheEntry& b, int32_t bpp, uint32_t sx, uint32_t sy) {
  // The last stored row is the top one here: with height 10, row 0 reads stored row 9.
  if (b.format == kImageRgbaBottomUp) sy = b.height - 1 - sy;
  const uint8_t* p = b.pixels + (static_cast<size_t>(sy) * b.width + sx) * static_cast<size_t>(bpp);
  switch (b.format) {
    case kImageBgra:
      return p[2] | p[1] << 8 | p[0] << 16 | static_cast<uint32_t>(p[3]) << 24;
    case kImageRgb24:
      return rgba_word(p[0], p[1], p[2]);
    case kImageRgb565:
      return widen565(u16le(p));
    default:
      return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  }
}

}  // namespace

void GGfx::draw_bmp(int32_t x, int32_t y, const uint8_t* bmp) {
  if (!bmp || !m_pixels || bmp[0] != 'B' || bmp[1] != 'M' || u16le(bmp + 26) != 1) return;
  const uint32_t bits = u16le(bmp + 28), compression = u16le(bmp + 30);
  // 24 and 32 bits are accepted only uncompressed, 16 bits only with compression 3; anything else
  // draws nothing.
  if (!((bits == 24 || bits == 32) && compression == 0) && !(bits == 16 && compression == 3)) return;
  const uint8_t* data = bmp + u16le(bmp + 10);
  const int32_t w = static_cast<int32_t>(u16le(bmp + 18));
  // A negative height marks rows stored top first: 0xFFF6 becomes -10, so h is 10 and top_down is
  // set.
  const int32_t raw_h = static_cast<int16_t>(u16le(bmp + 22));
  const bool top_down = raw_h < 0;
  const int32_t h = top_down ? -raw_h : raw_h;
  if (w == 0 || h == 0) return;
  if (x >= m_clip.x1 || y >= m_clip.y1 || x + w <= m_clip.x0 || y + h <= m_clip.y0) return;
  const int32_t bytes = static_cast<int32_t>(bits / 8);
  // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, rounded up to
  // 16.
  const size_t row_bytes = (static_cast<size_t>(w) * bytes + 3) & ~static_cast<size_t>(3);
  // Visible columns, and rows below, count from the image's own corner: x = -3 with the clip at 0
  // starts at column 3.
  const int32_t c0 = std::max(x, m_clip.x0) - x, c1 = std::min(x + w, m_clip.x1) - x;
  const int32_t r0 = std::max(y, m_clip.y0) - y, r1 = std::min(y + h, m_clip.y1) - y;
  for (int32_t r = r0; r < r1; ++r) {
    const uint8_t* src = data + row_bytes * static_cast<size_t>(top_down ? r : h - 1 - r);
    uint32_t* dst = row(y + r) + x;
    for (int32_t c = c0; c < c1; ++c) {
      const uint8_t* p = src + static_cast<size_t>(c) * bytes;
      if (bits == 32) {
        // The fourth byte of a 32-bit pixel is its mixing weight; the other depths overwrite the
        // destination.
        dst[c] = mix(rgba_word(p[2], p[1], p[0]), dst[c], p[3]);
      } else if (bits == 24) {
        dst[c] = rgba_word(p[2], p[1], p[0]);
      } else {
        dst[c] = widen565(u16le(p));
      }
    }
  }
}

void GGfx::stretch(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BMCacheEntry& b, uint8_t alpha,
                   const int32_t* shading) {
  const int32_t bpp = bytes_per_pixel(b.format);
  if (!m_pixels || !b.pixels || b.width == 0 || b.height == 0 || bpp < 0) return;
  // Rejecting empty rectangles also keeps dw and dh above zero for the divisions below.
  if (x1 <= x0 || y1 <= y0 || x1 <= m_clip.x0 || x0 >= m_clip.x1 || y1 <= m_clip.y0 || y0 >= m_clip.y1) return;
  // The shading width and height are divisors too.
  if (shading && (shading[4] == 0 || shading[5] == 0)) return;
  const int64_t dw = static_cast<int64_t>(x1) - x0, dh = static_cast<int64_t>(y1) - y0;
  const int64_t sw = b.width, sh = b.height;
  const int32_t cx0 = std::max(x0, m_clip.x0), cx1 = std::min(x1, m_clip.x1);
  const int32_t cy0 = std::max(y0, m_clip.y0), cy1 = std::min(y1, m_clip.y1);
  // Source position after j destination steps: j * s / d, carried as a
  // quotient and a remainder (clipped rows and columns count as drawn).
  const int64_t qx = sw / dw, rx = sw % dw, qy = sh / dh, ry = sh % dh;
  // Starts as if the clipped rows had been stepped through: 3 source rows over 5, with 2 clipped,
  // give sy = 6 / 5 = 1 and ey = 1.
  int64_t sy = (cy0 - y0) * sh / dh, ey = (cy0 - y0) * sh % dh;
  for (int32_t y = cy0; y < cy1; ++y) {
    uint32_t* line = row(y);
    int64_t sx = (cx0 - x0) * sw / dw, ex = (cx0 - x0) * sw % dw;
    int64_t left = 0, right = 0;
    if (shading) {
      const int64_t t = static_cast<int64_t>(y) - shading[2];
      // Brightness runs down the left and right edges here, then across between them per pixel.
      // The shading rectangle is separate from the drawn one, so t may fall outside its height and
      // the result is extrapolated.
      left = shading[6] + (static_cast<int64_t>(shading[8]) - shading[6]) * t / shading[5];
      right = shading[7] + (static_cast<int64_t>(shading[9]) - shading[7]) * t / shading[5];
    }
    for (int32_t x = cx0; x < cx1; ++x) {
      const uint32_t s = source_pixel(b, bpp, static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
      if (shading) {
        // Brightness has 8 fraction bits: halfway between 0 and 25600 is 12800, giving 50. The
        // clamp bounds extrapolated values.
        const int64_t v = (left + (right - left) * (static_cast<int64_t>(x) - shading[0]) / shading[4]) >> 8;
        line[x] = shade(s, static_cast<int32_t>(std::clamp<int64_t>(v, -1, 255)));
      } else {
        line[x] = blend(s, line[x], alpha);
      }
      sx += qx;
      ex += rx;
      // Both ex and rx are below dw, so one correction is enough. Three columns over five read 0,
      // 0, 1, 1, 2.
      if (ex >= dw) {
        ex -= dw;
        ++sx;
      }
    }
    sy += qy;
    ey += ry;
    if (ey >= dh) {
      ey -= dh;
      ++sy;
    }
  }
}

void GGfx::draw_bitmap_scaled(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BMCacheEntry* bitmap,
                              uint8_t alpha) {
  if (bitmap) stretch(x0, y0, x1, y1, *bitmap, alpha, nullptr);
}

void GGfx::draw_bitmap_shaded(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BMCacheEntry* bitmap,
                              const int32_t* shading) {
  // stretch does not read the alpha when shading is given.
  if (bitmap && shading) stretch(x0, y0, x1, y1, *bitmap, 255, shading);
}

}  // namespace zcore
