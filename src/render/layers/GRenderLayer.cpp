/*
 * Tests a layer's zoom bit and stores its parameters.
 */
#include "render/layers/GRenderLayer.h"

#include "render/GMapRenderer.h"

namespace zcore {

bool GRenderLayer::is_visible(const GMapRenderer& renderer) const {
  // Masking the level with 31 keeps the shift inside 32 bits; at level 14, bit 14 decides.
  return (zoom_mask >> (renderer.qnode_zoom_level() & 31)) & 1;
}

Status GRenderLayer::set_param(GMapRenderer* /*renderer*/, uint32_t index, uint32_t value) {
  if (index >= kParams) return kInvalidArgument;
  m_params[index] = value;
  return kOk;
}

uint32_t GRenderLayer::get_param(GMapRenderer* /*renderer*/, uint32_t index) const {
  return index < kParams ? m_params[index] : 0;
}

}  // namespace zcore
