/*
 * Describes a small map for a router test and reads a vertex's edges back in a comparable form. A
 * test adds roads, keeps the ids it gets, may lay paths over those ids, and passes the result of
 * writer on to be written and opened. With a router prepared on that network, connect_vertex
 * expands one vertex and copies its edges into sorted rows, and sorted puts the expected rows into
 * the same order.
 */
#pragma once
// Small road networks for the edge tests: roads between the junctions of
// PlacementNetwork's grid with every attribute the edges read under the
// test's control (class, direction, flags, access, speeds, length, twin
// level), through paths, and the edges of a vertex as a sorted list.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "routing/edges/ConnectRequest.h"
#include "routing/placement/PlacementNetworks.h"

namespace zgeo_test {

struct RoadAttrs {
  uint8_t direction = 3;
  uint16_t flags = 0;
  uint16_t access = 0;
  uint32_t speed_limit = 0;
  uint32_t average_speed = 0;
  int32_t length = 100;  // metres, storable
  uint32_t coarsest = 14;
};

class EdgeNetwork {
 public:
  // The tile comes from the first point alone, so swapping a and b can move the road to another
  // tile as well as turn it round. Numbers run per tile and package in call order, from 0: a
  // tile's first class 3 road gets package 56 and number 0, its second number 1.
  zcore::ElementId road(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b, uint32_t road_class,
                        const RoadAttrs& attrs = {}) {
    const uint32_t qnr = zgeo_fixtures::RoadNetworkWriter::tile_of(a);
    const uint32_t package = 53 + road_class;
    zgeo_fixtures::RoadSpec r;
    r.id = {zcore::make_index_word(package, m_next[{qnr, package}]++), qnr};
    r.points = {a, b};
    r.direction = attrs.direction;
    r.flags = attrs.flags;
    r.access = attrs.access;
    r.speed_limit_kmh = attrs.speed_limit;
    r.average_speed_kmh = attrs.average_speed;
    r.length = attrs.length;
    r.coarsest_level = attrs.coarsest;
    m_roads.push_back(r);
    return r.id;
  }
  // A path over roads given with the end each touches its junction with.
  void path(const std::vector<std::pair<zcore::ElementId, bool>>& entries, int32_t length) {
    zgeo_fixtures::ThroughPathSpec p;
    for (const auto& [road, end] : entries) p.entries.push_back({road, end});
    p.length = length;
    m_paths.push_back(p);
  }
  zgeo_fixtures::RoadNetworkWriter writer() const { return sorted_network_writer(m_roads, m_paths); }

 private:
  std::vector<zgeo_fixtures::RoadSpec> m_roads;
  std::vector<zgeo_fixtures::ThroughPathSpec> m_paths;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_next;
};

struct EdgeRow {
  zcore::ElementId to;
  uint16_t kind = 0;
  uint32_t cost = 0;
  uint16_t road_class = 0;
  uint16_t flags = 0;
  // Class and flags take part in equality but not in the order, so rows that differ in nothing
  // else have no fixed order after a sort.
  bool operator<(const EdgeRow& o) const {
    return std::tie(to.qnr, to.index_word, kind, cost) < std::tie(o.to.qnr, o.to.index_word, o.kind, o.cost);
  }
  bool operator==(const EdgeRow& o) const {
    return to == o.to && kind == o.kind && cost == o.cost && road_class == o.road_class && flags == o.flags;
  }
};

// Lets a failed comparison print its rows readably; index word and tile are both in hex.
inline std::ostream& operator<<(std::ostream& os, const EdgeRow& e) {
  return os << "{" << std::hex << e.to.index_word << "/" << e.to.qnr << std::dec << " kind " << e.kind << " cost "
            << e.cost << " class " << e.road_class << " flags " << e.flags << "}";
}

// With the direction bit set a road is travelled from its first point to its second, without it
// the other way.
inline zcore::ElementId fwd(zcore::ElementId e) { return {e.index_word | zcore::kDirectionBit, e.qnr}; }
inline zcore::ElementId lvl13(zcore::ElementId e) { return {e.index_word | zcore::kLevel13Bit, e.qnr}; }
inline zcore::ElementId lvl12(zcore::ElementId e) { return {e.index_word | zcore::kLevel12Bit, e.qnr}; }

// The edges build_connections gives a vertex (sorted), and its answer.
struct Connection {
  bool ok = false;
  std::vector<EdgeRow> edges;
  std::vector<std::vector<zcore::ViaElement>> vias;  // per edge, in the sorted order
};

// A predecessor has to be in place before build_connections runs, on the side that direction
// selects.
inline Connection connect_vertex(zcore::GRouter& router, const zcore::ElementId& v, uint32_t direction,
                                 const zcore::ElementId* predecessor = nullptr) {
  Connection c;
  zcore::Vertex* vx = router.store().new_vertex(v);
  if (!vx) return c;
  if (predecessor) (direction ? vx->backward_predecessor : vx->forward_predecessor) = *predecessor;
  c.ok = router.build_connections(vx, direction);
  std::vector<std::pair<EdgeRow, std::vector<zcore::ViaElement>>> all;
  // The edges hang off the vertex, so they are copied out before release_vertex.
  for (zcore::VertexEdge* e = vx->first_edge; e; e = e->next) {
    std::vector<zcore::ViaElement> vias;
    for (uint32_t i = 0; i < e->vias.size(); ++i) vias.push_back(e->vias[i]);
    all.push_back({{e->to, e->kind, e->cost, e->road_class, e->flags}, vias});
  }
  // Each row is sorted together with its vias, which keeps edges and vias parallel; the vias
  // themselves are not compared.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [e, v] : all) {
    c.edges.push_back(e);
    c.vias.push_back(v);
  }
  router.store().release_vertex(vx);
  return c;
}

inline std::vector<EdgeRow> sorted(std::vector<EdgeRow> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace zgeo_test
