#pragma once
// The water-line layer (type codes 100 to 103, one per zoom band): rivers
// and streams from the decoder cache's polylines, stroked z - 9 pixels
// wide (at least 1) in parameter 0. Map data in the old layout has none.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_waterline : public GRenderLayer {
 public:
  explicit GRenderLayer_waterline(uint32_t code) : m_code(code) {}

  uint32_t get_kind() const override { return kLayerKindWater; }
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 private:
  uint32_t m_code;
};

}  // namespace zcore
