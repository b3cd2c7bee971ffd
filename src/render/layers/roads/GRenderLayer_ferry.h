#pragma once
// The ferry layer (type code 62, class 9): every visible ferry line enters
// the street table and is drawn at once as dashes of one pixel in
// parameter 0, a dash and a gap each the dash length.
#include "render/layers/roads/GRenderLayer_street.h"

namespace zcore {

class GRenderLayer_ferry : public GRenderLayer_street {
 public:
  // At least 8 pixels (24.8).
  static constexpr int32_t kMinDash = 2048;

  explicit GRenderLayer_ferry(uint32_t code = 62) : GRenderLayer_street(code) {}

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  int32_t dash_length() const { return m_dash; }

 protected:
  int32_t m_dash = kMinDash;
};

}  // namespace zcore
