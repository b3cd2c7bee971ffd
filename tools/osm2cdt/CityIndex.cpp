#include "osm2cdt/CityIndex.h"

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/visitor.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <ostream>
#include <stdexcept>
#include <unordered_set>

#include "common/countries/CountryCodes.h"
#include "common/geometry/Qnr.h"
#include "fixtures/CityIndexWriter.h"
#include "mapdata/countries/CountryQuadtree.h"
#include "osm2cdt/CountryBoundaries.h"
#include "osm2cdt/CountryPackage.h"
#include "osm2cdt/RoadNetwork.h"
#include "osm2cdt/WayNodeLists.h"

namespace zgeo_osm {
namespace {

using zgeo_fixtures::CityIndexWriter;
using zgeo_fixtures::CityPlace;

// The name language the builder writes: the names as tagged, in no
// particular language.
constexpr uint32_t kNameLanguage = 0;

// Place kinds: the first attribute of a record, and the half side of the
// square that stands for a place without addresses.
struct PlaceKind {
  const char* tag;
  uint32_t code;
  double half_side_m;
};
constexpr PlaceKind kKinds[] = {
    {"city", 1, 5000},   {"town", 2, 2500},          {"village", 3, 1000},     {"hamlet", 4, 300},
    {"suburb", 5, 1000}, {"quarter", 6, 700},         {"neighbourhood", 7, 400}, {"isolated_dwelling", 8, 100},
    {"locality", 9, 200},
};
constexpr PlaceKind kOtherKind = {"", 10, 500};
constexpr PlaceKind kAddressKind = {"", 0, 300};  // made from addr:city

const PlaceKind& kind_of(const std::string& tag) {
  for (const PlaceKind& k : kKinds) {
    if (tag == k.tag) return k;
  }
  return kOtherKind;
}

struct PlaceNode {
  int64_t id = 0;
  NodeLocation location;
  std::string kind, name, alt_name, official_name;
};

struct AdminArea {
  int64_t id = 0;
  uint32_t level = 0;
  std::string name;
  std::vector<std::vector<int64_t>> outer, inner;  // way ids, then node lists
  uint32_t missing = 0;
};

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
    places.push_back({node.id(), {node.location().x(), node.location().y()}, kind, name, text("alt_name"),
                      text("official_name")});
  }

  void relation(const osmium::Relation& relation) {
    const osmium::TagList& tags = relation.tags();
    const char* boundary = tags.get_value_by_key("boundary");
    const char* level = tags.get_value_by_key("admin_level");
    const char* name = tags.get_value_by_key("name");
    if (!boundary || !level || !name || !*name || std::strcmp(boundary, "administrative") != 0) return;
    const int n = std::atoi(level);
    if (n < 4 || n > 8) return;
    AdminArea a;
    a.id = relation.id();
    a.level = static_cast<uint32_t>(n);
    a.name = name;
    for (const osmium::RelationMember& m : relation.members()) {
      if (m.type() != osmium::item_type::way) continue;
      const bool inner = std::strcmp(m.role(), "inner") == 0;
      if (!inner && m.role()[0] != 0 && std::strcmp(m.role(), "outer") != 0) continue;
      (inner ? a.inner : a.outer).push_back({m.ref()});
    }
    areas.push_back(std::move(a));
  }

  std::vector<PlaceNode> places;
  std::vector<AdminArea> areas;
};

// An administrative area whose member ways close into rings: its rings in
// degrees and its area (outer minus inner) for picking the smallest.
struct AreaPolygon {
  const AdminArea* area = nullptr;
  std::vector<std::vector<std::pair<double, double>>> rings;
  double size = 0;

  bool contains(double lon, double lat) const {
    bool in = false;
    for (const auto& ring : rings) {
      for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const auto [xi, yi] = ring[i];
        const auto [xj, yj] = ring[j];
        if ((yi > lat) != (yj > lat) && lon < (xj - xi) * (lat - yi) / (yj - yi) + xi) in = !in;
      }
    }
    return in;
  }
};

std::vector<AreaPolygon> area_polygons(const std::vector<AdminArea>& areas, const OsmExtract& extract) {
  std::vector<AreaPolygon> out;
  for (const AdminArea& a : areas) {
    if (a.missing || a.outer.empty()) continue;
    std::vector<std::vector<int64_t>> members = a.outer;
    members.insert(members.end(), a.inner.begin(), a.inner.end());
    const auto rings = assemble_rings(members);
    if (!rings) continue;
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
        twice += ring[j].first * ring[i].second - ring[i].first * ring[j].second;
      }
      polygon.size += std::abs(twice) / 2;  // enough to compare sizes
    }
    if (complete) out.push_back(std::move(polygon));
  }
  return out;
}

// Reads the place nodes and the boundaries of levels 4 to 8 with their ways.
PlaceHandler read_places(const std::string& input) {
  PlaceHandler handler;
  try {
    osmium::io::Reader reader(osmium::io::File(input), osmium::osm_entity_bits::node | osmium::osm_entity_bits::relation);
    while (osmium::memory::Buffer buffer = reader.read()) osmium::apply(buffer, handler);
    reader.close();
    std::unordered_set<int64_t> wanted;
    for (const AdminArea& a : handler.areas) {
      for (const auto* role : {&a.outer, &a.inner}) {
        for (const auto& member : *role) wanted.insert(member[0]);
      }
    }
    if (wanted.empty()) return handler;
    WayNodeLists ways(wanted);
    osmium::io::Reader way_reader(osmium::io::File(input), osmium::osm_entity_bits::way);
    while (osmium::memory::Buffer buffer = way_reader.read()) osmium::apply(buffer, ways);
    way_reader.close();
    for (AdminArea& a : handler.areas) {
      for (auto* role : {&a.outer, &a.inner}) {
        std::vector<std::vector<int64_t>> nodes;
        for (const auto& member : *role) {
          auto it = ways.found.find(member[0]);
          if (it == ways.found.end()) ++a.missing;
          else nodes.push_back(it->second);
        }
        *role = std::move(nodes);
      }
    }
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + input + ": " + e.what());
  }
  return handler;
}

// The country of a position from the written country packages.
class CountryLookup {
 public:
  CountryLookup(const std::string& country, const std::map<uint32_t, zgeo_fixtures::Bytes>& packages)
      : m_country(country), m_packages(packages) {}

  // The alpha-3 code, empty when the position is in no known country.
  std::string at(const zcore::PackedGeoCoordinate& p) {
    if (!m_country.empty()) return m_country;
    const uint32_t qnr = zcore::qnr_from_point(p, kCountryLevel);
    auto it = m_trees.find(qnr);
    if (it == m_trees.end()) {
      auto tree = std::make_unique<zcore::CountryQuadtree>();
      auto package = m_packages.find(qnr);
      if (package == m_packages.end() || tree->read(package->second.data(), package->second.size(), qnr) != 0) {
        tree.reset();
      }
      it = m_trees.emplace(qnr, std::move(tree)).first;
    }
    if (!it->second) return {};
    const uint32_t index = it->second->lookup(p);
    if (index >= zcore::kUnknownCountry) return {};
    const char16_t* code = zcore::country_codes[index];
    return std::string(code, code + std::char_traits<char16_t>::length(code));
  }

 private:
  std::string m_country;
  const std::map<uint32_t, zgeo_fixtures::Bytes>& m_packages;
  std::map<uint32_t, std::unique_ptr<zcore::CountryQuadtree>> m_trees;
};

// The normalised words of a text joined by blanks: equal for texts that
// name the same place ("roquebrune-Cap-Martin", "Roquebrune-Cap-Martin").
std::string words_of(const std::string& text) {
  std::string out;
  for (const std::string& w : CityIndexWriter::keys_of(text)) out += (out.empty() ? "" : " ") + w;
  return out;
}

std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '-') out += c;
  }
  return out;
}

std::vector<std::string> split_semicolons(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(';', start), text.size());
    if (end > start) out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// One place being gathered: its node (or none), its addresses and name.
struct Gathered {
  std::string country;
  const PlaceNode* node = nullptr;
  std::string name;
  std::vector<const OsmAddress*> addresses;
};

double metres_to_units(double m) { return m * 4294967296.0 / 40007863.0; }

}  // namespace

CityIndexSummary write_city_index(const std::string& directory, const std::string& input, const OsmExtract& extract,
                                  const std::string& country,
                                  const std::map<uint32_t, zgeo_fixtures::Bytes>& country_packages) {
  CityIndexSummary summary;
  PlaceHandler read = read_places(input);
  std::sort(read.places.begin(), read.places.end(), [](const PlaceNode& a, const PlaceNode& b) { return a.id < b.id; });
  const std::vector<AreaPolygon> polygons = area_polygons(read.areas, extract);
  CountryLookup countries(country, country_packages);

  // Place nodes, then addr:city groups that name none of them.
  std::vector<Gathered> places;
  std::map<std::pair<std::string, std::string>, std::vector<size_t>> by_words;
  for (const PlaceNode& node : read.places) {
    const std::string c = countries.at(map_point(node.location, 0));
    if (c.empty()) {
      ++summary.dropped;
      continue;
    }
    by_words[{c, words_of(node.name)}].push_back(places.size());
    places.push_back({c, &node, node.name, {}});
  }
  std::map<std::pair<std::string, std::string>, std::vector<const OsmAddress*>> unnamed;
  for (const OsmAddress& a : extract.addresses) {
    if (a.city.empty()) continue;
    const std::string c = countries.at(map_point(a.location, 0));
    if (c.empty()) continue;
    const std::pair<std::string, std::string> key{c, words_of(a.city)};
    if (key.second.empty()) continue;
    auto it = by_words.find(key);
    if (it == by_words.end()) {
      unnamed[key].push_back(&a);
      continue;
    }
    // The nearest place node of that name.
    size_t best = it->second[0];
    double best_d = INFINITY;
    for (size_t i : it->second) {
      const double dx = (places[i].node->location.lon - a.location.lon) *
                        std::cos(a.location.lat * 1e-7 * std::numbers::pi / 180);
      const double dy = places[i].node->location.lat - a.location.lat;
      if (dx * dx + dy * dy < best_d) best_d = dx * dx + dy * dy, best = i;
    }
    places[best].addresses.push_back(&a);
  }
  for (auto& [key, addresses] : unnamed) {
    // The spelling most addresses use (the first in byte order on a tie).
    std::map<std::string, uint32_t> spellings;
    for (const OsmAddress* a : addresses) ++spellings[a->city];
    std::string name;
    uint32_t most = 0;
    for (const auto& [s, n] : spellings) {
      if (n > most) most = n, name = s;
    }
    places.push_back({key.first, nullptr, name, addresses});
  }

  std::map<std::string, zgeo_fixtures::CityIndexSpec> specs;
  for (const Gathered& g : places) {
    CityPlace p;
    p.names = {{kNameLanguage, g.name}};
    const PlaceKind& kind = g.node ? kind_of(g.node->kind) : kAddressKind;
    p.first_attribute = kind.code;
    p.second_attribute = static_cast<uint32_t>(g.addresses.size());
    p.key_texts.push_back(g.name);
    NodeLocation at;
    if (g.node) {
      at = g.node->location;
      for (const std::string& s : split_semicolons(g.node->alt_name)) p.key_texts.push_back(s);
      if (!g.node->official_name.empty()) p.key_texts.push_back(g.node->official_name);
    } else {
      int64_t lon = 0, lat = 0;
      for (const OsmAddress* a : g.addresses) lon += a->location.lon, lat += a->location.lat;
      const auto n = static_cast<int64_t>(g.addresses.size());
      at = {static_cast<int32_t>(lon / n), static_cast<int32_t>(lat / n)};
    }
    std::set<std::string> postcodes;
    for (const OsmAddress* a : g.addresses) {
      if (!a->postcode.empty()) postcodes.insert(squeezed(a->postcode));
    }
    p.key_texts.insert(p.key_texts.end(), postcodes.begin(), postcodes.end());
    const zcore::PackedGeoCoordinate position = map_point(at, 0);
    p.x = position.x, p.y = position.y;
    zcore::PackedGeoCoordinate low{~0u, ~0u}, high{0, 0};
    for (const OsmAddress* a : g.addresses) {
      const zcore::PackedGeoCoordinate q = map_point(a->location, 0);
      low = {std::min(low.x, q.x), std::min(low.y, q.y)};
      high = {std::max(high.x, q.x), std::max(high.y, q.y)};
    }
    if (g.addresses.empty() || (low.x == high.x && low.y == high.y)) {
      const double half_y = metres_to_units(kind.half_side_m);
      const double half_x = half_y / std::max(0.01, std::cos(at.lat * 1e-7 * std::numbers::pi / 180));
      low = {static_cast<uint32_t>(p.x - half_x), static_cast<uint32_t>(p.y - half_y)};
      high = {static_cast<uint32_t>(p.x + half_x), static_cast<uint32_t>(p.y + half_y)};
    }
    p.x0 = low.x, p.y0 = low.y, p.x1 = high.x, p.y1 = high.y;
    // The region: the smallest complete boundary around it of another name.
    const AreaPolygon* region = nullptr;
    const std::string own = words_of(g.name);
    for (const AreaPolygon& polygon : polygons) {
      if (words_of(polygon.area->name) == own || !polygon.contains(at.lon * 1e-7, at.lat * 1e-7)) continue;
      if (!region || polygon.size < region->size) region = &polygon;
    }
    if (region) {
      p.second_names = {{kNameLanguage, region->area->name}};
      ++summary.with_region;
    }
    specs[g.country].places.push_back(std::move(p));
    ++summary.places[g.country];
    if (!g.node) ++summary.from_addresses[g.country];
  }
  for (const auto& [c, spec] : specs) CityIndexWriter::write(directory, c, spec);
  return summary;
}

void print_city_index(std::ostream& out, const CityIndexSummary& s) {
  for (const auto& [c, n] : s.places) {
    auto it = s.from_addresses.find(c);
    out << "  city index City" << c << ": " << n << " places (" << (it == s.from_addresses.end() ? 0 : it->second)
        << " from addr:city)\n";
  }
  out << "  city index: " << s.with_region << " places with a region\n";
  if (s.dropped) out << "  dropped: city index: place nodes in no known country: " << s.dropped << "\n";
}

}  // namespace zgeo_osm
