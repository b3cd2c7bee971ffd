#pragma once
// The block-label layer (codes 28, 37, 45): names of land-use blocks,
// upright, with the text matrix cleared first. Code 37's records carry two
// leading bits.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_blockinfo : public GRenderLayer {
 public:
  explicit GRenderLayer_blockinfo(uint32_t code) : m_code(code) {}

  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 private:
  uint32_t m_code;
};

}  // namespace zcore
