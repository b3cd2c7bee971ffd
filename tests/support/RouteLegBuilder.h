#pragma once
// Builds a calculated route leg by hand for tests: a chain of route nodes
// over chosen road-element records (read from a network the road-network
// writer made, or made in the test), with chosen flag words, lengths and
// next-maneuver links, installed on the leg with a chosen route geometry
// and serial through the leg's test support.
#include <cstdint>
#include <vector>

#include "common/geometry/GPolyline.h"
#include "mapdata/roads/RoadElementLookups.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/route/GRouteLeg.h"

namespace zgeo_test {

class RouteLegBuilder {
 public:
  static constexpr uint32_t kElementLength = 0xFFFFFFFF;

  explicit RouteLegBuilder(zcore::GRouteLeg& leg) : m_leg(leg) {}
  ~RouteLegBuilder() {
    if (!m_nodes.empty()) zcore::GRouteLeg::free_chain(m_nodes.front());
  }
  RouteLegBuilder(const RouteLegBuilder&) = delete;
  RouteLegBuilder& operator=(const RouteLegBuilder&) = delete;

  // Appends a node over a copy of the record, travelled against its points
  // when reversed (bit 28), with further flag bits and a length (the
  // element's shape length unless given). Successors 0 and 1 of the node
  // before it become this node.
  zcore::GRouteNode& add(const zcore::GRoadElement& record, bool reversed = false, uint32_t flags = 0,
                         uint32_t length = kElementLength) {
    auto* node = new zcore::GRouteNode(&m_leg, &record, flags | (reversed ? zcore::node_flag::kReversed : 0),
                                       static_cast<int32_t>(m_nodes.size()));
    node->length = length != kElementLength                ? length
                   : record.points() && record.point_count() ? zcore::GPolyline::length_m(record.points()->data(),
                                                                                            record.point_count())
                                                             : 0;
    if (!m_nodes.empty()) m_nodes.back()->link_next(node);
    m_nodes.push_back(node);
    return *node;
  }
  // Appends a node over the element's record read from the leg's map data
  // (names included): 0, or the read's status and nothing appended.
  zcore::Status add(const zcore::ElementId& id, bool reversed = false, uint32_t flags = 0,
                    uint32_t length = kElementLength) {
    zcore::GVector<zcore::ElementId> ids;
    ids.push_back(id);
    zcore::GVector<zcore::GRoadElement> records;
    const zcore::Status s = zcore::load_road_elements(m_leg.manager(), ids, records, false);
    if (s != zcore::kOk) return s;
    if (records.size() != 1) return 4;
    add(records[0], reversed, flags, length);
    return zcore::kOk;
  }

  // Successor 1 (the next maneuver node) of node from becomes node to, or
  // null for an index past the chain.
  void link_maneuver(uint32_t from, uint32_t to) {
    zcore::GRouteNode& n = node(from);
    while (n.successors.size() < 2) n.successors.push_back(nullptr);
    n.successors[1] = to < m_nodes.size() ? m_nodes[to] : nullptr;
  }
  zcore::GRouteNode& node(uint32_t i) { return *m_nodes.at(i); }
  uint32_t size() const { return static_cast<uint32_t>(m_nodes.size()); }

  // The nodes' shapes in travel order, a point shared by two nodes once.
  zcore::GVector<zcore::PackedGeoCoordinate> travel_geometry() const {
    zcore::GVector<zcore::PackedGeoCoordinate> out;
    for (const zcore::GRouteNode* n : m_nodes) {
      if (!n->element || !n->element->points()) continue;
      const zcore::GVector<zcore::PackedGeoCoordinate>& p = *n->element->points();
      for (uint32_t k = 0; k < p.size(); ++k) {
        const zcore::PackedGeoCoordinate q = p[n->reversed() ? p.size() - 1 - k : k];
        if (out.empty() || !(out[out.size() - 1] == q)) out.push_back(q);
      }
    }
    return out;
  }

  // Marks the route nodes (first and last too) and hands the chain to the
  // leg (which owns it from then on) with the geometry and serial.
  zcore::GRouteNode* install(const zcore::GVector<zcore::PackedGeoCoordinate>& geometry, uint16_t serial) {
    if (m_nodes.empty()) {
      m_leg.set_route_for_test(nullptr, geometry, serial);
      return nullptr;
    }
    for (zcore::GRouteNode* n : m_nodes) n->flags |= zcore::node_flag::kRouteNode;
    m_nodes.front()->flags |= zcore::node_flag::kFirst;
    m_nodes.back()->flags |= zcore::node_flag::kLast;
    zcore::GRouteNode* first = m_nodes.front();
    m_leg.set_route_for_test(first, geometry, serial);
    m_nodes.clear();
    return first;
  }
  // install with the travel geometry.
  zcore::GRouteNode* install(uint16_t serial) { return install(travel_geometry(), serial); }

 private:
  zcore::GRouteLeg& m_leg;
  std::vector<zcore::GRouteNode*> m_nodes;
};

}  // namespace zgeo_test
