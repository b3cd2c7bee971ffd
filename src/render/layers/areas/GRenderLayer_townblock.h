#pragma once
// Town blocks (type code 78): the building fades, always drawn flat.
#include "render/layers/areas/GRenderLayer_building.h"

namespace zcore {

class GRenderLayer_townblock : public GRenderLayer_building {
 public:
  explicit GRenderLayer_townblock(uint32_t code = 78) : GRenderLayer_building(code) {}

 protected:
  BuildingFades style_fades(uint32_t resolution) const override {
    BuildingFades f = fades(resolution, zoom_mask);
    f.flat = true;
    return f;
  }
};

}  // namespace zcore
