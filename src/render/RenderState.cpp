/*
 * Forwards building and releasing of the render state to the text state.
 */
#include "render/RenderState.h"

#include "render/TextState.h"

namespace zcore {

Status rebuild_render_state() { return init_text_state(); }
void release_render_state() { release_text_state(); }

}  // namespace zcore
