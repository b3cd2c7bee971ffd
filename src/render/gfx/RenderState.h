#pragma once
// How the font list builds and releases the process-wide render state:
// the render globals with the TrueType text engine installed, whose state
// holds the FreeType library, the font list and the glyph cache.
#include "common/core/Status.h"

namespace zcore {

Status rebuild_render_state();
void release_render_state();

}  // namespace zcore
