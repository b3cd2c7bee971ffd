#pragma once
// The park-label layer (codes 17, 38): names of parks and leisure areas,
// slanted; the slant stays set as the text matrix afterwards.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_parkinfo : public GRenderLayer {
 public:
  explicit GRenderLayer_parkinfo(uint32_t code) : m_code(code) {}

  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 private:
  uint32_t m_code;
};

}  // namespace zcore
