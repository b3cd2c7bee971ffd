#pragma once
// The process-wide AGG objects: a rendering buffer over the bound GGfx
// buffer, our exact pixel format, a renderer base whose clip box mirrors
// the GGfx clip (inclusive, full-buffer coordinates), a solid scanline
// renderer and the 24.8 anti-aliasing rasteriser (non-zero rule).
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include "render/gfx/ExactBlender.h"

namespace zcore {

struct RasterSet {
  using Base = agg::renderer_base<ExactPixfmt>;
  using Solid = agg::renderer_scanline_aa_solid<Base>;

  RasterSet() : pixfmt(buffer), base(pixfmt), solid(base) {}

  agg::rendering_buffer buffer;
  ExactPixfmt pixfmt;
  Base base;
  Solid solid;
  agg::rasterizer_scanline_aa<> rasteriser;
  agg::scanline_u8 scanline;
};

class GGfx;

// The process-wide set, reset and clipped to the bound clip, when `gfx` is
// the GGfx it draws for; null otherwise.
RasterSet* prepared_raster_set(const GGfx& gfx);
// Renders what the rasteriser holds in one colour.
void render_solid(RasterSet& r, uint32_t colour);

}  // namespace zcore
