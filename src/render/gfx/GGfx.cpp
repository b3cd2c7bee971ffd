// GGfx binding, clip, viewport and the rectangle, pixel and circle operations.
#include "render/gfx/GGfx.h"

#include <algorithm>
#include <cstring>

#include "render/gfx/PixelMix.h"
#include "render/gfx/RasterSet.h"
#include "render/gfx/RenderGlobals.h"
#include "common/geometry/GeoMath.h"
#include "render/text/TextEngine.h"

namespace zcore {
namespace {

// Adds in 64 bits and saturates, so a huge extent ends at the int32 limit instead of wrapping to a
// negative edge.
int32_t clamp_sum(int32_t a, int32_t b) {
  const int64_t s = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

GGfx::GGfx() = default;

GGfx::~GGfx() {
  // Another GGfx may have become current since; its binding must survive this destructor.
  if (current_gfx() == this) set_current_gfx(nullptr);
}

// The order matters: mirror_clip updates the rasteriser for the current GGfx alone, so this one
// becomes current first, and attaching the base resets AGG's own clip box, so the clip is set
// last.
void GGfx::set_target(uint32_t* pixels, int32_t width, uint32_t pitch, int32_t height, uint32_t format) {
  m_pixels = pixels;
  m_width = width;
  m_height = height;
  m_pitch = pitch;
  // Bytes to whole pixels, rounded up: a pitch of 1026 gives 257.
  m_stride = static_cast<int32_t>((static_cast<uint64_t>(pitch) + 3) >> 2);
  m_format = format;
  set_current_gfx(this);
  if (RasterSet* r = raster_set()) {
    // An unusable target is attached as 0 by 0, which leaves AGG no pixel to write.
    const bool usable = pixels && width > 0 && height > 0;
    r->buffer.attach(reinterpret_cast<uint8_t*>(pixels), usable ? static_cast<unsigned>(width) : 0,
                     usable ? static_cast<unsigned>(height) : 0, m_stride * 4);
    r->base.attach(r->pixfmt);
    // fill_convex_aa keeps one 32-bit counter per column of the stride.
    reserve_work_area(static_cast<size_t>(std::max(m_stride, 0)) * 4);
  }
  reset_clip();
}

// Any of the outputs may be null. The stride comes back in pixels, although set_target takes a
// pitch in bytes.
void GGfx::get_target(uint32_t** pixels, int32_t* width, int32_t* stride, int32_t* height) const {
  if (pixels) *pixels = m_pixels;
  if (width) *width = m_width;
  if (stride) *stride = m_stride;
  if (height) *height = m_height;
}

void GGfx::mirror_clip() {
  set_clip_mirror(m_clip);
  RasterSet* r = raster_set();
  if (!r || current_gfx() != this) return;
  // AGG's clip_box sorts its corners, so an empty range such as 5 to 5, passed as 5 and 4, would
  // open two columns instead of none.
  if (m_clip.x1 <= m_clip.x0 || m_clip.y1 <= m_clip.y0) {
    r->base.reset_clipping(false);  // an empty clip shows nothing
    return;
  }
  // AGG is attached to the whole buffer and takes inclusive corners: a clip of 0 to 100 in a
  // viewport at x = 20 becomes 20 to 119.
  r->base.clip_box(m_clip.x0 + m_viewport_x, m_clip.y0 + m_viewport_y, m_clip.x1 + m_viewport_x - 1,
                   m_clip.y1 + m_viewport_y - 1);
}

// The far edges use the origin as given, not the clamped one: x = -10 and w = 50 leave 0 to 40. A
// rectangle outside the target gives an empty or inverted range, which draws nothing.
void GGfx::set_clip(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_clip.x0 = std::max(x, 0);
  m_clip.y0 = std::max(y, 0);
  m_clip.x1 = std::min(clamp_sum(x, w), m_width);
  m_clip.y1 = std::min(clamp_sum(y, h), m_height);
  mirror_clip();
}

void GGfx::reset_clip() {
  m_clip = {0, 0, m_width, m_height};
  mirror_clip();
}

// Narrows the target to a part of the buffer, whose corner becomes (0, 0) for drawing. One level
// is saved, so reset_viewport is to be called before the next viewport is set.
void GGfx::set_viewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  m_saved_pixels = m_pixels;
  m_saved_stride = m_stride;
  m_saved_width = m_width;
  m_saved_height = m_height;
  // The viewport must lie inside the buffer: its origin and size are held
  // to the buffer, so no row of it reaches past the buffer's end.
  x = std::clamp(x, 0, std::max(m_width, 0));
  y = std::clamp(y, 0, std::max(m_height, 0));
  m_viewport_x = x;
  m_viewport_y = y;
  m_width = std::clamp(w, 0, m_width - x);
  m_height = std::clamp(h, 0, m_height - y);
  // The stride stays that of the whole buffer, so moving the start pointer is enough to address
  // the viewport's rows.
  if (m_pixels) m_pixels += static_cast<intptr_t>(y) * m_stride + x;
  reset_clip();
}

void GGfx::reset_viewport() {
  // A null saved pointer means that no viewport is set, so a second reset changes nothing.
  if (!m_saved_pixels) return;
  m_pixels = m_saved_pixels;
  m_stride = m_saved_stride;
  m_width = m_saved_width;
  m_height = m_saved_height;
  m_saved_pixels = nullptr;
  m_viewport_x = 0;
  m_viewport_y = 0;
  reset_clip();
}

// Ignores the clip and fills the whole viewport.
void GGfx::clear(uint32_t colour) {
  if (!m_pixels) return;
  if (m_width <= 0 || m_height <= 0) return;
  // Rows that follow each other without a gap can be filled in one run; otherwise the pixels
  // between the rows must be left alone.
  if (m_stride == m_width) {
    fill_words(m_pixels, static_cast<size_t>(m_width) * m_height, colour);
    return;
  }
  for (int32_t y = 0; y < m_height; ++y) fill_words(row(y), static_cast<size_t>(m_width), colour);
}

void GGfx::blend_pixel(int32_t x, int32_t y, uint32_t colour) {
  if (x < m_clip.x0 || x >= m_clip.x1 || y < m_clip.y0 || y >= m_clip.y1) return;
  const int32_t a = static_cast<int32_t>(colour_alpha(colour));
  if (a == 0) return;
  uint32_t* p = row(y) + x;
  *p = blend(colour, *p, a);
}

void GGfx::fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
  if (x < m_clip.x0) {
    // x - x0 is negative here, so the hidden part comes off the width: x = -5 and w = 20 with the
    // clip at 0 leave 15.
    w = clamp_sum(w, x - m_clip.x0);
    x = m_clip.x0;
    if (w < 1) return;
  }
  if (y < m_clip.y0) {
    h = clamp_sum(h, y - m_clip.y0);
    y = m_clip.y0;
  }
  if (clamp_sum(x, w) > m_clip.x1) {
    w = m_clip.x1 - x;
    if (w < 1) return;
  }
  if (clamp_sum(y, h) > m_clip.y1) h = m_clip.y1 - y;
  // Catches a height used up by either the top or the bottom cut.
  if (h < 1) return;
  const int32_t a = static_cast<int32_t>(colour_alpha(colour));
  if (a == 0) return;
  for (int32_t r = y; r < y + h; ++r) {
    uint32_t* p = row(r) + x;
    if (a == 255) {
      fill_words(p, static_cast<size_t>(w), colour);
    } else {
      for (int32_t i = 0; i < w; ++i) p[i] = mix(colour, p[i], a);
    }
  }
}

// Copies pixels as they are, alpha included, without blending.
void GGfx::blit(int32_t x, int32_t y, const uint32_t* source, int32_t w, int32_t h, int32_t source_pitch) {
  if (!source || x >= m_clip.x1 || clamp_sum(x, w) < m_clip.x0 || y >= m_clip.y1 ||
      clamp_sum(y, h) < m_clip.y0) {
    return;
  }
  // The pitch is in bytes and is rounded down to whole pixels here.
  const intptr_t source_stride = (static_cast<uint32_t>(source_pitch) & ~3u) / 4;
  int32_t sx = 0, sy = 0;
  if (x < m_clip.x0) {
    // What is cut off at the left or top is also skipped in the source, so the visible part keeps
    // its place.
    sx = m_clip.x0 - x;
    w -= sx;
    x = m_clip.x0;
  }
  if (y < m_clip.y0) {
    sy = m_clip.y0 - y;
    h -= sy;
    y = m_clip.y0;
  }
  w = std::min(w, m_clip.x1 - x);
  h = std::min(h, m_clip.y1 - y);
  if (w < 1 || h < 1) return;
  for (int32_t r = 0; r < h; ++r) {
    std::memcpy(row(y + r) + x, source + (sy + r) * source_stride + sx, static_cast<size_t>(w) * 4);
  }
}

// Takes two opposite corners, not a corner and a size as fill_rect does.
void GGfx::draw_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) {
  draw_line(x0, y0, x1, y0, colour);
  draw_line(x0, y1, x1, y1, colour);
  draw_line(x0, y0, x0, y1, colour);
  draw_line(x1, y0, x1, y1, colour);
}

void GGfx::draw_polyline(const GfxPoint* points, int32_t count, uint32_t colour) {
  if (!points || count < 2) return;
  // The path stays open: the last point is not joined to the first.
  for (int32_t i = 1; i < count; ++i) {
    draw_line_aa(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y, colour);
  }
}

void GGfx::draw_circle(GfxPoint c, int32_t diameter, uint32_t colour, int32_t line_width, uint8_t filled) {
  if (diameter == 0 || line_width == 0) return;
  // Half the diameter in 1/256 pixel.
  const int32_t r = diameter * 128;
  GfxPoint poly[16];
  int32_t n = 0;
  if (diameter >= 24) {
    for (int32_t k = 0; k < 16; ++k) {
      // Sixteen steps of 32 make up the 512 units of a full turn.
      const int32_t a = 32 * k;
      poly[n++] = {c.x + ((sin512(a) * r) >> 8), c.y + ((cos512(a) * r) >> 8)};
    }
  } else {
    // The octagon's diagonal offset, about r times cos 45 degrees: diameter 10 gives r = 1280 and
    // d = 906.
    const int32_t d = (diameter * 92800) >> 10;
    const GfxPoint octagon[8] = {{c.x, c.y + r},     {c.x - d, c.y + d}, {c.x - r, c.y},
                                 {c.x - d, c.y - d}, {c.x, c.y - r},     {c.x + d, c.y - d},
                                 {c.x + r, c.y},     {c.x + d, c.y + d}};
    for (const GfxPoint& p : octagon) poly[n++] = p;
  }
  if (filled) {
    fill_convex_aa(poly, n, colour);
  } else {
    draw_aa_path(poly, n, colour, line_width << 8, 1);
  }
}

void GGfx::draw_glyph_transformed(int32_t x, int32_t y, const GGlyphPath* glyph, int32_t size,
                                  uint32_t colour, int32_t cosine, int32_t sine) {
  if (TextEngine* t = text_engine()) t->draw_glyph_transformed(*this, x, y, glyph, size, colour, cosine, sine);
}

void GGfx::draw_glyph(const FT_Outline_* outline, int32_t x, int32_t y, int32_t size, uint32_t colour) {
  if (TextEngine* t = text_engine()) t->draw_glyph(*this, outline, x, y, size, colour);
}

int32_t GGfx::draw_text_ttf(const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                            uint32_t colour) {
  TextEngine* t = text_engine();
  // Without a text engine nothing is drawn and the result is 0.
  return t ? t->draw_text_ttf(*this, text, length, x, y, size, colour) : 0;
}

// Finds the point at distance d from p1 on the way back to p0. Lines along an axis are solved
// exactly; when both points coincide the first case applies and the result is p1 moved by d in y.
void point_before_end(GfxPoint p0, GfxPoint p1, int32_t d, GfxPoint* out) {
  int32_t dx = p1.x - p0.x;
  int32_t dy = p1.y - p0.y;
  if (dx == 0) {
    *out = dy < 1 ? GfxPoint{p1.x, p1.y + d} : GfxPoint{p1.x, p1.y - d};
    return;
  }
  if (dy == 0) {
    *out = dx < 1 ? GfxPoint{p1.x + d, p1.y} : GfxPoint{p1.x - d, p1.y};
    return;
  }
  // Just the direction matters from here on, so both deltas are scaled down alike, which keeps the
  // squares small.
  dx >>= 4;
  dy >>= 4;
  while (dx > 1024 || dx < -1024 || dy > 1024 || dy < -1024) {
    dx >>= 1;
    dy >>= 1;
  }
  // For p0 = (0, 0), p1 = (768, 1024) and d = 160 the deltas are 48 and 64 and len is 80, so the
  // result is (672, 896).
  const int32_t len = static_cast<int32_t>(hypot_exact(dx, dy));
  // Deltas of 1 to 15 in both axes have shifted to 0, leaving no direction, so the end point
  // itself is returned.
  if (len == 0) {
    *out = p1;
    return;
  }
  *out = {p1.x - dx * d / len, p1.y - dy * d / len};
}

}  // namespace zcore
