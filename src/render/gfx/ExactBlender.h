#pragma once
// The renderer's own AGG pixel format for 32-bit R, G, B, A buffers. AGG
// supplies the rasteriser, scanlines and converters; the arithmetic of a
// covered pixel is ours, bit for bit: for a coverage c (0-255) and colour
// alpha A, alpha = (c + 1) * A >> 8; above 254 the pixel takes the colour's
// R, G, B and alpha 255; otherwise each of R, G, B becomes
// ((colour - pixel) * alpha + (pixel << 8)) >> 8 and the pixel's alpha a
// becomes a + alpha - ((a * alpha + 255) >> 8).
#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include <cstdint>

namespace zcore {

struct ExactBlender {
  static void blend(uint8_t* p, uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t cover) {
    const uint32_t alpha = ((cover + 1) * a) >> 8;
    if (alpha > 254) {
      p[0] = static_cast<uint8_t>(r);
      p[1] = static_cast<uint8_t>(g);
      p[2] = static_cast<uint8_t>(b);
      p[3] = 255;
      return;
    }
    const auto channel = [alpha](uint32_t colour, uint32_t pixel) {
      // colour * alpha + pixel * (256 - alpha) is never negative.
      const int32_t v = (static_cast<int32_t>(colour) - static_cast<int32_t>(pixel)) *
                            static_cast<int32_t>(alpha) +
                        static_cast<int32_t>(pixel << 8);
      return static_cast<uint8_t>(static_cast<uint32_t>(v) >> 8);
    };
    p[0] = channel(r, p[0]);
    p[1] = channel(g, p[1]);
    p[2] = channel(b, p[2]);
    const uint32_t pa = p[3];
    p[3] = static_cast<uint8_t>(pa + alpha - ((pa * alpha + 255) >> 8));
  }
};

// The subset of AGG's pixel-format interface that renderer_base and the
// scanline renderers use, over a buffer of bytes R, G, B, A.
class ExactPixfmt {
 public:
  using color_type = agg::rgba8;
  using order_type = agg::order_rgba;
  using value_type = agg::int8u;
  using row_data = agg::rendering_buffer::row_data;
  enum { pix_width = 4 };

  ExactPixfmt() = default;
  explicit ExactPixfmt(agg::rendering_buffer& rb) : m_rbuf(&rb) {}
  void attach(agg::rendering_buffer& rb) { m_rbuf = &rb; }

  unsigned width() const { return m_rbuf->width(); }
  unsigned height() const { return m_rbuf->height(); }
  int stride() const { return m_rbuf->stride(); }
  uint8_t* pix_ptr(int x, int y) { return m_rbuf->row_ptr(y) + x * 4; }
  const uint8_t* pix_ptr(int x, int y) const { return m_rbuf->row_ptr(y) + x * 4; }

  color_type pixel(int x, int y) const {
    const uint8_t* p = pix_ptr(x, y);
    return color_type(p[0], p[1], p[2], p[3]);
  }
  void copy_pixel(int x, int y, const color_type& c) { set(pix_ptr(x, y), c); }
  void blend_pixel(int x, int y, const color_type& c, agg::int8u cover) {
    ExactBlender::blend(pix_ptr(x, y), c.r, c.g, c.b, c.a, cover);
  }
  void copy_hline(int x, int y, unsigned len, const color_type& c) {
    for (uint8_t* p = pix_ptr(x, y); len--; p += 4) set(p, c);
  }
  void copy_vline(int x, int y, unsigned len, const color_type& c) {
    while (len--) set(pix_ptr(x, y++), c);
  }
  void blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
    for (uint8_t* p = pix_ptr(x, y); len--; p += 4) ExactBlender::blend(p, c.r, c.g, c.b, c.a, cover);
  }
  void blend_vline(int x, int y, unsigned len, const color_type& c, agg::int8u cover) {
    while (len--) ExactBlender::blend(pix_ptr(x, y++), c.r, c.g, c.b, c.a, cover);
  }
  void blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
    for (uint8_t* p = pix_ptr(x, y); len--; p += 4) ExactBlender::blend(p, c.r, c.g, c.b, c.a, *covers++);
  }
  void blend_solid_vspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers) {
    while (len--) ExactBlender::blend(pix_ptr(x, y++), c.r, c.g, c.b, c.a, *covers++);
  }
  void copy_color_hspan(int x, int y, unsigned len, const color_type* colors) {
    for (uint8_t* p = pix_ptr(x, y); len--; p += 4) set(p, *colors++);
  }
  void copy_color_vspan(int x, int y, unsigned len, const color_type* colors) {
    while (len--) set(pix_ptr(x, y++), *colors++);
  }
  void blend_color_hspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                         agg::int8u cover) {
    for (uint8_t* p = pix_ptr(x, y); len--; p += 4, ++colors) {
      ExactBlender::blend(p, colors->r, colors->g, colors->b, colors->a, covers ? *covers++ : cover);
    }
  }
  void blend_color_vspan(int x, int y, unsigned len, const color_type* colors, const agg::int8u* covers,
                         agg::int8u cover) {
    for (; len--; ++colors) {
      ExactBlender::blend(pix_ptr(x, y++), colors->r, colors->g, colors->b, colors->a,
                          covers ? *covers++ : cover);
    }
  }

 private:
  static void set(uint8_t* p, const color_type& c) {
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }
  agg::rendering_buffer* m_rbuf = nullptr;
};

// AGG colour of a 0xAABBGGRR word.
inline agg::rgba8 agg_colour(uint32_t c) {
  return agg::rgba8(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24);
}

}  // namespace zcore
