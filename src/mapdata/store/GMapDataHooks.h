#pragma once
// The calls the map-data manager makes into the subsystems above it, which
// register them: routing loads and releases the routing corridor file
// ("quadroute.dat", one folder above the cache root; both
// hooks get the cache root, so a table is kept per file); the renderer clears
// its process-wide level-ranges-computed flag when a new main header is
// installed; routing drops the link tables it decoded from a manager
// before that manager's datasets or headers change (a dataset added or
// opened, a header installed, the shutdown; the hook may run with the
// manager's lookup mutex held). Unregistered hooks do nothing, so the map-data store links
// and runs without those subsystems.
#include "common/text/GString.h"

namespace zcore {

using CorridorLoadHook = void (*)(const GString& cache_root);
using CorridorReleaseHook = void (*)(const GString& cache_root);
using LevelRangesResetHook = void (*)();
class GMapDataManager;
using DataChangeHook = void (*)(const GMapDataManager* manager);

// Either may be null. Returns nothing; a later call replaces the hooks.
void set_corridor_file_hooks(CorridorLoadHook load, CorridorReleaseHook release);
void set_level_ranges_reset_hook(LevelRangesResetHook reset);
void set_data_change_hook(DataChangeHook hook);

// Run the registered hook, if any.
void load_corridor_file(const GString& cache_root);
void release_corridor_file(const GString& cache_root);
void reset_level_ranges();
void notify_data_change(const GMapDataManager* manager);

}  // namespace zcore
