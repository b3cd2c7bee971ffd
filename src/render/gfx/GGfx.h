#pragma once
// GGfx: the engine's software 2D renderer. It draws 0xAABBGGRR pixels (bytes
// R, G, B, A in memory) into a buffer owned by someone else, through 22
// virtual operations that layers, labels and icons call. Integer operations
// take whole pixels relative to the viewport origin; operations taking 24.8
// points say so. Everything is clipped to the clip rectangle except clear.
//
// Rendering state is process-wide (RenderGlobals.h): the GGfx last bound
// with set_target is the current one, and the shared rasteriser draws into
// its buffer. One GGfx draws at a time per process.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

struct FT_Outline_;

namespace zcore {

class BMCacheEntry;
class GGlyphPath;

// Format codes recorded by set_target (drawing is always 32-bit).
enum GfxTargetFormat : uint32_t {
  kTargetDirect = 2,     // the caller's 32-bit buffer
  kTargetToBgra = 3,     // internal buffer delivered as B, G, R, A
  kTargetToRgb24 = 4,    // internal buffer delivered as 24-bit R, G, B
  kTargetUnbound = 6,
};

struct GfxClip {
  int32_t x0, y0, x1, y1;  // x0, y0 inclusive; x1, y1 exclusive
};

class GGfx {
 public:
  GGfx();
  virtual ~GGfx();
  GGfx(const GGfx&) = delete;
  GGfx& operator=(const GGfx&) = delete;

  // Binds a buffer (stride (pitch + 3) >> 2 pixels), makes this GGfx the
  // current one, attaches the shared rasteriser and resets the clip.
  void set_target(uint32_t* pixels, int32_t width, uint32_t pitch, int32_t height, uint32_t format);
  void get_target(uint32_t** pixels, int32_t* width, int32_t* stride, int32_t* height) const;

  void set_clip(int32_t x, int32_t y, int32_t w, int32_t h);
  void reset_clip();

  // Slots 0 .. 21.
  virtual void set_viewport(int32_t x, int32_t y, int32_t w, int32_t h);
  virtual void reset_viewport();
  virtual void clear(uint32_t colour);
  virtual void blend_pixel(int32_t x, int32_t y, uint32_t colour);
  virtual void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
  virtual void draw_line_aa(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);
  virtual void fill_polygon(const GfxPoint* points, int32_t count, uint32_t colour);
  virtual void draw_polyline(const GfxPoint* points, int32_t count, uint32_t colour);
  // centre in 24.8; diameter and line width in pixels.
  virtual void draw_circle(GfxPoint centre, int32_t diameter, uint32_t colour, int32_t line_width,
                           uint8_t filled);
  virtual void fill_rect(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour);
  virtual void blit(int32_t x, int32_t y, const uint32_t* source, int32_t w, int32_t h,
                    int32_t source_pitch);
  // A Windows BMP file image in memory (24 or 32 bits, or 16 bits 5-6-5).
  virtual void draw_bmp(int32_t x, int32_t y, const uint8_t* bmp);
  virtual void draw_bitmap_scaled(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                  const BMCacheEntry* bitmap, uint8_t alpha);
  // shading: x origin, unused, y origin, unused, width, height, and the
  // brightness at the top-left, top-right, bottom-left, bottom-right corners.
  virtual void draw_bitmap_shaded(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                  const BMCacheEntry* bitmap, const int32_t* shading);
  // corners in 24.8; uv: one (u, v) pair per corner, 0 to 1 across the image.
  virtual void draw_image_transformed(const GfxPoint* corners, const double* uv, int32_t count,
                                      const BMCacheEntry* image);
  // points and stroke width in 24.8; butt caps, miter joins.
  virtual void draw_aa_path(const GfxPoint* points, int32_t count, uint32_t colour, int32_t width,
                            uint8_t closed);
  // points in 24.8; the colour's own alpha is not applied.
  virtual void fill_convex_aa(const GfxPoint* points, int32_t count, uint32_t colour);
  // direction: cosine and sine of the text direction in 16.16.
  virtual void draw_glyph_transformed(int32_t x, int32_t y, const GGlyphPath* glyph, int32_t size,
                                      uint32_t colour, int32_t cosine, int32_t sine);
  virtual void draw_text(int32_t x, int32_t y, const char16_t* text, int32_t length, uint32_t unused,
                         uint32_t colour);
  virtual void draw_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour);
  // points in 24.8 full-buffer coordinates (no viewport origin); width in
  // pixels; round caps and joins; optional inner line of a quarter width.
  virtual void draw_aa_polyline(const GfxPoint* points, int32_t count, int32_t width, uint32_t colour,
                                uint8_t inner_line, uint32_t inner_colour);
  virtual void draw_glyph(const FT_Outline_* outline, int32_t x, int32_t y, int32_t size,
                          uint32_t colour);

  // Anti-aliased fill of a 24.8 polygon (viewport origin added), non-zero rule.
  void fill_path_aa(const GfxPoint* points, int32_t count, uint32_t colour);

  // The renderer's own additions for the wide-line and outline helpers:
  // fill_polygon for 24.8 points, with no limit on the number of edges;
  // draw_line stepping with the blend rule (full alpha gives the colour).
  void fill_polygon_large(const GfxPoint* points, int32_t count, uint32_t colour);
  void draw_line_blended(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour);

  // Road-number labels; each returns the height it used (14 and 16).
  int32_t draw_label_box(int32_t x, int32_t y, uint32_t colour, uint32_t text_colour,
                         const char16_t* text, int32_t length);
  int32_t draw_label_badge(int32_t x, int32_t y, uint32_t colour, uint32_t text_colour,
                           const char16_t* text, int32_t length);

  // TrueType text through the installed text engine (TextEngine.h); the
  // width in pixels, 0 when no engine is installed.
  int32_t draw_text_ttf(const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                        uint32_t colour);

  // TrueType text styles and helpers (GGfxTrueType.cpp). The halo is a ring
  // of the halo colour under every glyph; the slanted style leans the text
  // right and stays set until set_text_matrix(null). Widths as draw_text_ttf.
  int32_t draw_text_halo(const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                         uint32_t colour, uint32_t halo_colour);
  int32_t draw_text_slanted(const char16_t* text, int32_t length, int32_t x, int32_t y, int32_t size,
                            uint32_t colour);
  // The width draw_text_ttf would return, drawing nothing.
  int32_t measure_text_ttf(const char16_t* text, int32_t length, int32_t size);
  // Four 16.16 words (xx, xy, yx, yy) into the process-wide text matrix,
  // which this GGfx then uses; null clears this GGfx's matrix.
  void set_text_matrix(const int32_t* matrix);
  // The cached glyph by index in the current face, or by character (glyph
  // index 0) with fallback to the other faces (GlyphLookup.h).
  GGlyphPath* lookup_glyph(uint32_t glyph_index, uint32_t character);
  // Shapes an Arabic word into glyph indices of the shaper's face, which
  // becomes the current font (ArabicShaper.h); out holds length entries.
  uint32_t shape_arabic(const char16_t* text, uint32_t length, uint32_t* out);

  // State read by the text engine, the rasteriser glue and tests.
  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  int32_t stride() const { return m_stride; }
  uint32_t* pixels() const { return m_pixels; }
  uint32_t format() const { return m_format; }
  uint32_t pitch() const { return m_pitch; }
  const GfxClip& clip() const { return m_clip; }
  int32_t viewport_x() const { return m_viewport_x; }
  int32_t viewport_y() const { return m_viewport_y; }
  bool has_viewport() const { return m_saved_pixels != nullptr; }

  uint32_t font_index = 0;
  uint32_t halo = 0;
  uint32_t halo_colour = 0;
  int32_t* text_matrix = nullptr;  // null or the process-wide 2x2 16.16 matrix

 private:
  void mirror_clip();
  uint32_t* row(int32_t y) const { return m_pixels + static_cast<intptr_t>(y) * m_stride; }
  void stretch(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const BMCacheEntry& bitmap,
               uint8_t alpha, const int32_t* shading);

  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t* m_pixels = nullptr;
  uint32_t m_format = kTargetUnbound;
  int32_t m_stride = 0;
  uint32_t m_pitch = 0;
  GfxClip m_clip = {0, 0, 0, 0};
  uint32_t* m_saved_pixels = nullptr;
  int32_t m_saved_stride = 0;
  int32_t m_saved_width = 0;
  int32_t m_saved_height = 0;
  int32_t m_viewport_x = 0;
  int32_t m_viewport_y = 0;
};

// The point at `distance` pixels before p1 on the line from p0 to p1.
void point_before_end(GfxPoint p0, GfxPoint p1, int32_t distance, GfxPoint* out);

// Width of a text in the built-in bitmap font: 1 plus the advances; length
// -1 measures up to the terminating 0.
int32_t measure_bitmap_text(const char16_t* text, int32_t unused, int32_t length);

}  // namespace zcore
