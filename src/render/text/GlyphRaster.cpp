#include "render/text/GlyphRaster.h"

#include FT_OUTLINE_H

#include <algorithm>

#include "render/gfx/GGfx.h"
#include "render/text/GGlyphPath.h"
#include "render/text/GlyphOutline.h"
#include "render/gfx/PixelMix.h"
#include "render/text/TextState.h"

namespace zcore {
namespace {

// Rows come from the rasteriser inside the clip box; the checks keep a
// span inside the clip whatever the outline holds.
void glyph_span_callback(int y, int count, const FT_Span* spans, void* user) {
  const GGfx& gfx = *static_cast<const GGfx*>(user);
  const GfxClip& clip = gfx.clip();
  if (y < clip.y0 || y >= clip.y1) return;
  const uint32_t colour = text_state().span_colour;
  const int32_t alpha = static_cast<int32_t>(colour_alpha(colour));
  uint32_t* row = gfx.pixels() + static_cast<intptr_t>(y) * gfx.stride();
  for (int i = 0; i < count; ++i) {
    const int32_t x0 = std::max<int32_t>(spans[i].x, clip.x0);
    const int32_t x1 = std::min<int32_t>(spans[i].x + static_cast<int32_t>(spans[i].len), clip.x1);
    const int32_t weight = (spans[i].coverage * alpha) >> 8;
    for (int32_t x = x0; x < x1; ++x) row[x] = blend(colour, row[x], weight);
  }
}

}  // namespace

void draw_glyph_outline(GGfx& gfx, const FT_Outline* outline, int32_t x, int32_t y, int32_t size, uint32_t colour) {
  TextState& s = text_state();
  const GfxClip& clip = gfx.clip();
  if (!s.library || !outline || !gfx.pixels() || clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return;
  FT_Outline& o = s.scratch;
  if (!outline_copy_into(*outline, &o, &s.scratch_points, &s.scratch_contours)) return;
  s.span_colour = colour;

  const int64_t half = size >> 1;
  int64_t ox = x, oy = static_cast<int64_t>(y) + size / 2;
  if (const int32_t* m = gfx.text_matrix) {
    ox = x + ((m[2] * half) >> 16);
    oy = y + ((m[0] * half) >> 16);
    FT_Matrix matrix = {m[0], m[1], m[2], m[3]};
    FT_Outline_Transform(&o, &matrix);
  }
  // Scaled to the size, flipped to point down and placed (26.6).
  for (int32_t i = 0; i < o.n_points; ++i) {
    FT_Vector& p = o.points[i];
    p.x = ((p.x * size) >> 4) + ox * 64;
    p.y = ((-(p.y * size)) >> 4) + oy * 64;
  }

  // The rasteriser sweeps every row of its clip box: the box is cut down to
  // the glyph's own pixels, and a glyph outside the clip is not rendered.
  FT_BBox box;
  FT_Outline_Get_CBox(&o, &box);
  FT_Raster_Params params = {};
  params.clip_box = {std::max<FT_Pos>(clip.x0, box.xMin >> 6), std::max<FT_Pos>(clip.y0, box.yMin >> 6),
                     std::min<FT_Pos>(clip.x1, (box.xMax + 63) >> 6), std::min<FT_Pos>(clip.y1, (box.yMax + 63) >> 6)};
  if (params.clip_box.xMin >= params.clip_box.xMax || params.clip_box.yMin >= params.clip_box.yMax) return;
  params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
  params.gray_spans = glyph_span_callback;
  params.user = &gfx;
  FT_Outline_Render(s.library, &o, &params);
}

void draw_glyph_rotated(GGfx& gfx, int32_t x, int32_t y, const GGlyphPath* glyph, int32_t size, uint32_t colour,
                        int32_t cosine, int32_t sine) {
  const GfxClip& clip = gfx.clip();
  const int64_t x64 = x, y64 = y;
  if (!glyph || x64 >= clip.x1 + static_cast<int64_t>(size) || y64 >= clip.y1 + static_cast<int64_t>(size) ||
      x64 + size < clip.x0 || y64 + size < clip.y0)
    return;
  // Negating INT32_MIN would overflow; no unit direction has it.
  const int32_t minus_sine = sine == INT32_MIN ? INT32_MAX : -sine;
  const int32_t matrix[4] = {cosine, sine, minus_sine, cosine};
  set_gfx_text_matrix(gfx, matrix);
  gfx.draw_glyph(&glyph->outline, x, y, size, colour);
}

void set_gfx_text_matrix(GGfx& gfx, const int32_t* matrix) {
  if (!matrix) {
    gfx.text_matrix = nullptr;
    return;
  }
  int32_t* shared = text_state().matrix;
  std::copy(matrix, matrix + 4, shared);
  gfx.text_matrix = shared;
}

}  // namespace zcore
