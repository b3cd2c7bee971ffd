#include "osm2cdt/CompanionPackages.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/Qnr.h"
#include "fixtures/PolylineMetres.h"
#include "fixtures/StreetAttrWriter.h"
#include "fixtures/StreetInfoWriter.h"
#include "mapdata/roads/StreetAttrPackages.h"
#include "osm2cdt/RouteTexts.h"

namespace zgeo_osm {
namespace {

using zgeo_fixtures::Bytes;

// Element indexes of one level-14 QNode in implicit order: class by class,
// index by index.
struct QNodeSegments {
  std::vector<uint32_t> elements;          // element index by local index
  std::array<uint32_t, 10> counts = {};    // per class
};

uint32_t index_of(std::vector<std::string>& list, std::map<std::string, uint32_t>& seen, const std::string& s) {
  auto [it, added] = seen.emplace(s, static_cast<uint32_t>(list.size()));
  if (added) list.push_back(s);
  return it->second;
}

}  // namespace

CompanionPackages build_companion_packages(const RoadNetwork& net, const TiledRoads& roads,
                                           const OsmExtract& extract, const TurnRestrictions& restrictions,
                                           const std::vector<zgeo_fixtures::HouseNumberSpec>& numbers,
                                           const std::vector<ElementAreas>& areas) {
  CompanionPackages out;
  // Own segments of every level-14 QNode, in implicit order.
  std::map<uint32_t, QNodeSegments> qnodes;
  {
    std::map<uint32_t, std::vector<std::pair<uint32_t, uint32_t>>> by_qnr;  // (index word, element)
    for (uint32_t e = 0; e < roads.ids.size(); ++e) {
      if (!roads.ids[e].is_none()) by_qnr[roads.ids[e].qnr].push_back({roads.ids[e].index_word, e});
    }
    for (auto& [qnr, list] : by_qnr) {
      std::sort(list.begin(), list.end());
      QNodeSegments& q = qnodes[qnr];
      for (const auto& [word, e] : list) {
        q.elements.push_back(e);
        ++q.counts[(word >> 24) - zcore::kFirstRoadPackage];
      }
    }
  }
  for (const auto& [qnr, q] : qnodes) {
    if (q.elements.size() >= kMaxQNodeElements) {
      throw std::runtime_error("the level-14 QNode " + std::to_string(qnr) + " holds " +
                               std::to_string(q.elements.size()) + " road elements, more than the routing graph reads (" +
                               std::to_string(kMaxQNodeElements - 1) + ")");
    }
  }
  auto road_of = [&](uint32_t e) -> const RoadTags& { return extract.ways[net.elements[e].way_index].road; };
  // Whether a network holds an element: its class is one of the network's
  // and its level-14 index stays below the bits that the routing key of a
  // coarser level gives the class.
  auto held_at = [&](size_t n, uint32_t e) {
    if (n >= std::size(kRoutingLevels) || roads.ids[e].is_none()) return false;
    const RoutingLevel& network = kRoutingLevels[n];
    return roads.ids[e].package() - zcore::kFirstRoadPackage <= network.last_class &&
           roads.ids[e].index() < network.index_limit;
  };
  for (uint32_t e = 0; e < roads.ids.size(); ++e) {
    for (size_t n = 1; n < std::size(kRoutingLevels); ++n) {
      const RoutingLevel& network = kRoutingLevels[n];
      if (!roads.ids[e].is_none() && roads.ids[e].package() - zcore::kFirstRoadPackage <= network.last_class &&
          roads.ids[e].index() >= network.index_limit) {
        ++out.dropped["road element whose level-14 index reaches the class bits of the level-" +
                      std::to_string(network.level) + " routing key (left out of that network)"];
      }
    }
  }

  // Attributes, speeds and junction links: the full network at level 14,
  // the coarser networks of the major classes at levels 13 and 12, each over
  // the level-14 element ids.
  for (size_t n = 0; n < std::size(kRoutingLevels); ++n) {
    const RoutingLevel& network = kRoutingLevels[n];
    const zcore::StreetAttrPackages packages = zcore::street_attr_packages(network.level);
    auto in_network = [&](uint32_t e) { return held_at(n, e); };
    // Own elements of every QNode of this level, in id order.
    std::map<uint32_t, std::vector<uint32_t>> own_by_qnr;
    if (network.level == kRoadLevel) {
      for (const auto& [qnr, q] : qnodes) own_by_qnr[qnr] = q.elements;
    } else {
      std::map<uint32_t, std::vector<std::pair<zcore::ElementId, uint32_t>>> by_qnr;
      for (uint32_t e = 0; e < roads.ids.size(); ++e) {
        if (in_network(e)) by_qnr[zcore::qnr_to_level(roads.ids[e].qnr, network.level)].push_back({roads.ids[e], e});
      }
      for (auto& [qnr, list] : by_qnr) {
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
          return a.first.qnr != b.first.qnr ? a.first.qnr < b.first.qnr : a.first.index_word < b.first.index_word;
        });
        for (const auto& item : list) own_by_qnr[qnr].push_back(item.second);
      }
    }
    for (const auto& [qnr, elements] : own_by_qnr) {
      zgeo_fixtures::AttrPackageSpec spec;
      spec.qnr = qnr;
      spec.version = kStreetAttrVersion;
      spec.format_version = 50000;
      std::vector<uint32_t> limits, averages;
      for (uint32_t e : elements) {
        const RoadTags& road = road_of(e);
        const RoadElementSpec& element = net.elements[e];
        spec.ids.push_back(roads.ids[e]);
        zgeo_fixtures::AttrRecordSpec r;
        r.direction = direction_code(road);
        r.coarser = held_at(n + 1, e);
        // The QNode of this level that holds the junction at the end.
        r.end_qnr = zcore::qnr_from_point(element.points.back(), network.level);
        r.heading = zcore::heading_octant(element.points.front(), element.points.back());
        r.length = zgeo_fixtures::nearest_stored_length(zgeo_fixtures::polyline_metres(element.points));
        r.flags = attribute_flags(road);
        spec.records.push_back(r);
        limits.push_back(road.maxspeed_kmh);
        const uint32_t fallback = default_speed_kmh(road.road_class);
        averages.push_back(road.maxspeed_kmh ? std::min(road.maxspeed_kmh, fallback) : fallback);
      }
      out.bodies[{qnr, packages.attributes}] = zgeo_fixtures::write_attr_package(spec);
      // One speed-limit package id serves every network; each node's copy
      // follows the order of its own attribute records.
      out.bodies[{qnr, packages.speed_limits}] = zgeo_fixtures::write_speed_package(limits);
      out.bodies[{qnr, packages.average_speeds}] = zgeo_fixtures::write_speed_package(averages);
    }

    // One junction per OSM node where elements of the network start or
    // end. The readers look for an element's start junction in its own
    // QNode and for its end junction in its end qnr, the QNode holding the
    // node's point. Both are that QNode, except for an element whose first
    // point lies on a QNode border and whose first part lies in the QNode
    // beyond (its id names that one): the junction is then written there
    // too, whole, so that the element meets it at its start.
    struct Touch {
      uint32_t element;
      bool end;
    };
    struct NodeJunction {
      std::vector<Touch> touches;
      std::set<uint32_t> holders;  // the QNodes of this level writing it
    };
    std::map<int64_t, NodeJunction> by_node;
    for (uint32_t e = 0; e < net.elements.size(); ++e) {
      if (!in_network(e)) continue;
      NodeJunction& first = by_node[net.elements[e].first_node];
      first.touches.push_back({e, false});
      first.holders.insert(zcore::qnr_from_point(net.elements[e].points.front(), network.level));
      first.holders.insert(zcore::qnr_to_level(roads.ids[e].qnr, network.level));
      NodeJunction& last = by_node[net.elements[e].last_node];
      last.touches.push_back({e, true});
      last.holders.insert(zcore::qnr_from_point(net.elements[e].points.back(), network.level));
    }
    // Turn restrictions: the ways on of each restricted approach that this
    // network holds whole. An approach left with none is left out of the
    // junction: with no paths the router would follow its plain links,
    // turns that level 14 forbids.
    struct HeldJunction {
      std::vector<Touch> touches;
      std::vector<std::pair<JunctionEnd, const TurnPath*>> paths;
    };
    std::map<uint32_t, std::map<int64_t, HeldJunction>> junctions;  // qnr -> node -> junction
    for (const auto& [node, junction] : by_node) {
      HeldJunction held;
      std::set<JunctionEnd> left_out;
      if (auto restricted = restrictions.junctions.find(node); restricted != restrictions.junctions.end()) {
        for (const auto& [from, ways_on] : restricted->second) {
          if (!in_network(from.element)) continue;
          bool any = false;
          for (const TurnPath& way_on : ways_on) {
            if (!std::all_of(way_on.begin(), way_on.end(), [&](const JunctionEnd& e) { return in_network(e.element); })) {
              continue;
            }
            held.paths.push_back({from, &way_on});
            any = true;
          }
          if (!any && !ways_on.empty()) {
            left_out.insert(from);
            ++out.dropped["restricted junction approach whose ways on the level-" + std::to_string(network.level) +
                          " network does not hold (left out of that junction there)"];
          }
        }
      }
      for (const Touch& t : junction.touches) {
        if (!left_out.count({t.element, t.end})) held.touches.push_back(t);
      }
      if (held.touches.empty()) continue;
      for (uint32_t qnr : junction.holders) junctions[qnr][node] = held;
    }
    for (const auto& [qnr, nodes] : junctions) {
      const std::vector<uint32_t>& own = own_by_qnr[qnr];
      std::map<uint32_t, uint32_t> local;  // element -> local index
      for (uint32_t i = 0; i < own.size(); ++i) local[own[i]] = i;
      zgeo_fixtures::LinkPackageSpec spec;
      // The local index of an element: own, or foreign (added on first use).
      auto index_of = [&](uint32_t element) {
        auto [it, added] = local.try_emplace(element, static_cast<uint32_t>(own.size() + spec.foreign.size()));
        if (added) spec.foreign.push_back(roads.ids[element]);
        return it->second;
      };
      for (const auto& [node, held] : nodes) {
        zgeo_fixtures::JunctionSpec j;
        for (const Touch& t : held.touches) j.entries.push_back({index_of(t.element), t.end});
        // A path: the approach, then the elements of its way on; the length
        // covers all but the last.
        for (const auto& [from, way_on] : held.paths) {
          zgeo_fixtures::PathSpec path;
          path.entries.push_back({index_of(from.element), from.end});
          double metres = zgeo_fixtures::polyline_metres(net.elements[from.element].points);
          for (size_t k = 0; k < way_on->size(); ++k) {
            path.entries.push_back({index_of((*way_on)[k].element), (*way_on)[k].end});
            if (k + 1 < way_on->size()) metres += zgeo_fixtures::polyline_metres(net.elements[(*way_on)[k].element].points);
          }
          path.length = zgeo_fixtures::nearest_stored_length(metres);
          j.paths.push_back(std::move(path));
        }
        spec.junctions.push_back(std::move(j));
      }
      // Foreign ids are listed sorted; renumber them in that order.
      std::vector<uint32_t> order(spec.foreign.size());
      for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
      std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const auto& x = spec.foreign[a];
        const auto& y = spec.foreign[b];
        return x.qnr != y.qnr ? x.qnr < y.qnr : x.index_word < y.index_word;
      });
      std::vector<uint32_t> renumber(order.size());
      std::vector<zcore::ElementId> sorted;
      for (uint32_t i = 0; i < order.size(); ++i) renumber[order[i]] = i, sorted.push_back(spec.foreign[order[i]]);
      const uint32_t s = static_cast<uint32_t>(own.size());
      auto renumbered = [&](zgeo_fixtures::LinkEntrySpec& entry) {
        if (entry.local_index >= s) entry.local_index = s + renumber[entry.local_index - s];
      };
      for (auto& j : spec.junctions) {
        for (auto& entry : j.entries) renumbered(entry);
        for (auto& path : j.paths) {
          for (auto& entry : path.entries) renumbered(entry);
        }
      }
      spec.foreign = std::move(sorted);
      out.bodies[{qnr, packages.links}] = zgeo_fixtures::write_link_package(spec);
    }
  }

  // Street information: one mode-3 package per level-13 node over its four
  // level-14 nodes; names from name, route texts from ref, house numbers
  // from the ranges given, their Rice widths the shortest for the package.
  {
    std::map<uint32_t, bool> parents;
    for (const auto& [qnr, q] : qnodes) parents[zcore::qnr_to_level(qnr, kStreetInfoLevel)] = true;
    for (const auto& [parent, unused] : parents) {
      (void)unused;
      zgeo_fixtures::StreetInfoSpec spec;
      spec.mode = 3;
      spec.qnr = parent;
      spec.number_widths[0] = spec.number_widths[1] = -1;  // the shortest
      std::map<std::string, uint32_t> names_seen;
      RouteTextBlock texts(spec.texts);
      std::vector<ElementAreas> segment_areas;
      const uint32_t first = zcore::qnr_to_level(parent, kRoadLevel);
      uint32_t x = 0, y = 0;
      zcore::qnr_split(first, x, y);
      const uint32_t slots[4] = {first, zcore::qnr_make(x + 1, y, kRoadLevel), zcore::qnr_make(x, y + 1, kRoadLevel),
                                 zcore::qnr_make(x + 1, y + 1, kRoadLevel)};
      for (uint32_t slot : slots) {
        auto it = qnodes.find(slot);
        if (it == qnodes.end()) continue;
        for (uint32_t e : it->second.elements) {
          const RoadTags& road = road_of(e);
          zgeo_fixtures::StreetSegmentSpec seg;
          seg.id = roads.ids[e];
          if (!road.name.empty()) seg.name = index_of(spec.names, names_seen, road.name);
          texts.add(road.ref, seg.texts, out.dropped);
          if (e < numbers.size()) seg.numbers = numbers[e];
          spec.segments.push_back(std::move(seg));
          segment_areas.push_back(e < areas.size() ? areas[e] : ElementAreas{});
        }
      }
      fill_area_table(spec, segment_areas);
      out.bodies[{parent, kStreetInfoPackage}] = zgeo_fixtures::street_info_package(spec);
    }
  }
  return out;
}

}  // namespace zgeo_osm
