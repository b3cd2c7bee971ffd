/*
 * Keeps one hook table in a function-local static that the setter overwrites whole; the first
 * access also registers a process reset that puts the empty table back.
 */
#include "render/RoadLayerHooks.h"

#include "common/core/ProcessState.h"

namespace zcore {
namespace {

RoadLayerHooks& hooks() {
  static RoadLayerHooks h;
  static const bool registered = [] {
    register_process_reset("road layer hooks", [] { hooks() = RoadLayerHooks{}; });
    return true;
  }();
  (void)registered;
  return h;
}

}  // namespace

void set_road_layer_hooks(const RoadLayerHooks& h) { hooks() = h; }
const RoadLayerHooks& road_layer_hooks() { return hooks(); }

}  // namespace zcore
