#pragma once
// The block layer (type codes 22, 46, 51, 65, 66, 67, 79 and 105 in
// variant 0, 104 in variant 1): land-use areas filled in parameter 0 and,
// unless flat (variant 1), outlined in parameter 1 except along tile cuts.
// The building layers derive from it for its area drawing.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GGfx;

class GRenderLayer_block : public GRenderLayer {
 public:
  explicit GRenderLayer_block(uint32_t code, uint8_t variant = 0) : m_code(code), m_flat(variant) {}

  uint32_t get_kind() const override { return kLayerKindBlock; }
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  uint32_t code() const { return m_code; }
  bool flat() const { return m_flat != 0; }

  // One area polygon of n map points: flat, projected as a polyline and
  // filled; otherwise filled and outlined along its flagged edges.
  static void draw_area(GMapRenderer& renderer, GGfx& gfx, const PackedGeoCoordinate* points, uint32_t n,
                        uint32_t fill, uint32_t outline, bool flat);

 protected:
  uint32_t m_code;
  uint8_t m_flat;
};

}  // namespace zcore
