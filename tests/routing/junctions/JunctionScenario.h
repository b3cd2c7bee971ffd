#pragma once
// Junctions drawn as text for the maneuver rules: letters are points on a
// character grid of a chosen scale (metres per character, north up), or
// points placed by explicit coordinates; ways are letter strings with
// class, direction code, attribute bits and names; routes are letter
// sequences. One drawing gives two sources of junction data for the same
// route: the road-network writer's container, read by the segment
// resolver, and the route reply writer's online reply, whose junction lists
// fill the leg's junction cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/RoadNetworkWriter.h"
#include "fixtures/RouteReplyWriter.h"
#include "mapdata/ManagerFixture.h"
#include "mapdata/roads/GRoadElement.h"
#include "routing/nodes/Bearing.h"
#include "routing/nodes/GRouteNode.h"
#include "routing/nodes/NodeGeometry.h"
#include "support/ParseReply.h"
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

// Where the branches of a route node come from: the segment resolver over
// the drawing's container, or the junction cache filled from the drawing's
// online reply (over a container of the same header without roads, so the
// resolver finds nothing and the cache answers).
enum class JunctionSource { kContainer, kReply };
inline constexpr JunctionSource kJunctionSources[] = {JunctionSource::kContainer, JunctionSource::kReply};
inline const char* source_name(JunctionSource s) { return s == JunctionSource::kContainer ? "container" : "reply"; }

class JunctionDrawing {
 public:
  // Letters of the rows on a grid of metres_per_char, the first row's first
  // character at the origin. No rows: points are placed explicitly.
  explicit JunctionDrawing(const std::vector<std::string>& rows = {}, double metres_per_char = 10) {
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) {
        const char ch = rows[r][c];
        if (ch >= 'A' && ch <= 'Z')
          point(ch, static_cast<double>(c) * metres_per_char, -static_cast<double>(r) * metres_per_char);
      }
  }

  // A point east_m metres east and north_m metres north of the origin.
  JunctionDrawing& point(char letter, double east_m, double north_m) {
    m_points[letter] = {kOrigin.x + static_cast<uint32_t>(static_cast<int32_t>(std::lround(east_m / metres_x()))),
                        kOrigin.y + static_cast<uint32_t>(static_cast<int32_t>(std::lround(north_m / metres_y())))};
    return *this;
  }

  // A point at a bearing from another (0 north, 90 east, in degrees of the
  // engine's pi): the nearest that map units give within the other point's
  // level-14 tile, so the road is not cut at a tile border.
  JunctionDrawing& point_at(char letter, char from, double degrees) {
    m_points[letter] = bearing_point(at(from), degrees);
    return *this;
  }

  // The same, exact to a nanodegree, so that turn angles come out exactly
  // at a boundary: the map-unit ratio of the bearing depends on the
  // latitude, so the whole drawing moves north a unit at a time until every
  // point placed exactly lies at its bearing. Throws when none is found.
  JunctionDrawing& point_exactly_at(char letter, char from, double degrees) {
    m_exact.push_back({letter, from, degrees});
    for (uint32_t moved = 0; moved < kMaxMoves; ++moved) {
      bool all = true;
      for (const Exact& e : m_exact) {
        const zcore::PackedGeoCoordinate o = at(e.from);
        m_points[e.letter] = bearing_point(o, e.degrees);
        all = all && bearing_degrees(o, m_points[e.letter]) == e.degrees;
      }
      if (all) return *this;
      for (auto& [l, p] : m_points) ++p.y;
      for (zgeo_fixtures::RoadSpec& r : m_specs)
        for (zcore::PackedGeoCoordinate& p : r.points) ++p.y;
    }
    throw std::invalid_argument(std::string("no exact bearing for ") + letter);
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

  // The map format version of the container (50000 unless set).
  JunctionDrawing& format_version(uint32_t version) {
    m_format_version = version;
    return *this;
  }

  zgeo_fixtures::RoadNetworkWriter writer() const {
    std::vector<zgeo_fixtures::RoadSpec> written;
    for (size_t i = 0; i < m_specs.size(); ++i)
      if (!m_ways[i].unwritten) written.push_back(m_specs[i]);
    zgeo_fixtures::RoadNetworkWriter w = sorted_network_writer(written);
    w.set_format_version(m_format_version);
    return w;
  }

  // The record of way i as the drawing gives it.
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
  // handed to the leg. The nodes' records are the drawing's, or those of
  // `records` (sorted by id, as a parsed reply leaves them) when given.
  // Null when a step has no way or a record is missing.
  zcore::GRouteNode* route(zcore::GRouteLeg& leg, const std::string& letters, uint16_t serial = 1,
                           const zcore::GVector<zcore::GRoadElement>* records = nullptr) const {
    zcore::GRouteNode* first = nullptr;
    zcore::GRouteNode* last = nullptr;
    for (size_t s = 0; s + 1 < letters.size(); ++s) {
      bool reversed = false;
      const size_t i = way_between(letters[s], letters[s + 1], reversed);
      const zcore::GRoadElement drawn = i < m_ways.size() ? record(i) : zcore::GRoadElement();
      const int32_t found = i < m_ways.size() && records ? zcore::find_road_element(*records, drawn.id) : -1;
      if (i == m_ways.size() || (records && found < 0)) {
        delete first;
        return nullptr;
      }
      const zcore::GRoadElement& rec = records ? (*records)[static_cast<uint32_t>(found)] : drawn;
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

  // The online reply of a route: its ways in travel order, each with the
  // junction list of its far end (every drawn way that ends there, the
  // route's own included, in the order drawn). Unwritten ways have no list
  // and are in none, as the container lacks them.
  zgeo_fixtures::RouteReplyFields reply(const std::string& letters) const {
    zgeo_fixtures::RouteReplyFields f;
    for (size_t s = 0; s + 1 < letters.size(); ++s) {
      bool reversed = false;
      const size_t i = way_between(letters[s], letters[s + 1], reversed);
      if (i == m_ways.size()) throw std::invalid_argument("no way " + letters.substr(s, 2));
      zgeo_fixtures::RouteReplyElement e = zgeo_fixtures::RouteReplyWriter::element_of(record(i));
      const zcore::PackedGeoCoordinate j = at(letters[s + 1]);
      if (!m_ways[i].unwritten) e.junctions.emplace();
      for (size_t w = 0; w < m_specs.size() && !m_ways[i].unwritten; ++w)
        if (!m_ways[w].unwritten && (m_specs[w].points.front() == j || m_specs[w].points.back() == j))
          e.junctions->push_back(zgeo_fixtures::RouteReplyWriter::element_of(record(w)));
      f.elements.push_back(e);
    }
    return f;
  }

  // The letter where a node's element ends in travel direction.
  char far_letter(const zcore::GRouteNode* n) const {
    if (!n) return '-';
    for (const auto& [letter, p] : m_points)
      if (p == n->far_end()) return letter;
    return '?';
  }

  // The bearing from a to b in degrees of the engine's pi, to a nanodegree.
  static double bearing_degrees(const zcore::PackedGeoCoordinate& a, const zcore::PackedGeoCoordinate& b) {
    return zcore::turn_degrees(zcore::bearing(a, b));
  }

 private:
  static constexpr zcore::PackedGeoCoordinate kOrigin = {(PlacementNetwork::kCol << 18) + (1u << 17),
                                                         (PlacementNetwork::kRow << 18) + (1u << 17)};
  static double metres_x() { return zcore::metres_between(kOrigin, {kOrigin.x + 1000, kOrigin.y}) / 1000; }
  static double metres_y() { return zcore::metres_between(kOrigin, {kOrigin.x, kOrigin.y + 1000}) / 1000; }

  // The way whose end letters are the two (reversed when drawn from `to`),
  // or the number of ways.
  size_t way_between(char from, char to, bool& reversed) const {
    for (size_t i = 0; i < m_ways.size(); ++i) {
      const std::string& l = m_ways[i].letters;
      reversed = l.front() == to && l.back() == from;
      if ((l.front() == from && l.back() == to) || reversed) return i;
    }
    return m_ways.size();
  }

  // The point whose bearing from o is nearest the given degrees, inside
  // o's level-14 tile: the bearing is the arc tangent of the metres ratio,
  // so dx / dy in map units is taken from the convergents (and the
  // semiconvergents between them) of the unit ratio that gives it.
  static zcore::PackedGeoCoordinate bearing_point(const zcore::PackedGeoCoordinate& o, double degrees) {
    constexpr int64_t kTile = int64_t{1} << 18;
    const int q = ((static_cast<int>(std::floor(degrees / 90)) % 4) + 4) % 4;
    const double within = degrees - 90.0 * std::floor(degrees / 90);
    const int64_t sx[] = {1, 1, -1, -1}, sy[] = {1, -1, -1, 1};
    // Room to the tile's borders in the quadrant's directions.
    const int64_t x_in = o.x & (kTile - 1), y_in = o.y & (kTile - 1);
    const int64_t room_x = sx[q] > 0 ? kTile - 1 - x_in : x_in, room_y = sy[q] > 0 ? kTile - 1 - y_in : y_in;
    auto offset = [&](int64_t dx, int64_t dy) {
      return zcore::PackedGeoCoordinate{o.x + static_cast<uint32_t>(dx), o.y + static_cast<uint32_t>(dy)};
    };
    if (within == 0) {
      const int64_t r = std::min(room_x, room_y) / 2;
      return offset(q == 1 ? r : q == 3 ? -r : 0, q == 0 ? r : q == 2 ? -r : 0);
    }
    // Metres per unit of x over y at o, from the bearing of the diagonal.
    const double units = std::tan(zcore::bearing(o, offset(sx[0] * 1024, sy[0] * 1024)));
    // The angle from the quadrant's first axis, as the arc tangent of
    // |dx| / |dy| gives it.
    const double a = (q % 2 == 0 ? within : 90 - within) * zcore::kRoutePi / 180;
    const double target = std::tan(a) / units;
    double best = 1e9;
    zcore::PackedGeoCoordinate found = o;
    int64_t h0 = 0, h1 = 1, k0 = 1, k1 = 0;
    double x = target;
    for (int step = 0; step < 64; ++step) {
      const double whole = std::floor(x);
      const int64_t n = static_cast<int64_t>(whole);
      for (int64_t m = std::max<int64_t>(1, n / 2); m <= n; ++m) {
        const int64_t h = m * h1 + h0, k = m * k1 + k0;
        if (h > room_x || k > room_y) break;
        const zcore::PackedGeoCoordinate p = offset(sx[q] * h, sy[q] * k);
        const double err = std::fabs(bearing_degrees(o, p) - degrees);
        if (h > 0 && k > 0 && err <= best) best = err, found = p;
      }
      const int64_t h2 = n * h1 + h0, k2 = n * k1 + k0;
      if (h2 > room_x || k2 > room_y || x == whole) break;
      h0 = h1, h1 = h2, k0 = k1, k1 = k2;
      x = 1 / (x - whole);
    }
    return found;
  }

  struct Exact {
    char letter, from;
    double degrees;
  };
  static constexpr uint32_t kMaxMoves = 20000;

  std::map<char, zcore::PackedGeoCoordinate> m_points;
  std::vector<Exact> m_exact;
  std::vector<zgeo_fixtures::RoadSpec> m_specs;
  std::vector<DrawnWay> m_ways;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> m_next;
  uint32_t m_unwritten = 0;
  uint32_t m_format_version = zgeo_fixtures::RoadNetworkWriter::kFormatVersion;
};

// The second source of every scenario: the drawing's online reply for the
// route, written by the route reply writer and parsed into the leg, so the
// junction lists fill its junction cache. True when the leg took the reply.
inline bool fill_junction_cache_from_reply(const JunctionDrawing& drawing, const std::string& route,
                                           zcore::GRouteLeg& leg) {
  return parse_reply(leg, zgeo_fixtures::RouteReplyWriter::write(drawing.reply(route))) == zcore::kOk &&
         leg.has_junction_cache();
}

// The two managers of a drawing: over its container, and over a container
// of the same header (so the same format version) without roads.
class DrawnMaps {
 public:
  void close() {
    m_container.reset();
    m_roadless.reset();
  }
  zcore::Status open(ManagerFiles& files, const JunctionDrawing& drawing) {
    close();
    const zgeo_fixtures::RoadNetworkWriter net = drawing.writer();
    zgeo_fixtures::QNodeTree tree;
    net.write(tree);
    m_container = std::make_unique<zcore::GMapDataManager>();
    zcore::Status s = m_container->init(files.dataset("drawn.cdt", net.header(), tree), files.root16().c_str(), 0);
    if (s != zcore::kOk) return s;
    m_roadless = std::make_unique<zcore::GMapDataManager>();
    return m_roadless->init(files.dataset("drawn-without-roads.cdt", net.header(), zgeo_fixtures::QNodeTree{}),
                            files.root16().c_str(), 0);
  }
  zcore::GMapDataManager* manager(JunctionSource s) const {
    return s == JunctionSource::kContainer ? m_container.get() : m_roadless.get();
  }

 private:
  std::unique_ptr<zcore::GMapDataManager> m_container, m_roadless;
};

// A drawn route on a leg of one source, ready for the rules: with the
// reply source the reply is parsed first and the route's records are the
// parsed ones. first is null when the route or the reply failed.
class DrawnRoute {
 public:
  DrawnRoute(const DrawnMaps& maps, const JunctionDrawing& drawing, const std::string& letters, JunctionSource source,
             uint16_t options = 0)
      : leg(maps.manager(source)) {
    if (leg.set_options(options) != zcore::kOk) return;
    if (source == JunctionSource::kReply && !fill_junction_cache_from_reply(drawing, letters, leg)) return;
    first = drawing.route(leg, letters, 1, source == JunctionSource::kReply ? &leg.records() : nullptr);
  }
  DrawnRoute(const DrawnRoute&) = delete;
  DrawnRoute& operator=(const DrawnRoute&) = delete;

  zcore::GRouteLeg leg;
  zcore::GRouteNode* first = nullptr;
};

// Calls check(DrawnRoute&) with the route on each source in turn (the
// maps open on the drawing), each inside a trace naming the source.
template <class Check>
void for_each_source(const DrawnMaps& maps, const JunctionDrawing& drawing, const std::string& letters, Check check,
                     uint16_t options = 0) {
  for (JunctionSource source : kJunctionSources) {
    SCOPED_TRACE(std::string(source_name(source)) + " " + letters);
    DrawnRoute r(maps, drawing, letters, source, options);
    ASSERT_NE(r.first, nullptr) << "the route's ways and reply";
    check(r);
  }
}

}  // namespace zgeo_test
