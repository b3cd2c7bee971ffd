#pragma once
// The area-name layer (codes 1, 2, 6, 13, 29): the names of administrative
// areas at the first point of their area-info records. Only records of
// three points are labelled (the search-area records of two points are
// not), in font size 16, 32 pixels left of the point; a tilted view draws
// the name through its text matrix first, then flat.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class GRenderLayer_aainfo : public GRenderLayer {
 public:
  static constexpr int32_t kMargin = 32;
  static constexpr int32_t kFontSize = 16;

  explicit GRenderLayer_aainfo(uint32_t code) : m_code(code) {}

  uint32_t get_kind() const override { return kLayerKindAreaInfo; }
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 private:
  uint32_t m_code;
};

}  // namespace zcore
