#pragma once
// The layer of one shown route. Its passes come from the draw-order id's
// flags ((id >> 8) & 15): 0 marks the route's road elements in the frame's
// street table (the road-name layer draws the names of marked streets in
// the route colour), 1 draws each leg's corridor display list in blue and
// its route line, 2 draws nothing. Parameter 0 is the route colour (low 24
// bits), the low byte of parameter 3 its alpha, parameter 2 the colour of
// the line's inner stroke and of the marked streets' names.
#include <cstdint>

#include "render/layers/GRenderLayer.h"

namespace zcore {

class RouteView;
struct RouteLegView;

class GRenderLayer_route : public GRenderLayer {
 public:
  static constexpr uint32_t kCorridorColour = 0xFFFF0000;

  GRenderLayer_route() = default;

  // Null detaches. The route stays the caller's and must outlive its use.
  void set_route(const RouteView* route) { m_route = route; }
  const RouteView* route() const { return m_route; }

  // The route line's colour: parameter 0's low 24 bits under parameter 3's
  // low byte as alpha.
  uint32_t line_colour() const { return (m_params[0] & 0xFFFFFF) | (m_params[3] & 0xFF) << 24; }

  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  // Only at pass flag 1 (id & 0xF00 == 0x100): the first leg whose line
  // lies within the line width of the area's centre gives one record (this
  // layer's id, value 0xFFFFFFFF, no text, the map point under the centre).
  void select(GMapRenderer& renderer, uint16_t id, const GSelArea& area) override;

 private:
  void mark_leg(GMapRenderer& renderer, const RouteLegView& leg) const;
  void draw_leg(GMapRenderer& renderer, const RouteLegView& leg) const;
  bool hit_leg(GMapRenderer& renderer, const RouteLegView& leg, const GSelArea& area) const;

  const RouteView* m_route = nullptr;
  uint8_t m_style = 0;
};

}  // namespace zcore
