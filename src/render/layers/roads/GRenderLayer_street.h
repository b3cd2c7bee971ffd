#pragma once
// The street layers (type codes 41, 42, 53 to 61 and 81): each collects the
// road polylines of its package per visible QNode. Roads narrower than 4
// pixels are stroked at once; wider ones become pieces, in the street table
// under their element id or, in the far part of a tilted view, in the plain
// list of their class, which the street pass draws.
#include <cstdint>

#include "render/gfx/GfxPoint.h"
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GSegmentNoIdDecoder;

class GRenderLayer_street : public GRenderLayer {
 public:
  explicit GRenderLayer_street(uint32_t code);

  uint32_t road_class() const { return m_class; }
  uint32_t code() const { return m_code; }

  // The class's fill (parameter 0) and casing (parameter 1) colours.
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

 protected:
  // Whether every piece of the decoder's package goes to the plain lists.
  virtual bool collects_plain(const GSegmentNoIdDecoder& /*decoder*/) const { return false; }
  // Called for every visible polyline i once it is collected, with its
  // first projected point (24.8).
  virtual void on_collected(GMapRenderer& /*renderer*/, const GSegmentNoIdDecoder& /*decoder*/, uint32_t /*i*/,
                            GfxPoint /*first*/) {}
  // Collects the decoder's polylines; plain_only sends every piece to the
  // plain lists.
  void collect(GMapRenderer& renderer, const GSegmentNoIdDecoder& decoder, bool plain_only);

  uint32_t m_code;
  uint8_t m_class;
};

}  // namespace zcore
