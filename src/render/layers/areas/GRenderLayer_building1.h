#pragma once
// The second building style (type code 77): never flat, its outlines
// fading in with the fill.
#include "render/layers/areas/GRenderLayer_building.h"

namespace zcore {

class GRenderLayer_building1 : public GRenderLayer_building {
 public:
  explicit GRenderLayer_building1(uint32_t code = 77) : GRenderLayer_building(code) {}

 protected:
  BuildingFades style_fades(uint32_t resolution) const override {
    BuildingFades f = fades(resolution, zoom_mask);
    f.flat = false;
    f.outline = f.fill;
    return f;
  }
};

}  // namespace zcore
