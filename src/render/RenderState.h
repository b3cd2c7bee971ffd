#pragma once
// How the font list builds and releases the process-wide render state that
// text needs (the FreeType library, the glyph cache).
#include "common/Status.h"

namespace zcore {

Status rebuild_render_state();
void release_render_state();

}  // namespace zcore
