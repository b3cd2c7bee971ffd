#pragma once
// The rail layer (type code 50): railway lines as alternating dashes, each
// step in a colour mixed from parameters 0 and 1 (more opaque at finer
// zooms) and every other step overlaid a pixel thinner in parameter 1.
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_rail : public GRenderLayer {
 public:
  static constexpr int32_t kMinDash = 2048;  // 8 pixels (24.8)

  explicit GRenderLayer_rail(uint32_t code = 50) : m_code(code) {}

  // The mix weight: 128 below QNode zoom level 12, 180 at 12, 255 above.
  static int32_t alpha_at(uint32_t zoom);

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  uint32_t mixed_colour() const { return m_mixed; }
  int32_t dash_length() const { return m_dash; }

 private:
  uint32_t m_code;
  uint32_t m_mixed = 0;
  int32_t m_dash = kMinDash;
};

}  // namespace zcore
