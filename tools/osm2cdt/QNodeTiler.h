#pragma once
// Cuts road elements into the parts that the QNodes of one level hold
// (fixtures/QNodeCut.h, shared with the road-network writer). An element
// keeps one id, named by the QNode of its first point.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "common/geometry/PackedGeoCoordinate.h"
#include "fixtures/QNodeCut.h"
#include "mapdata/roads/ElementId.h"
#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {

inline constexpr uint32_t kRoadLevel = 14;

// The builder's names for the shared cut (parts at a level, border points
// on multiples of 2^shift).
using QNodePart = zgeo_fixtures::RoadPart;
inline std::vector<QNodePart> cut_into_qnodes(const std::vector<zcore::PackedGeoCoordinate>& points, uint32_t level,
                                              uint32_t shift) {
  return zgeo_fixtures::cut_at_qnode_borders(points, level, shift);
}

// One item of a road package: a part of an element.
struct SegmentItem {
  zcore::ElementId id;
  bool ends_here = false;  // the element's last part
  std::vector<zcore::PackedGeoCoordinate> points;
  uint32_t element = 0;    // index into RoadNetwork::elements
};

struct TiledRoads {
  // Items per (qnr, package), ordered by element id (qnr, then index word)
  // and, within one element, in walk order.
  std::map<std::pair<uint32_t, uint32_t>, std::vector<SegmentItem>> packages;
  // The id of every element, by index into RoadNetwork::elements.
  std::vector<zcore::ElementId> ids;
};

// Package of an element: 53 + its road class.
TiledRoads tile_road_network(const RoadNetwork& net, const OsmExtract& extract, uint32_t level = kRoadLevel,
                             uint32_t shift = kRoadShift);

}  // namespace zgeo_osm
