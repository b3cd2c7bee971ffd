#pragma once
// The street-info layers (type codes 35 and 63): the highway-info walk,
// and each street's name written along its pieces once its last record is
// read (StreetNames.h). Pieces of elements the route layers marked as on
// the route take the on-route name colour: parameter 2 of the route
// composite (special layer 0x4000) at the frame start, none (-1) while
// there is no such layer; the others take parameter 0. The name grid lives
// from begin_draw to end_draw.
#include <cstdint>

#include "common/containers/GVector.h"
#include "render/layers/roadlabels/GRenderLayer_highwayinfo.h"
#include "render/layers/roadlabels/NameGrid.h"

namespace zcore {

struct StreetPiece;

class GRenderLayer_streetinfo : public GRenderLayer_highwayinfo {
 public:
  static constexpr uint32_t kNoRouteColour = 0xFFFFFFFF;
  static constexpr uint16_t kRouteLayer = 0x4000;
  static constexpr uint32_t kRouteNameParam = 2;

  explicit GRenderLayer_streetinfo(uint32_t code) : GRenderLayer_highwayinfo(code) {}

  uint32_t get_kind() const override { return kLayerKindStreetInfo; }
  void begin_draw(GMapRenderer& renderer, uint16_t id) override;
  void end_draw(GMapRenderer& renderer, uint16_t id) override;
  void on_info_record(GMapRenderer& renderer, street_poly_entry_t* entry, const StreetInfo& record) override;

  uint32_t route_colour() const { return m_route_colour; }
  const NameGrid& name_grid() const { return m_grid; }

 private:
  NameGrid m_grid;
  uint32_t m_route_colour = kNoRouteColour;
  GVector<StreetPiece*> m_on_route;
  GVector<StreetPiece*> m_other;
  bool m_other_names = true;
};

}  // namespace zcore
