/*
 * Keeps the process-wide drawing state in one record and controls its lifetime. Building it first
 * releases what was there, then creates the work area and raster set, re-attaches the current
 * target and starts the text engine. A release frees the blocks and the engine's state but keeps
 * the current GGfx, the clip and the engine pointer, so a rebuild can pick them up.
 */
#include "render/gfx/RenderGlobals.h"

#include <new>

#include "common/memory/Mem.h"
#include "common/core/ProcessState.h"
#include "render/gfx/RasterSet.h"
#include "render/text/TextEngine.h"

namespace zcore {
namespace {

struct Globals {
  GGfx* current = nullptr;
  GfxClip clip = {0, 0, 0, 0};
  uint8_t* work = nullptr;
  size_t work_size = 0;
  uint8_t* scratch = nullptr;
  size_t scratch_size = 0;
  RasterSet* raster = nullptr;
  TextEngine* text = nullptr;
  // True only after the engine's init_state succeeded; release_state is called and the engine
  // handed out only then.
  bool text_ready = false;
};

Globals& globals() {
  static Globals g;
  return g;
}

// Registration happens as a side effect of initialising this constant. The reset also clears the
// current GGfx and the clip, which a plain release keeps.
const bool registered = [] {
  register_process_reset("render globals", [] {
    release_render_globals();
    globals().current = nullptr;
    globals().clip = {0, 0, 0, 0};
  });
  return true;
}();

}  // namespace

Status init_render_globals() {
  (void)registered;
  release_render_globals();
  Globals& g = globals();
  if (mem_alloc(kWorkAreaBytes, &g.work) != kOk) return kOutOfMemory;
  g.work_size = kWorkAreaBytes;
  g.raster = new (std::nothrow) RasterSet();
  if (!g.raster) {
    // A failed build releases what was already made, so no half-built state remains.
    release_render_globals();
    return kOutOfMemory;
  }
  if (g.current) {
    // Re-attach the buffer of the GGfx bound before the state was rebuilt.
    uint32_t* pixels = nullptr;
    int32_t w = 0, stride = 0, h = 0;
    GGfx* gfx = g.current;
    gfx->get_target(&pixels, &w, &stride, &h);
    // The new raster set has no buffer yet, so the target is set again with its own values. A GGfx
    // with a viewport is left out.
    if (pixels && !gfx->has_viewport()) gfx->set_target(pixels, w, gfx->pitch(), h, gfx->format());
  }
  if (g.text) {
    const Status s = g.text->init_state();
    if (s != kOk) {
      release_render_globals();
      return s;
    }
    g.text_ready = true;
  }
  return kOk;
}

void release_render_globals() {
  Globals& g = globals();
  if (g.text && g.text_ready) g.text->release_state();
  g.text_ready = false;
  delete g.raster;
  g.raster = nullptr;
  mem_free(&g.work);
  g.work_size = 0;
  mem_free(&g.scratch);
  g.scratch_size = 0;
}

GGfx* current_gfx() { return globals().current; }
void set_current_gfx(GGfx* gfx) { globals().current = gfx; }
const GfxClip& clip_mirror() { return globals().clip; }
void set_clip_mirror(const GfxClip& clip) { globals().clip = clip; }

RasterSet* raster_set() { return globals().raster; }
uint8_t* work_area() { return globals().work; }
size_t work_area_size() { return globals().work_size; }

bool reserve_work_area(size_t bytes) {
  Globals& g = globals();
  if (!g.work) return false;
  if (bytes <= g.work_size) return true;
  // The block may move, so pointers taken from work_area() earlier must not be used after growing.
  if (mem_realloc(bytes, &g.work) != kOk) {
    // mem_realloc leaves the old block in the slot on failure.
    return false;
  }
  g.work_size = bytes;
  return true;
}

uint8_t* scratch_area(size_t bytes) {
  Globals& g = globals();
  if (!g.work) return nullptr;
  // The block never shrinks between releases. Growing may move it, so a pointer from an earlier
  // call may no longer hold.
  if (bytes > g.scratch_size) {
    if (mem_realloc(bytes, &g.scratch) != kOk) return nullptr;
    g.scratch_size = bytes;
  }
  return g.scratch;
}

void set_text_engine(TextEngine* engine) {
  Globals& g = globals();
  if (g.text && g.text_ready) g.text->release_state();
  g.text_ready = false;
  g.text = engine;
  // Before the globals exist the engine is only stored, and init_render_globals starts it later.
  if (engine && g.raster) g.text_ready = engine->init_state() == kOk;
}

TextEngine* text_engine() { return globals().text_ready ? globals().text : nullptr; }

}  // namespace zcore
