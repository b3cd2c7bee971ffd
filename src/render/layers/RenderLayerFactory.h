#pragma once
// The layer factories: a draw-order list that names a layer without one
// creates it through the factory of its table and registers it with the
// renderer, owned by it.
#include <cstdint>

#include "common/core/Status.h"

namespace zcore {

class GMapRenderer;
class GRenderLayer;

using RenderLayerMaker = GRenderLayer* (*)(uint32_t code);

// The maker of a map-data type code (1 to 105), null when no class serves
// the code.
RenderLayerMaker render_layer_maker(uint32_t code);

// A map-data layer for a table-0 id, registered at index id & 0xFF: 0;
// 0x50000001 when bits 14-15 are set, the code is 0 or above 105 or no
// class serves it; 0x40000001 when memory runs out.
Status createRenderLayer(uint32_t id, GMapRenderer* renderer);

// A special layer by variant id & 0xFF (0 route composite, 1 maneuver
// arrow, 3 traffic), registered under the id with the owned flag set:
// 0, 0x50000001 for a variant without a class, 0x40000001 out of memory.
Status createSpecialRenderLayer(uint32_t id, GMapRenderer* renderer);

}  // namespace zcore
