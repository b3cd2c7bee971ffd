/*
 * Installs the TrueType engine before building the globals, so that init_render_globals also
 * builds the engine's state.
 */
#include "render/gfx/RenderState.h"

#include "render/gfx/RenderGlobals.h"
#include "render/text/TrueTypeText.h"

namespace zcore {

Status rebuild_render_state() {
  set_text_engine(&truetype_text());
  return init_render_globals();
}

void release_render_state() { release_render_globals(); }

}  // namespace zcore
