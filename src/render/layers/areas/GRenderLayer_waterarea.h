#pragma once
// The water-area layer (type codes 4, 16, 36 and 64, one per zoom band):
// lakes, basins and the sea filled in parameter 0 without outline; in
// the old layout also line-shaped water, stroked z - 9 pixels wide.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GGfx;

class GRenderLayer_waterarea : public GRenderLayer {
 public:
  explicit GRenderLayer_waterarea(uint32_t code) : m_code(code) {}

  uint32_t get_kind() const override { return kLayerKindWater; }
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  // The stroke width of water lines at a QNode zoom level: z - 9, at least 1.
  static int32_t line_width(uint32_t zoom);

 private:
  uint32_t m_code;
};

// n map points through the edge-flag projection, filled when visible.
void fill_map_polygon(GMapRenderer& renderer, GGfx& gfx, const PackedGeoCoordinate* points, uint32_t n,
                      uint32_t colour);

}  // namespace zcore
