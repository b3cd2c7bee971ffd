#pragma once
// The calls the map-data manager makes into the subsystems above it, which
// register them: routing loads and releases the routing corridor file
// ("quadroute.dat", one folder above the cache root; both
// hooks get the cache root, so a table is kept per file); the renderer clears
// its process-wide level-ranges-computed flag when a new main header is
// installed. Unregistered hooks do nothing, so the map-data store links
// and runs without those subsystems.
#include "common/text/GString.h"

namespace zcore {

using CorridorLoadHook = void (*)(const GString& cache_root);
using CorridorReleaseHook = void (*)(const GString& cache_root);
using LevelRangesResetHook = void (*)();

// Either may be null. Returns nothing; a later call replaces the hooks.
void set_corridor_file_hooks(CorridorLoadHook load, CorridorReleaseHook release);
void set_level_ranges_reset_hook(LevelRangesResetHook reset);

// Run the registered hook, if any.
void load_corridor_file(const GString& cache_root);
void release_corridor_file(const GString& cache_root);
void reset_level_ranges();

}  // namespace zcore
