#pragma once
// The sun-shaded world picture of the smallest zooms (codes 14 and 21): the
// image tiles of the map data, darkened on the night side. Below scale 9984
// each tile's corners take the brightness of the globe's normal lit by the
// sun of the engine's clock, never below a floor that rises with the scale.
#include <array>
#include <cstdint>

#include "render/layers/tiles/GRenderLayer_geobitmap.h"

namespace zcore {

class GRenderLayer_geobitmap2 : public GRenderLayer_geobitmap {
 public:
  static constexpr uint32_t kShadeFloorScale = 2048;

  explicit GRenderLayer_geobitmap2(uint32_t code) : GRenderLayer_geobitmap(code) {}

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void draw_qnode(GMapRenderer& renderer, uint16_t id, uint32_t qnr) override;

  const std::array<int32_t, 3>& sun() const { return m_sun; }
  // The lowest corner brightness at a scale: a third of full light at 2048
  // (and below), full light at 9984.
  static uint32_t shade_floor(uint32_t scale);
  // The brightness of a map point under the sun, at least the floor.
  uint32_t corner_brightness(uint32_t x, uint32_t y, uint32_t floor) const;

 private:
  std::array<int32_t, 3> m_sun{0, 0, 0};
};

}  // namespace zcore
