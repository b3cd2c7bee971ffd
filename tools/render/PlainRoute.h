#pragma once
// A route written by a test or a tool: legs of element ids, a geometry and corridor
// lists in plain vectors, seen through the route layer's view.
#include <vector>

#include "render/layers/route/RouteView.h"

namespace zgeo_render {

struct PlainLeg {
  std::vector<zcore::ElementId> elements;
  bool first_node = true;
  std::vector<zcore::PackedGeoCoordinate> geometry;
  std::vector<std::vector<zcore::PackedGeoCoordinate>> corridor;
};

class PlainRoute : public zcore::RouteView {
 public:
  PlainRoute() = default;
  explicit PlainRoute(std::vector<PlainLeg> legs) : legs(std::move(legs)) {}

  uint32_t leg_count() const override { return static_cast<uint32_t>(legs.size()); }
  zcore::RouteLegView leg(uint32_t i) const override {
    const PlainLeg& l = legs[i];
    m_lists.resize(legs.size());
    std::vector<zcore::RoutePointList>& lists = m_lists[i];
    lists.clear();
    for (const auto& c : l.corridor) lists.push_back({c.data(), static_cast<uint32_t>(c.size())});
    zcore::RouteLegView v;
    v.elements = l.elements.data();
    v.element_count = static_cast<uint32_t>(l.elements.size());
    v.has_first_node = l.first_node;
    v.geometry = {l.geometry.data(), static_cast<uint32_t>(l.geometry.size())};
    v.corridor = lists.data();
    v.corridor_count = static_cast<uint32_t>(lists.size());
    return v;
  }

  std::vector<PlainLeg> legs;

 private:
  mutable std::vector<std::vector<zcore::RoutePointList>> m_lists;
};

}  // namespace zgeo_render
