/*
 * Holds the process-wide function pointers through which the map-data store calls code that
 * registers itself at run time. Each pointer is an atomic that a setter overwrites. A caller loads
 * it once into a local and tests and calls that copy, so clearing the hook on another thread
 * cannot cause a null call.
 */
#include "mapdata/store/GMapDataHooks.h"

#include <atomic>

namespace zcore {
namespace {

std::atomic<CorridorLoadHook> g_load{nullptr};
std::atomic<CorridorReleaseHook> g_release{nullptr};
std::atomic<LevelRangesResetHook> g_level_ranges{nullptr};
std::atomic<DataChangeHook> g_data_change{nullptr};

}  // namespace

void set_corridor_file_hooks(CorridorLoadHook load, CorridorReleaseHook release) {
  g_load.store(load);
  g_release.store(release);
}

void set_level_ranges_reset_hook(LevelRangesResetHook reset) { g_level_ranges.store(reset); }

void set_data_change_hook(DataChangeHook hook) { g_data_change.store(hook); }

void load_corridor_file(const GString& cache_root) {
  if (CorridorLoadHook hook = g_load.load()) hook(cache_root);
}

void release_corridor_file(const GString& cache_root) {
  if (CorridorReleaseHook hook = g_release.load()) hook(cache_root);
}

void reset_level_ranges() {
  if (LevelRangesResetHook hook = g_level_ranges.load()) hook();
}

void notify_data_change(const GMapDataManager* manager) {
  if (DataChangeHook hook = g_data_change.load()) hook(manager);
}

}  // namespace zcore
