#pragma once
// What the route layer reads of a route: its legs in order and, per leg, the
// ids of its road elements, whether its first route node is set, its route
// geometry and the router's corridor display list (a list of point lists).
// The routing library adapts its route objects to this view; tests fill a
// plain one. Nothing here is owned by the layer, and drawing never changes
// the route.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"
#include "mapdata/roads/ElementId.h"

namespace zcore {

struct RoutePointList {
  const PackedGeoCoordinate* points = nullptr;
  uint32_t count = 0;
};

struct RouteLegView {
  const ElementId* elements = nullptr;
  uint32_t element_count = 0;
  // A calculated leg: its first route node is set.
  bool has_first_node = false;
  RoutePointList geometry;
  const RoutePointList* corridor = nullptr;
  uint32_t corridor_count = 0;
};

class RouteView {
 public:
  virtual ~RouteView() = default;
  virtual uint32_t leg_count() const = 0;
  // Leg i below leg_count().
  virtual RouteLegView leg(uint32_t i) const = 0;
};

}  // namespace zcore
