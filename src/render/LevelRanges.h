#pragma once
// Whether renderers' level ranges are current, process-wide. The ranges
// themselves belong to each renderer, so one flag cannot say which of
// them were computed: a generation advances wherever the ranges go stale
// (a renderer's initialisation, a new main header of the map data, the
// process reset), and a renderer whose ranges are of an older generation
// recomputes them before a QNode pass.
#include <cstdint>

namespace zcore {

// Never 0, so 0 can stand for "never computed".
uint32_t level_ranges_generation();
// Advances the generation; the map-data store's reset hook.
void invalidate_level_ranges();

}  // namespace zcore
