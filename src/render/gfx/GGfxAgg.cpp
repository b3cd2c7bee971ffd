// GGfx operations over the shared AGG rasteriser: filled and stroked paths,
// stroked polylines and perspective or affine image transforms. Points are
// 24.8 and become doubles by multiplying with 1/256.
#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_span_interpolator_persp.h>
#include <agg_trans_affine.h>
#include <agg_trans_perspective.h>

#include <initializer_list>

#include "render/image/BMCacheEntry.h"
#include "render/gfx/GGfx.h"
#include "render/image/ImageFormat.h"
#include "render/gfx/PixelMix.h"
#include "render/gfx/RasterSet.h"
#include "render/gfx/RenderGlobals.h"

namespace zcore {

// Turns 24.8 outlines into anti-aliased coverage in the shared rasteriser, then paints that
// coverage with a solid colour or with spans sampled from an image. Every GGfx method here starts
// with prepared_raster_set, which yields null, so that nothing is drawn, unless this GGfx is the
// current one, has pixels and has a non-empty clip. It also discards the previous outline and sets
// the non-zero rule and the clip. The method then adds its own outline and finishes with
// render_solid or render_image. Since the rasteriser, scanline and renderers are shared, one
// drawing must finish before the next begins.
RasterSet* prepared_raster_set(const GGfx& gfx) {
  RasterSet* r = raster_set();
  if (!r || current_gfx() != &gfx || !gfx.pixels()) return nullptr;
  r->rasteriser.reset();
  r->rasteriser.filling_rule(agg::fill_non_zero);
  const agg::rect_i& box = r->base.clip_box();
  if (box.x1 > box.x2 || box.y1 > box.y2) return nullptr;
  // AGG's renderer box includes its last pixel, while the rasteriser clips at geometric edges,
  // hence the + 1.0: a last column of 99 ends at x = 100.0.
  r->rasteriser.clip_box(box.x1, box.y1, box.x2 + 1.0, box.y2 + 1.0);
  return r;
}

void render_solid(RasterSet& r, uint32_t colour) {
  r.solid.color(agg_colour(colour));
  agg::render_scanlines(r.rasteriser, r.scanline, r.solid);
}

namespace {

constexpr double kFix = 0.00390625;

// Reads pts[0] unconditionally, so n must be at least 1; the callers check this. The origin is in
// whole pixels and is scaled in double, which keeps the sum from overflowing: x = 384 with ox = 10
// gives (384 + 2560) / 256 = 11.5.
void add_points(agg::path_storage& path, const GfxPoint* pts, int32_t n, int32_t ox, int32_t oy) {
  path.move_to((pts[0].x + ox * 256.0) * kFix, (pts[0].y + oy * 256.0) * kFix);
  for (int32_t i = 1; i < n; ++i) path.line_to((pts[i].x + ox * 256.0) * kFix, (pts[i].y + oy * 256.0) * kFix);
}

// Image source for AGG's filters with clamped (repeated) edges: 32-bit
// pixels are read as R, G, B, A; 2-byte pixels as 5-6-5 widened by shifting.
class ImageSource {
 public:
  using color_type = agg::rgba8;
  using order_type = agg::order_rgba;
  using value_type = agg::int8u;
  enum { pix_width = 4 };

  ImageSource(const uint8_t* pixels, int32_t w, int32_t h, bool rgb565)
      : m_pixels(pixels), m_w(w), m_h(h), m_565(rgb565) {}

  // The filter asks for a 2x2 block by calling span, next_x, next_y and next_x. The length is
  // ignored because each pixel is clamped separately, and m_x0 lets next_y return to the first
  // column.
  const agg::int8u* span(int x, int y, unsigned) {
    m_x = m_x0 = x;
    m_y = y;
    return pixel();
  }
  const agg::int8u* next_x() {
    ++m_x;
    return pixel();
  }
  const agg::int8u* next_y() {
    ++m_y;
    m_x = m_x0;
    return pixel();
  }

 private:
  // Clamping needs a width and height of at least 1, which draw_image_transformed ensures; with
  // width 4, x = -1 reads column 0 and x = 4 reads column 3. Rows are taken as tightly packed. A
  // 5-6-5 result lives in m_widened, so it holds only until the next call.
  const agg::int8u* pixel() {
    const int32_t x = m_x < 0 ? 0 : m_x >= m_w ? m_w - 1 : m_x;
    const int32_t y = m_y < 0 ? 0 : m_y >= m_h ? m_h - 1 : m_y;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(m_w) + static_cast<size_t>(x);
    if (!m_565) return m_pixels + index * 4;
    const uint8_t* p = m_pixels + index * 2;
    const uint32_t c = widen565(p[0] | static_cast<uint32_t>(p[1]) << 8);
    m_widened[0] = static_cast<uint8_t>(c);
    m_widened[1] = static_cast<uint8_t>(c >> 8);
    m_widened[2] = static_cast<uint8_t>(c >> 16);
    m_widened[3] = 255;
    return m_widened;
  }

  const uint8_t* m_pixels;
  int32_t m_w, m_h;
  bool m_565;
  int32_t m_x = 0, m_x0 = 0, m_y = 0;
  uint8_t m_widened[4] = {0, 0, 0, 0};
};

// The rasteriser must already hold the destination outline; the interpolator supplies the image
// position for each covered pixel.
template <class Interpolator>
void render_image(RasterSet& r, const BMCacheEntry& image, Interpolator& interpolator) {
  ImageSource source(image.pixels, static_cast<int32_t>(image.width), static_cast<int32_t>(image.height),
                     bytes_per_pixel(image.format) == 2);
  agg::span_image_filter_rgba_bilinear<ImageSource, Interpolator> filter(source, interpolator);
  agg::span_allocator<agg::rgba8> spans;
  agg::render_scanlines_aa(r.rasteriser, r.scanline, r.base, spans, filter);
}

}  // namespace

void GGfx::fill_path_aa(const GfxPoint* points, int32_t count, uint32_t colour) {
  RasterSet* r = prepared_raster_set(*this);
  if (!r || !points || count < 1) return;
  const double ox = m_viewport_x * 256.0, oy = m_viewport_y * 256.0;
  r->rasteriser.move_to_d((points[0].x + ox) * kFix, (points[0].y + oy) * kFix);
  for (int32_t i = 1; i < count; ++i) r->rasteriser.line_to_d((points[i].x + ox) * kFix, (points[i].y + oy) * kFix);
  render_solid(*r, colour);
}

void GGfx::draw_aa_path(const GfxPoint* points, int32_t count, uint32_t colour, int32_t width, uint8_t closed) {
  RasterSet* r = prepared_raster_set(*this);
  if (!r || !points || count < 1) return;
  agg::path_storage path;
  add_points(path, points, count, m_viewport_x, m_viewport_y);
  // A closed path is stroked as two contours running in opposite directions, so the non-zero rule
  // leaves the inside empty; an open one gets caps at its ends.
  if (closed) path.close_polygon();
  agg::conv_stroke<agg::path_storage> stroke(path);
  // The width is 24.8 here, so 512 means 2 pixels; draw_aa_polyline takes whole pixels instead.
  stroke.width(width * kFix);
  r->rasteriser.add_path(stroke);
  render_solid(*r, colour);
}

void GGfx::draw_aa_polyline(const GfxPoint* points, int32_t count, int32_t width, uint32_t colour,
                            uint8_t inner_line, uint32_t inner_colour) {
  RasterSet* r = prepared_raster_set(*this);
  if (!r || !points || count < 1) return;
  agg::path_storage path;
  add_points(path, points, count, 0, 0);
  agg::conv_stroke<agg::path_storage> stroke(path);
  stroke.width(width);
  stroke.line_cap(agg::round_cap);
  stroke.line_join(agg::round_join);
  r->rasteriser.add_path(stroke);
  render_solid(*r, colour);
  if (!inner_line) return;
  // Drops the wide outline but keeps the clip and filling rule. The inner line is drawn second so
  // that it lies on top.
  r->rasteriser.reset();
  agg::conv_stroke<agg::path_storage> inner(path);
  // Dividing by 4.0 keeps the fraction: width 6 gives 1.5. Caps and joins are not set, so this
  // stroke has AGG's butt caps and miter joins.
  inner.width(width / 4.0);
  r->rasteriser.add_path(inner);
  render_solid(*r, inner_colour);
}

void GGfx::draw_image_transformed(const GfxPoint* corners, const double* uv, int32_t count,
                                  const BMCacheEntry* image) {
  if (count != 3 && count != 4) return;
  RasterSet* r = prepared_raster_set(*this);
  if (!r || !corners || !uv || !image || !image->pixels || image->width == 0 || image->height == 0) return;
  const int32_t bpp = bytes_per_pixel(image->format);
  if (bpp != 2 && bpp != 4) return;
  double dst[8], src[8];
  for (int32_t i = 0; i < count; ++i) {
    dst[2 * i] = (corners[i].x + m_viewport_x * 256.0) * kFix;
    dst[2 * i + 1] = (corners[i].y + m_viewport_y * 256.0) * kFix;
    // Image positions are in source pixels: u = 0.5 on a 64-pixel width gives 32.
    src[2 * i] = uv[2 * i] * image->width;
    src[2 * i + 1] = uv[2 * i + 1] * image->height;
  }
  if (count == 3) {
    // Complete both parallelograms: p3 = p2 + p0 - p1.
    for (double* q : {dst, src}) {
      // Corners must follow the outline in order: (0,0), (10,0), (10,5) give (0,5) as the fourth.
      q[6] = q[4] + q[0] - q[2];
      q[7] = q[5] + q[1] - q[3];
    }
  }
  r->rasteriser.move_to_d(dst[0], dst[1]);
  for (int32_t i = 1; i < 4; ++i) r->rasteriser.line_to_d(dst[2 * i], dst[2 * i + 1]);
  if (count == 4) {
    agg::trans_perspective check;
    const bool valid = check.quad_to_quad(dst, src) && check.is_valid();
    // A quad without a usable perspective mapping, or a 1x1 image, is filled with the image's
    // first pixel made opaque. The outline added above serves this fill too.
    if (!valid || (image->width == 1 && image->height == 1)) {
      const uint8_t* p = image->pixels;
      const uint32_t first = bpp == 2 ? widen565(p[0] | static_cast<uint32_t>(p[1]) << 8) : rgba_word(p[0], p[1], p[2]);
      render_solid(*r, first | kOpaque);
      return;
    }
    // Destination comes first because the mapping runs from screen to image. Positions are exact
    // at the ends of each span and linear in between.
    agg::span_interpolator_persp_lerp<> interpolator(dst, src);
    render_image(*r, *image, interpolator);
    return;
  }
  // Uses only the first three corners of each set; the computed fourth serves the outline.
  agg::trans_affine affine(dst, src);
  agg::span_interpolator_linear<> interpolator(affine);
  render_image(*r, *image, interpolator);
}

}  // namespace zcore
