#pragma once
// Process-wide rendering state: the current GGfx and a mirror of its clip,
// the shared work area (edge records of fill_polygon, column counters of
// fill_convex_aa) and the AGG rasteriser set; the text engine's glyph cache
// is built and freed with them. One draw at a time per process.
#include <cstddef>
#include <cstdint>

#include "common/core/Status.h"
#include "render/gfx/GGfx.h"

namespace zcore {

struct RasterSet;

inline constexpr size_t kWorkAreaBytes = 10752;

// Releases any previous state, then allocates the work area and the
// rasteriser set and lets the text engine build its state.
Status init_render_globals();
void release_render_globals();

GGfx* current_gfx();
void set_current_gfx(GGfx* gfx);
const GfxClip& clip_mirror();
void set_clip_mirror(const GfxClip& clip);

// Null before init_render_globals.
RasterSet* raster_set();
uint8_t* work_area();
size_t work_area_size();
// Grows the work area to at least `bytes` (at bind time, never while
// drawing); false when there is no work area or memory runs out.
bool reserve_work_area(size_t bytes);
// A second scratch block for operations without the work area's limits
// (large polygons); grown on demand and kept until release. Null when
// memory runs out or the globals do not exist.
uint8_t* scratch_area(size_t bytes);

}  // namespace zcore
