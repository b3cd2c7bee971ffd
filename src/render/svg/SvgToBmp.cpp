#include "render/svg/SvgToBmp.h"

#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cmath>
#include <new>

#include "render/image/BmpImage.h"
#include "render/gfx/RasterSet.h"
#include "render/gfx/RenderGlobals.h"
#include "render/svg/svg_parser.h"
#include "render/svg/svg_path_renderer.h"

namespace zcore {
namespace {

// The document-to-bitmap transform; false when the view box gives no
// finite, non-zero scale (nothing is drawn then).
bool document_transform(svg_path_renderer& path, int32_t width, int32_t height, bool fit,
                        agg::trans_affine* mtx) {
  double x = path.view_box_x(), y = path.view_box_y();
  double w = path.view_box_w(), h = path.view_box_h();
  if (w == 0.0) {
    // The maximum coordinates themselves, not the extents.
    double x1, y1, x2, y2;
    path.bounding_rect(&x1, &y1, &x2, &y2);
    x = x1, y = y1, w = x2, h = y2;
  }
  const double sx = width / w, sy = height / h;
  if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0) return false;
  double tx = -x, ty = -y;
  if (!fit) {
    *mtx = agg::trans_affine_scaling(sx, sy);
  } else {
    const double s = sx < sy ? sx : sy;
    if (sx < sy)
      ty += (height - s * h) * 0.5;
    else
      tx += (width - s * w) * 0.5;
    *mtx = agg::trans_affine_scaling(s);
  }
  // The translation is in output pixels, applied after the scaling.
  *mtx *= agg::trans_affine_translation(tx, ty);
  return std::isfinite(mtx->tx) && std::isfinite(mtx->ty);
}

uint8_t* svg_to_bmp(const void* document, uint32_t length, int32_t width, int32_t height, bool fit) {
  if (width <= 0 || height <= 0 || width > kMaxSvgBitmapEdge || height > kMaxSvgBitmapEdge) return nullptr;
  // make_bmp32 checks width x height x 4 + 54 against 32 bits first.
  uint8_t* bmp = make_bmp32(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  if (!bmp) return nullptr;
  try {
    svg_path_renderer path;
    svg_parser parser(path);
    parser.parse(document, length);
    agg::trans_affine mtx;
    if (!document_transform(path, width, height, fit, &mtx)) return bmp;

    agg::rendering_buffer buffer(bmp_pixels(bmp), static_cast<unsigned>(width), static_cast<unsigned>(height),
                                 width * 4);
    // Straight (not premultiplied) alpha in the BMP's own byte order: AGG's
    // plain blender. The icon is blended again, by the renderer's own rule,
    // when it is drawn into the map.
    agg::pixfmt_bgra32_plain pixels(buffer);
    agg::renderer_base<agg::pixfmt_bgra32_plain> ren(pixels);
    ren.clip_box(0, 0, width - 1, height - 1);
    // The process-wide rasteriser and scanline when the render globals
    // exist (each GGfx operation sets up its own state), else our own.
    if (RasterSet* shared = raster_set()) {
      path.render(shared->rasteriser, shared->scanline, ren, mtx, ren.clip_box(), 1.0);
      shared->rasteriser.reset();
    } else {
      agg::rasterizer_scanline_aa<> ras;
      agg::scanline_u8 sl;
      path.render(ras, sl, ren, mtx, ren.clip_box(), 1.0);
    }
  } catch (const std::bad_alloc&) {
    // The image keeps what was drawn before the heap ran out.
  }
  return bmp;
}

}  // namespace

uint8_t* render_svg_to_bmp(const void* document, uint32_t length, int32_t width, int32_t height) {
  return svg_to_bmp(document, length, width, height, false);
}

uint8_t* render_svg_to_bmp_fit(const void* document, uint32_t length, int32_t width, int32_t height) {
  return svg_to_bmp(document, length, width, height, true);
}

}  // namespace zcore
