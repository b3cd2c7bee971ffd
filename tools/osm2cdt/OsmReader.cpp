/*
 * Streams an extract through libosmium and fills an OsmExtract with roads, railways, points of
 * interest, addresses, turn restrictions and country boundaries. read_osm_file runs the main pass,
 * in which RoadHandler receives each object by type and writes straight into the extract it refers
 * to. Node locations go into a map that way_centre reads, so nodes must come before ways in the
 * file. Boundary relations yield only way ids in that pass; read_boundary_ways then reads the file
 * again to swap them for node lists.
 */
#include "osm2cdt/OsmReader.h"
#include "osm2cdt/WayNodeLists.h"

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/relation.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/visitor.hpp>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

namespace zgeo_osm {
namespace {

// Adapts libosmium's tag list to TagSource. It holds a reference, and the pointers it returns lead
// into the read buffer, so it is made on the spot for one mapping call and texts that must last
// are copied into strings.
class OsmiumTags : public TagSource {
 public:
  explicit OsmiumTags(const osmium::TagList& tags) : m_tags(tags) {}
  const char* get(const char* key) const override { return m_tags.get_value_by_key(key); }

 private:
  const osmium::TagList& m_tags;
};

class RoadHandler : public osmium::handler::Handler {
 public:
  explicit RoadHandler(OsmExtract& out) : m_out(out) {}

  void node(const osmium::Node& node) {
    const osmium::Location loc = node.location();
    // Such a node stays out of the map, so a way that uses it is later treated as having a node
    // missing.
    if (!loc.valid()) return;
    // Stored before the test for tags, because ways need the locations of untagged nodes too. x()
    // and y() are fixed-point integers in 1e-7 degrees, so nothing is rounded.
    m_out.nodes[node.id()] = {loc.x(), loc.y()};
    if (node.tags().empty()) return;
    std::vector<std::pair<std::string, std::string>> tmc;
    for (const osmium::Tag& t : node.tags())
      if (std::strncmp(t.key(), "TMC:", 4) == 0) tmc.emplace_back(t.key(), t.value());
    if (!tmc.empty()) add_tmc_points(node.id(), tmc, m_out.tmc, m_out.dropped);
    if (const char* highway = node.tags().get_value_by_key("highway");
        highway && std::strcmp(highway, "motorway_junction") == 0) {
      const char* ref = node.tags().get_value_by_key("ref");
      const char* name = node.tags().get_value_by_key("name");
      m_out.junctions.push_back({node.id(), ref ? ref : "", name ? name : ""});
    }
    if (std::optional<OsmAddress> a = address_of(node.tags())) {
      a->id = node.id();
      a->location = {loc.x(), loc.y()};
      m_out.addresses.push_back(std::move(*a));
    }
    if (std::optional<uint32_t> category = map_poi_category(OsmiumTags(node.tags()))) {
      const char* name = node.tags().get_value_by_key("name");
      m_out.pois.push_back({node.id(), {loc.x(), loc.y()}, *category, name ? name : "", false,
                            poi_phone(OsmiumTags(node.tags()))});
    }
  }

  // One way can land in several lists. Address, point of interest and railway are read first,
  // because the road mapping ends the method early for a way that is no road, such as a building.
  void way(const osmium::Way& way) {
    read_way_address(way);
    read_way_poi(way);
    read_railway(way);
    std::string reason;
    std::optional<RoadTags> road = map_road_tags(OsmiumTags(way.tags()), &reason);
    if (!road) {
      // The reason stays empty for a way with neither highway nor route=ferry, so buildings and
      // the like do not swell the counts.
      if (!reason.empty()) ++m_out.dropped[reason];
      return;
    }
    OsmWay w;
    w.id = way.id();
    w.road = std::move(*road);
    w.nodes.reserve(way.nodes().size());
    for (const osmium::NodeRef& ref : way.nodes()) w.nodes.push_back(ref.ref());
    m_out.ways.push_back(std::move(w));
  }

  // Takes any railway value; choosing among the kinds is left to the user of the list.
  void read_railway(const osmium::Way& way) {
    const char* kind = way.tags().get_value_by_key("railway");
    if (!kind) return;
    OsmRailway r{way.id(), kind, {}};
    for (const osmium::NodeRef& ref : way.nodes()) r.nodes.push_back(ref.ref());
    m_out.railways.push_back(std::move(r));
  }

  void relation(const osmium::Relation& relation) {
    const osmium::TagList& tags = relation.tags();
    // Compares the first 11 characters only, so type=restriction:hgv is caught too and
    // read_restriction can count it.
    if (const char* type = tags.get_value_by_key("type"); type && std::strncmp(type, "restriction", 11) == 0) {
      read_restriction(relation, type);
      return;
    }
    const char* boundary = tags.get_value_by_key("boundary");
    const char* level = tags.get_value_by_key("admin_level");
    if (!boundary || !level || std::strcmp(boundary, "administrative") != 0 || std::strcmp(level, "2") != 0) return;
    OsmBoundary b;
    b.id = relation.id();
    const char* iso3 = tags.get_value_by_key("ISO3166-1:alpha3");
    b.iso3 = iso3 ? iso3 : "";
    const char* iso2 = tags.get_value_by_key("ISO3166-1:alpha2");
    if (!iso2) iso2 = tags.get_value_by_key("ISO3166-1");
    b.iso2 = iso2 ? iso2 : "";
    const char* name = tags.get_value_by_key("name");
    b.name = name ? name : "";
    for (const osmium::RelationMember& m : relation.members()) {
      if (m.type() != osmium::item_type::way) continue;
      const bool inner = std::strcmp(m.role(), "inner") == 0;
      // An empty role counts as outer. A way with some other role is not taken as part of the
      // border.
      if (!inner && m.role()[0] != 0 && std::strcmp(m.role(), "outer") != 0) continue;
      (inner ? b.inner : b.outer).push_back({m.ref()});  // the way id, replaced by its nodes later
    }
    m_out.boundaries.push_back(std::move(b));
  }

 private:
  // The number and street of tags with addr:housenumber, or nothing (and
  // the reason counted) when they make no address.
  std::optional<OsmAddress> address_of(const osmium::TagList& tags) {
    const char* number = tags.get_value_by_key("addr:housenumber");
    if (!number) return std::nullopt;
    // Counted before any check, so the total equals the addresses kept plus those dropped for an
    // address reason.
    ++m_out.addresses_tagged;
    const char* street = tags.get_value_by_key("addr:street");
    if (!street || !*street) {
      ++m_out.dropped["address: no addr:street"];
      return std::nullopt;
    }
    std::string reason;
    const std::optional<uint32_t> n = parse_house_number(number, &reason);
    if (!n) {
      ++m_out.dropped[reason];
      return std::nullopt;
    }
    OsmAddress a;
    a.number = *n;
    a.number_text = number;
    a.street = street;
    if (const char* city = tags.get_value_by_key("addr:city")) a.city = city;
    if (const char* postcode = tags.get_value_by_key("addr:postcode")) a.postcode = postcode;
    if (const char* suburb = tags.get_value_by_key("addr:suburb")) a.suburb = suburb;
    return a;
  }

  // The mean of a way's node locations (a closed way's repeated last node
  // counted once); nothing when a node is not in the extract. The nodes
  // come before the ways in a sorted file.
  std::optional<NodeLocation> way_centre(const osmium::Way& way) const {
    const osmium::WayNodeList& refs = way.nodes();
    size_t count = refs.size();
    // A closed square has four corners but five references; without this its first corner would
    // weigh twice in the mean.
    if (count > 1 && refs.front().ref() == refs.back().ref()) --count;
    // Sums need 64 bits: a longitude can reach 1.8e9 in these units, so two of them may already
    // exceed 32 bits.
    int64_t lon = 0, lat = 0;
    // A way without nodes starts out incomplete, which also keeps the mean below from dividing by
    // zero.
    bool complete = count > 0;
    for (size_t i = 0; complete && i < count; ++i) {
      auto it = m_out.nodes.find(refs[i].ref());
      complete = it != m_out.nodes.end();
      if (complete) lon += it->second.lon, lat += it->second.lat;
    }
    if (!complete) return std::nullopt;
    // Rounds to the nearest unit, halves away from zero. Negative sums are handled apart because
    // integer division truncates toward zero: with two nodes, a sum of 7 gives 4 and a sum of -7
    // gives -4.
    const auto mean = [c = static_cast<int64_t>(count)](int64_t sum) {
      return static_cast<int32_t>(sum >= 0 ? (sum + c / 2) / c : -((-sum + c / 2) / c));
    };
    return NodeLocation{mean(lon), mean(lat)};
  }

  // A way's address sits at its centre; a way with a node not read is left out.
  void read_way_address(const osmium::Way& way) {
    std::optional<OsmAddress> a = address_of(way.tags());
    if (!a) return;
    const std::optional<NodeLocation> centre = way_centre(way);
    if (!centre) {
      ++m_out.dropped["address: way with nodes missing from the extract"];
      return;
    }
    a->id = way.id();
    a->way = true;
    a->location = *centre;
    m_out.addresses.push_back(std::move(*a));
  }

  // A point of interest mapped as a way (a building, an area) sits at its
  // centre.
  void read_way_poi(const osmium::Way& way) {
    if (way.tags().empty()) return;
    const std::optional<uint32_t> category = map_poi_category(OsmiumTags(way.tags()));
    if (!category) return;
    // Worked out only after a category matched, so a way with missing nodes that is no point of
    // interest is not counted as dropped.
    const std::optional<NodeLocation> centre = way_centre(way);
    if (!centre) {
      ++m_out.dropped["point of interest: way with nodes missing from the extract"];
      return;
    }
    const char* name = way.tags().get_value_by_key("name");
    m_out.pois.push_back({way.id(), *centre, *category, name ? name : "", true, poi_phone(OsmiumTags(way.tags()))});
  }

  // Restrictions for cars; those of other vehicles only are counted.
  void read_restriction(const osmium::Relation& relation, const char* type) {
    const osmium::TagList& tags = relation.tags();
    const char* value = nullptr;
    // Only the plain type is searched for a value, and the first key present wins. A type such as
    // restriction:hgv leaves the value null and is counted below.
    if (std::strcmp(type, "restriction") == 0) {
      for (const char* key : {"restriction", "restriction:motorcar", "restriction:motor_vehicle"}) {
        if (!value) value = tags.get_value_by_key(key);
      }
    }
    if (!value) {
      ++m_out.dropped["turn restriction for other vehicles only (not written)"];
      return;
    }
    OsmRestriction r;
    r.id = relation.id();
    r.value = value;
    for (const osmium::RelationMember& m : relation.members()) {
      const bool way = m.type() == osmium::item_type::way;
      // Members named from and to are kept only when they are ways. Via ways go into a list of
      // their own, because way and node ids are separate number ranges and could not be told apart
      // in one list.
      if (std::strcmp(m.role(), "from") == 0 && way) r.from.push_back(m.ref());
      else if (std::strcmp(m.role(), "to") == 0 && way) r.to.push_back(m.ref());
      else if (std::strcmp(m.role(), "via") == 0) (way ? r.via_ways : r.via_nodes).push_back(m.ref());
    }
    m_out.restrictions.push_back(std::move(r));
  }

  OsmExtract& m_out;
};

// Replaces the way ids of the boundaries' members by the ways' node lists
// and counts the members the file does not hold.
void read_boundary_ways(const std::string& path, OsmExtract& out) {
  // The ids are known only once the relations are read, and these follow the ways in a sorted
  // file, hence a second read. Until the swap below each member list holds one element, the way
  // id; afterwards member[0] is a node id, so this must run only once per extract.
  std::unordered_set<int64_t> wanted;
  for (const OsmBoundary& b : out.boundaries) {
    for (const auto* role : {&b.outer, &b.inner}) {
      for (const std::vector<int64_t>& member : *role) wanted.insert(member[0]);
    }
  }
  WayNodeLists handler(wanted);
  osmium::io::Reader reader(osmium::io::File(path), osmium::osm_entity_bits::way);
  while (osmium::memory::Buffer buffer = reader.read()) osmium::apply(buffer, handler);
  reader.close();
  for (OsmBoundary& b : out.boundaries) {
    for (auto* role : {&b.outer, &b.inner}) {
      std::vector<std::vector<int64_t>> ways;
      for (const std::vector<int64_t>& member : *role) {
        // Two countries can share a border way, so its node list is copied, not moved out of the
        // handler. A way not found shortens the list, and missing_ways records that the border has
        // a gap.
        auto it = handler.found.find(member[0]);
        if (it == handler.found.end()) ++b.missing_ways;
        else ways.push_back(it->second);
      }
      *role = std::move(ways);
    }
  }
}

}  // namespace

OsmExtract read_osm_file(const std::string& path, const ProgressFn& progress) {
  OsmExtract out;
  try {
    osmium::io::File file(path);
    osmium::io::Reader reader(file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way |
                                                 osmium::osm_entity_bits::relation);
    RoadHandler handler(out);
    const uint64_t total = reader.file_size();
    while (osmium::memory::Buffer buffer = reader.read()) {
      osmium::apply(buffer, handler);
      // The callback may be empty, and calling an empty std::function throws. Progress covers the
      // main pass only; the boundary pass reports nothing.
      if (progress) progress(reader.offset(), total);
    }
    // An explicit close lets a late read error surface as an exception, which the reader's
    // destructor could not throw.
    reader.close();
    if (!out.boundaries.empty()) read_boundary_ways(path, out);
  } catch (const std::exception& e) {
    // Library errors of different types leave as one type with the path in the message; the partly
    // filled extract is discarded.
    throw std::runtime_error("cannot read " + path + ": " + e.what());
  }
  return out;
}

}  // namespace zgeo_osm
