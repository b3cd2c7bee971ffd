#pragma once
// Loading the renderer's resources when a map starts.
#include "common/core/Status.h"

namespace zcore {

// Reopens the process-wide resource container at path (its header and
// language list; ResourceFile::open), then builds the font list with the
// built-in face of item 0, reading multi-part item 29 with it
// (init_fonts(0, 29, 0, null)). The first failing status.
Status load_map_resources(const char16_t* path);

}  // namespace zcore
