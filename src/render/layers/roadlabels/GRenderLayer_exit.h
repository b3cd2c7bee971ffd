#pragma once
// The exit layer (type code 71): the exit records of each QNode become
// exit badges for the labels layer's last pass. A record of kind 0 with a
// first text whose first id has pieces in the street table gets one, at
// the junction: the point of its pieces where they meet the pieces of the
// record's second id (the link leaving there), or the first point of its
// first piece when that junction is not in view.
#include <cstdint>

#include "render/gfx/GfxPoint.h"
#include "render/layers/GRenderLayer.h"

namespace zcore {

class GExitInfo;
struct street_poly_entry_t;

class GRenderLayer_exit : public GRenderLayer {
 public:
  static constexpr uint32_t kCode = 71;

  explicit GRenderLayer_exit(uint32_t code = kCode) : m_code(code) {}

  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  // Where the badge of the record goes on the entry of its first id.
  static GfxPoint badge_point(GMapRenderer& renderer, const street_poly_entry_t& entry, const GExitInfo& record);

 private:
  uint32_t m_code;
};

}  // namespace zcore
