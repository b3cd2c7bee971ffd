#pragma once
// The boundary layer (codes 3, 7, 12, 84, 85): administrative borders as
// hairlines of one pixel at every zoom in parameter 0. New layout: the
// decoder cache's polylines; old layout: records of a skipped 4-bit field
// and a group of delta polylines, each after one skipped bit.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_aa : public GRenderLayer {
 public:
  explicit GRenderLayer_aa(uint32_t code) : m_code(code) {}

  uint32_t get_kind() const override { return kLayerKindArea; }
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 private:
  uint32_t m_code;
};

}  // namespace zcore
