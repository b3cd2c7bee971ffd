#pragma once
// The highway layers (type codes 8, 19, 20 and 80): collected like streets,
// but every piece of a highway package goes to the plain list of its
// class, so highways carry no street-table entry. A package that is not a
// highway package is collected as streets are. A highway polyline's name,
// its road number, becomes a road-number label at its first point.
#include "render/layers/roads/GRenderLayer_street.h"

namespace zcore {

class GRenderLayer_highway : public GRenderLayer_street {
 public:
  explicit GRenderLayer_highway(uint32_t code) : GRenderLayer_street(code) {}

 protected:
  bool collects_plain(const GSegmentNoIdDecoder& decoder) const override;
  void on_collected(GMapRenderer& renderer, const GSegmentNoIdDecoder& decoder, uint32_t i, GfxPoint first) override;
};

}  // namespace zcore
