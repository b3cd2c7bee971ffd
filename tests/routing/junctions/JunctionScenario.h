#pragma once
// Junctions drawn as text for the maneuver rules: letters are points on a
// character grid of a chosen scale (metres per character, north up), ways
// are letter strings with class, direction code, attribute bits and names,
// routes are letter sequences. One drawing gives the road-network writer's
// container and the route node chain of a route over it.
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/RoadNetworkWriter.h"
#include "mapdata/roads/GRoadElement.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/nodes/NodeGeometry.h"
#include "routing/placement/PlacementNetworks.h"
#include "routing/route/GRouteLeg.h"

namespace zgeo_test {

// A way through the letters in order. attributes: the element attribute
// bits above the direction code (0x100 roundabout, 0x200 connector, 0x8000
// fork marker, 0x10000 and 0x20000 ramp code, 0x800000 ferry).
struct DrawnWay {
  std::string letters;
  uint32_t road_class = 6;
  uint8_t direction = 3;
  uint32_t attributes = 0;
  std::string name{};
  std::string route{};
  // Left out of the container (routes still pass it): its junctions have
  // no data.
  bool unwritten = false;
};

class JunctionDrawing {
 public:
  JunctionDrawing(const std::vector<std::string>& rows, double metres_per_char) {
    const zcore::PackedGeoCoordinate base = PlacementNetwork::node(4, 4);
    const double mx = zcore::metres_between(base, {base.x + 1000, base.y}) / 1000;
    const double my = zcore::metres_between(base, {base.x, base.y + 1000}) / 1000;
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const char ch = rows[r][c];
        if (ch < 'A' || ch > 'Z') continue;
        const double east = static_cast<double>(c) * metres_per_char, south = static_cast<double>(r) * metres_per_char;
        m_points[ch] = {base.x + static_cast<uint32_t>(std::lround(east / mx)),
                        base.y - static_cast<uint32_t>(std::lround(south / my))};
      }
  }

  zcore::PackedGeoCoordinate at(char letter) const {
    const auto it = m_points.find(letter);
    if (it == m_points.end()) throw std::invalid_argument(std::string("no point ") + letter);
    return it->second;
  }

  JunctionDrawing& way(const DrawnWay& w) {
    zgeo_fixtures::RoadSpec r;
    for (char ch : w.letters) r.points.push_back(at(ch));
    const uint32_t qnr = zgeo_fixtures::RoadNetworkWriter::tile_of(r.points.front());
    const uint32_t package = 53 + w.road_class;
    // Written ways are numbered from 0 per QNode and class (the implicit
    // listing of the attribute packages); unwritten ones far above.
    const uint32_t index = w.unwritten ? 1000 + m_unwritten++ : m_next[{qnr, package}]++;
    r.id = {zcore::make_index_word(package, index), qnr};
    r.direction = w.direction;
    // The container stores 13 flag bits (0x100 to 0x100000); the ferry bit
    // above them reaches only the route's records.
    r.flags = static_cast<uint16_t>((w.attributes >> 8) & 0x1FFF);
    r.name = w.name;
    r.route = w.route;
    m_specs.push_back(r);
    m_ways.push_back(w);
    return *this;
  }

  zgeo_fixtures::RoadNetworkWriter writer() const {
    std::vector<zgeo_fixtures::RoadSpec> written;
    for (size_t i = 0; i < m_specs.size(); ++i)
      if (!m_ways[i].unwritten) written.push_back(m_specs[i]);
    return sorted_network_writer(written);
  }

  // The record of way i as the container gives it.
  zcore::GRoadElement record(size_t i) const {
    zcore::GVector<zcore::PackedGeoCoordinate> p;
    for (const auto& q : m_specs[i].points) p.push_back(q);
    const std::u16string name(m_ways[i].name.begin(), m_ways[i].name.end());
    const std::u16string route(m_ways[i].route.begin(), m_ways[i].route.end());
    return zcore::GRoadElement(m_specs[i].id, p, m_ways[i].direction | m_ways[i].attributes,
                               name.empty() ? nullptr : name.c_str(), route.empty() ? nullptr : route.c_str(), 0, 0,
                               0);
  }

  // The node chain of a route through the letters: each step from one
  // letter to the next follows the way that ends at both; the chain is
  // handed to the leg. Null when a step has no way.
  zcore::GRouteNode* route(zcore::GRouteLeg& leg, const std::string& letters, uint16_t serial = 1) const {
    zcore::GRouteNode* first = nullptr;
    zcore::GRouteNode* last = nullptr;
    for (size_t s = 0; s + 1 < letters.size(); ++s) {
      const char from = letters[s], to = letters[s + 1];
      size_t i = 0;
      bool reversed = false;
      for (; i < m_ways.size(); ++i) {
        const std::string& l = m_ways[i].letters;
        if (l.front() == from && l.back() == to) break;
        if (l.front() == to && l.back() == from) {
          reversed = true;
          break;
        }
      }
      if (i == m_ways.size()) {
        delete first;
        return nullptr;
      }
      const zcore::GRoadElement rec = record(i);
      uint32_t flags = zcore::node_flag::kRouteNode | (reversed ? zcore::node_flag::kReversed : 0);
      if (s == 0) flags |= zcore::node_flag::kFirst;
      if (s + 2 == letters.size()) flags |= zcore::node_flag::kLast;
      auto* node = new zcore::GRouteNode(&leg, &rec, flags, static_cast<int32_t>(s));
      node->length = zcore::span_m(*rec.points(), 0, rec.point_count() - 1);
      if (last)
        last->link_next(node);
      else
        first = node;
      last = node;
    }
    leg.set_route_for_test(first, {}, serial);
    return first;
  }

  // The letter where a node's element ends in travel direction.
  char far_letter(const zcore::GRouteNode* n) const {
    if (!n) return '-';
    for (const auto& [letter, p] : m_points)
      if (p == n->far_end()) return letter;
    return '?';
  }

 private:
  std::map<char, zcore::PackedGeoCoordinate> m_points;
  std::vector<zgeo_fixtures::RoadSpec> m_specs;
  std::vector<DrawnWay> m_ways;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_next;
  uint32_t m_unwritten = 0;
};

// The second path of every scenario: the same drawing and route as an
// online reply whose junction lists fill the leg's junction cache.
// PLACE FOR THE REPLY WRITER: once the route reply writer is available,
// this writes the reply for the route, parses it into the leg and returns
// true; until then it returns false and the scenarios run through the
// container alone.
inline bool fill_junction_cache_from_reply(const JunctionDrawing& drawing, const std::string& route,
                                           zcore::GRouteLeg& leg) {
  (void)drawing, (void)route, (void)leg;
  return false;
}

}  // namespace zgeo_test
