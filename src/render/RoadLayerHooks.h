#pragma once
// What the frame asks of the road layers, which register it: preparing
// their per-frame width and font tables, dropping their per-frame scratch
// table after the frame, and the street pass the labels layer runs. Unset
// hooks do nothing, so the renderer draws without road layers.
namespace zcore {

class GMapRenderer;

struct RoadLayerHooks {
  void (*prepare_frame)(GMapRenderer& renderer) = nullptr;
  void (*finish_frame)(GMapRenderer& renderer) = nullptr;
  void (*draw_streets)(GMapRenderer& renderer) = nullptr;
};

// Process-wide; the process reset clears them.
void set_road_layer_hooks(const RoadLayerHooks& hooks);
const RoadLayerHooks& road_layer_hooks();

}  // namespace zcore
