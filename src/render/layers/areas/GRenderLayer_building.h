#pragma once
// The building layer (type code 72) and the base of the other building
// styles: buildings of 16 classes, class c filled in parameter 2c and
// outlined in 2c + 1 of its 32 parameters, with fades that bring the
// fill in over the first three quarters of the first visible QNode zoom
// level and the outlines over the first three quarters of the next. Drawn
// only with display flag 16, and not with 32 and 2 both set.
#include <cstdint>

#include "render/layers/areas/GRenderLayer_block.h"

namespace zcore {

// The fades of a building layer at a resolution.
struct BuildingFades {
  uint8_t fill = 0;
  uint8_t outline = 0;
  bool flat = false;
};

class GRenderLayer_building : public GRenderLayer_block {
 public:
  static constexpr uint32_t kClasses = 16;
  static constexpr uint32_t kBuildingParams = 2 * kClasses;

  explicit GRenderLayer_building(uint32_t code = 72) : GRenderLayer_block(code, 0) {}

  bool is_visible(const GMapRenderer& renderer) const override;
  // Parameters 0 to 31; a larger index answers 1 and stores nothing (and
  // reads as 0).
  Status set_param(GMapRenderer* renderer, uint32_t index, uint32_t value) override;
  uint32_t get_param(GMapRenderer* renderer, uint32_t index) const override;
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  // The fill fade rises from 0 at the scale B = 1024 << b where the lowest
  // visible level b begins to 255 three quarters of the way to 2B; the
  // outline fade does the same from 2B; the layer is flat below 2B - 1.
  static BuildingFades fades(uint32_t resolution, uint32_t zoom_mask);
  uint8_t fill_fade() const { return m_fill_fade; }
  uint8_t outline_fade() const { return m_outline_fade; }

 protected:
  // The fades of this style (begin_draw stores them).
  virtual BuildingFades style_fades(uint32_t resolution) const { return fades(resolution, zoom_mask); }

  uint8_t m_fill_fade = 0;
  uint8_t m_outline_fade = 0;
  uint32_t m_building_params[kBuildingParams] = {};
};

}  // namespace zcore
