#pragma once
// The base of every render layer: a zoom mask (bit L: visible at QNode zoom
// level L), four 32-bit parameters (colours and widths from the colour
// tables) and the operations through which the renderer's frame pass and
// selection drive a layer. Layer ids passed in carry the pass flags of the
// draw-order entry (bits 8 to 11), so one layer can draw several parts.
#include <cstdint>

#include "common/core/Status.h"

namespace zcore {

class GMapRenderer;
class GSelArea;

// What get_kind answers: the frame pass draws kind 9 (bitmap tiles) apart
// from the rest.
enum RenderLayerKind : uint32_t {
  kLayerKindPlain = 0,
  kLayerKindPoi = 1,
  kLayerKindStreetInfo = 2,
  kLayerKindHighwayInfo = 3,
  kLayerKindArea = 4,
  kLayerKindAreaInfo = 5,
  kLayerKindCityName = 6,
  kLayerKindBlock = 7,
  kLayerKindWater = 8,
  kLayerKindBitmap = 9,
  kLayerKindElevation = 10,
};

class GRenderLayer {
 public:
  static constexpr uint32_t kParams = 4;

  GRenderLayer() = default;
  virtual ~GRenderLayer() = default;
  GRenderLayer(const GRenderLayer&) = delete;
  GRenderLayer& operator=(const GRenderLayer&) = delete;

  // Bit (renderer's QNode zoom level) of the zoom mask.
  virtual bool is_visible(const GMapRenderer& renderer) const;
  virtual uint32_t get_kind() const { return kLayerKindPlain; }
  // Called in place of drawing when the layer is not visible in a frame.
  virtual void release() {}
  // Parameters 0 to 3; other indexes are refused (0x40000003, and get_param
  // answers 0). The renderer may be null.
  virtual Status set_param(GMapRenderer* renderer, uint32_t index, uint32_t value);
  virtual uint32_t get_param(GMapRenderer* renderer, uint32_t index) const;
  virtual void begin_draw(GMapRenderer& /*renderer*/, uint16_t /*id*/) {}
  virtual void end_draw(GMapRenderer& /*renderer*/, uint16_t /*id*/) {}
  virtual void draw_qnode(GMapRenderer& /*renderer*/, uint16_t /*id*/, uint32_t /*qnr*/) {}
  virtual void select_in_qnode(GMapRenderer& /*renderer*/, uint16_t /*id*/, uint32_t /*qnr*/,
                               const GSelArea& /*area*/) {}
  virtual void select(GMapRenderer& /*renderer*/, uint16_t /*id*/, const GSelArea& /*area*/) {}

  uint32_t zoom_mask = 0xFFFFFFFF;

 protected:
  uint32_t m_params[kParams] = {0, 0, 0, 0};
};

}  // namespace zcore
