#pragma once
// The street-attribute layer (type code 70): marks the frame's street table
// from the attribute records of each QNode. Tunnels (flag 16) are drawn
// dashed; from QNode zoom level 13 on, one-way streets of class 2 and up
// get their direction and streets without travel centre dashes. Its
// begin_draw registers the arrow (parameter 0) and centre-dash (parameter
// 2) colours. It keeps six parameters; indexes 4 and 5 store
// (value & 0xFFFFFF) | 0x7E000000.
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_stattr : public GRenderLayer {
 public:
  static constexpr uint32_t kAttrParams = 6;
  static constexpr uint16_t kDashedFlag = 16;
  static constexpr uint32_t kMarkZoom = 13;

  explicit GRenderLayer_stattr(uint32_t code = 70) : m_code(code) {}

  Status set_param(GMapRenderer* renderer, uint32_t index, uint32_t value) override;
  uint32_t get_param(GMapRenderer* renderer, uint32_t index) const override;
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 private:
  uint32_t m_code;
  uint32_t m_more[kAttrParams - kParams] = {};
};

}  // namespace zcore
