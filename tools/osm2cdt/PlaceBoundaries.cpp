/*
 * Collects named places and administrative or postal areas from an extract, and builds polygons
 * that can tell whether they contain a point. read_place_data reads nodes and relations first,
 * then the ways those relations name, which gives each area its members' node lists. area_polygons
 * joins the lists into rings and takes the node locations from a separately supplied OsmExtract.
 * Areas with missing ways stay in the PlaceData but yield no polygon.
 */
#include "osm2cdt/PlaceBoundaries.h"

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/visitor.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "osm2cdt/CountryBoundaries.h"
#include "osm2cdt/WayNodeLists.h"

namespace zgeo_osm {
namespace {

class PlaceHandler : public osmium::handler::Handler {
 public:
  void node(const osmium::Node& node) {
    const char* kind = node.tags().get_value_by_key("place");
    const char* name = node.tags().get_value_by_key("name");
    if (!kind || !name || !*name || !node.location().valid()) return;
    const auto text = [&](const char* key) {
      const char* v = node.tags().get_value_by_key(key);
      return std::string(v ? v : "");
    };
    out.places.push_back({node.id(), {node.location().x(), node.location().y()}, kind, name, text("alt_name"),
                          text("official_name")});
  }

  void relation(const osmium::Relation& relation) {
    const osmium::TagList& tags = relation.tags();
    const char* boundary = tags.get_value_by_key("boundary");
    const char* name = tags.get_value_by_key("name");
    if (!boundary) return;
    AdminArea a;
    if (std::strcmp(boundary, "administrative") == 0) {
      const char* level = tags.get_value_by_key("admin_level");
      // atoi gives 0 for text that does not start with a number, so the range test rejects it
      // along with a missing level; "8;9" reads as 8.
      const int n = level ? std::atoi(level) : 0;
      if (n < 2 || n > 10) return;
      a.level = static_cast<uint32_t>(n);
      if (name) a.name = name;
    } else if (std::strcmp(boundary, "postal_code") == 0) {
      const char* code = tags.get_value_by_key("postal_code");
      // The name stands in for a missing code; with neither, the area is left out.
      if (!code || !*code) code = name;
      if (!code || !*code) return;
      a.name = code;
    } else {
      return;
    }
    a.id = relation.id();
    for (const osmium::RelationMember& m : relation.members()) {
      if (m.type() != osmium::item_type::way) continue;
      const bool inner = std::strcmp(m.role(), "inner") == 0;
      if (!inner && m.role()[0] != 0 && std::strcmp(m.role(), "outer") != 0) continue;
      (inner ? a.inner_ways : a.outer_ways).push_back(m.ref());
    }
    out.areas.push_back(std::move(a));
  }

  PlaceData out;
};

}  // namespace

bool AreaPolygon::contains(double lon, double lat) const {
  bool in = false;
  for (const auto& ring : rings) {
    // Follows a ray toward growing longitude and flips at each edge crossed, over all rings
    // together: a point in a hole is inside two rings, flips back and ends up outside, so ring
    // roles are not needed. j starts at the last point to join the ring's ends; for an empty ring
    // it wraps around but is never used.
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
      const auto [xi, yi] = ring[i];
      const auto [xj, yj] = ring[j];
      // An edge counts only when exactly one end lies above lat, so horizontal edges are skipped
      // and yj - yi is never zero in the division.
      if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) in = !in;
    }
  }
  return in;
}

std::vector<AreaPolygon> area_polygons(const std::vector<AdminArea>& areas, const OsmExtract& extract) {
  std::vector<AreaPolygon> out;
  for (const AdminArea& a : areas) {
    if (a.missing || a.outer.empty() || a.name.empty()) continue;
    std::vector<std::vector<int64_t>> members = a.outer;
    members.insert(members.end(), a.inner.begin(), a.inner.end());
    const auto rings = assemble_rings(members);
    if (!rings) continue;
    // Points into the caller's vector, so `areas` must outlive the result and must not be resized
    // meanwhile.
    AreaPolygon polygon{&a, {}, 0};
    bool complete = true;
    for (const std::vector<int64_t>& ids : *rings) {
      auto& ring = polygon.rings.emplace_back();
      double twice = 0;
      for (int64_t id : ids) {
        auto it = extract.nodes.find(id);
        if (it == extract.nodes.end()) {
          complete = false;
          break;
        }
        ring.emplace_back(it->second.lon * 1e-7, it->second.lat * 1e-7);
      }
      for (size_t i = 0, j = ring.size() - 1; complete && i < ring.size(); j = i++) {
        // Shoelace sum, twice the signed area: a square with sides of 2 degrees gives 8 or -8
        // depending on its direction, hence the abs and the halving.
        twice += ring[j].first * ring[i].second - ring[i].first * ring[j].second;
      }
      polygon.size += std::abs(twice) / 2;  // enough to compare sizes
    }
    // One unknown node discards the whole polygon, since a ring with a gap would make contains()
    // answer wrongly.
    if (complete) out.push_back(std::move(polygon));
  }
  return out;
}

PlaceData read_place_data(const std::string& input) {
  PlaceHandler handler;
  try {
    osmium::io::Reader reader(osmium::io::File(input), osmium::osm_entity_bits::node | osmium::osm_entity_bits::relation);
    while (osmium::memory::Buffer buffer = reader.read()) osmium::apply(buffer, handler);
    reader.close();
    std::unordered_set<int64_t> wanted;
    for (const AdminArea& a : handler.out.areas) {
      for (const auto* ids : {&a.outer_ways, &a.inner_ways}) wanted.insert(ids->begin(), ids->end());
    }
    if (!wanted.empty()) {
      WayNodeLists ways(wanted);
      osmium::io::Reader way_reader(osmium::io::File(input), osmium::osm_entity_bits::way);
      while (osmium::memory::Buffer buffer = way_reader.read()) osmium::apply(buffer, ways);
      way_reader.close();
      for (AdminArea& a : handler.out.areas) {
        for (auto [nodes, ids] : {std::pair{&a.outer, &a.outer_ways}, std::pair{&a.inner, &a.inner_ways}}) {
          // Rebuilt together with the node lists, so way id and node list keep the same index
          // after missing members are dropped.
          std::vector<int64_t> held;
          for (int64_t id : *ids) {
            auto it = ways.found.find(id);
            if (it == ways.found.end()) {
              ++a.missing;
            } else {
              nodes->push_back(it->second);
              held.push_back(id);
            }
          }
          *ids = std::move(held);
        }
      }
    }
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + input + ": " + e.what());
  }
  std::sort(handler.out.places.begin(), handler.out.places.end(),
            [](const PlaceNode& a, const PlaceNode& b) { return a.id < b.id; });
  // `out` is a member of the local handler, so without std::move the return would copy it.
  return std::move(handler.out);
}

}  // namespace zgeo_osm
