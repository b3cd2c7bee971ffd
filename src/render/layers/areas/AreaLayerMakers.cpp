/*
 * Creates the area layers for the factory's table, choosing a class or a setting by type code; a
 * failed allocation gives null, which the factory reports as out of memory.
 */
#include "render/layers/areas/AreaLayerMakers.h"

#include <new>

#include "render/layers/areas/GRenderLayer_building1.h"
#include "render/layers/areas/GRenderLayer_townblock.h"
#include "render/layers/areas/GRenderLayer_waterarea.h"
#include "render/layers/areas/GRenderLayer_waterline.h"

namespace zcore {

GRenderLayer* make_block_layer(uint32_t code) {
  // Code 104 is the flat variant; the other block codes pass 0.
  return new (std::nothrow) GRenderLayer_block(code, code == 104 ? 1 : 0);
}

GRenderLayer* make_building_layer(uint32_t code) {
  if (code == 77) return new (std::nothrow) GRenderLayer_building1(code);
  if (code == 78) return new (std::nothrow) GRenderLayer_townblock(code);
  // Code 72 ends up here.
  return new (std::nothrow) GRenderLayer_building(code);
}

GRenderLayer* make_waterarea_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_waterarea(code); }
GRenderLayer* make_waterline_layer(uint32_t code) { return new (std::nothrow) GRenderLayer_waterline(code); }

}  // namespace zcore
