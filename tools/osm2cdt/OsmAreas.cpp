/*
 * Reads areas and tagged lines from an OSM file with libosmium in two passes: the first collects
 * the relations, the second gives ways their node locations and assembles the rings. Areas made
 * from closed ways and from relations both end in AreaCollector::area, plain ways in
 * AreaCollector::way, and each must pass the caller's filter before it is copied out. Coordinates
 * stay libosmium's integers of 1e-7 degree, so 11.5 degrees is 115000000.
 */
#include "osm2cdt/OsmAreas.h"

// GCC 12 at -O2 reports a strlen over an empty region inside libosmium's
// object builder, which the assembler instantiates (-Wstringop-overread);
// the builder only reads strings it has just written.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overread"
#endif
#include <osmium/area/assembler.hpp>
#include <osmium/area/multipolygon_manager.hpp>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/area.hpp>
#include <osmium/relations/relations_manager.hpp>
#include <osmium/visitor.hpp>

#include <stdexcept>

namespace zgeo_osm {
namespace {

// Shows libosmium's tags to the filters without copying them. It holds a reference, so it must not
// outlive the object whose tags it wraps; get returns null for an absent key.
class Tags : public TagSource {
 public:
  explicit Tags(const osmium::TagList& tags) : m_tags(tags) {}
  const char* get(const char* key) const override { return m_tags.get_value_by_key(key); }

 private:
  const osmium::TagList& m_tags;
};

std::map<std::string, std::string> copy_tags(const osmium::TagList& tags) {
  // emplace keeps the first value should a key occur twice.
  std::map<std::string, std::string> out;
  for (const osmium::Tag& t : tags) out.emplace(t.key(), t.value());
  return out;
}

template <class Ring>
OsmRing ring_of(const Ring& ring) {
  OsmRing out;
  out.reserve(ring.size());
  for (const osmium::NodeRef& ref : ring) out.push_back({ref.location().x(), ref.location().y()});
  return out;
}

// Holds the result and both filters by reference, so they must outlive it. An empty filter keeps
// nothing of its kind.
class AreaCollector : public osmium::handler::Handler {
 public:
  AreaCollector(OsmAreaPass& out, const TagFilter& keep_area, const TagFilter& keep_line)
      : m_out(out), m_keep_area(keep_area), m_keep_line(keep_line) {}

  void area(const osmium::Area& area) {
    if (!m_keep_area || !m_keep_area(Tags(area.tags()))) return;
    OsmArea a;
    // This is libosmium's area id, not the object's own: way 10 gives 20, relation 10 gives 21.
    a.id = area.id();
    a.tags = copy_tags(area.tags());
    for (const osmium::OuterRing& outer : area.outer_rings()) {
      OsmPolygon p;
      p.outer = ring_of(outer);
      for (const osmium::InnerRing& inner : area.inner_rings(outer)) p.inner.push_back(ring_of(inner));
      a.polygons.push_back(std::move(p));
    }
    // libosmium can deliver an area without rings when its geometry cannot be assembled.
    if (!a.polygons.empty()) m_out.areas.push_back(std::move(a));
  }

  void way(const osmium::Way& way) {
    if (!m_keep_line || way.tags().empty() || !m_keep_line(Tags(way.tags()))) return;
    OsmLine line;
    line.id = way.id();
    line.tags = copy_tags(way.tags());
    for (const osmium::NodeRef& ref : way.nodes()) {
      // Missing nodes are counted and skipped, which keeps nodes and points parallel. With the
      // middle one of three missing, the line has two points and missing_nodes is 1.
      if (!ref.location().valid()) {
        ++line.missing_nodes;
        continue;
      }
      line.nodes.push_back(ref.ref());
      line.points.push_back({ref.location().x(), ref.location().y()});
    }
    // Taken from the way's own node list, since line.points no longer shows a missing end.
    line.cut_at_start = !way.nodes().empty() && !way.nodes().front().location().valid();
    line.cut_at_end = !way.nodes().empty() && !way.nodes().back().location().valid();
    m_out.lines.push_back(std::move(line));
  }

 private:
  OsmAreaPass& m_out;
  const TagFilter& m_keep_area;
  const TagFilter& m_keep_line;
};

}  // namespace

OsmAreaPass read_osm_areas(const std::string& path, const std::vector<std::string>& area_keys,
                           const TagFilter& keep_area, const TagFilter& keep_line) {
  OsmAreaPass out;
  try {
    osmium::TagsFilter filter{false};
    for (const std::string& key : area_keys) filter.add_rule(true, osmium::TagMatcher{key});
    osmium::area::Assembler::config_type config;
    osmium::area::MultipolygonManager<osmium::area::Assembler> manager{config, filter};
    const osmium::io::File file(path);
    // This pass must finish first: the manager has to know the member ways before they come by.
    osmium::relations::read_relations(file, manager);

    using Index = osmium::index::map::FlexMem<osmium::unsigned_object_id_type, osmium::Location>;
    Index index;
    osmium::handler::NodeLocationsForWays<Index> locations{index};
    // Otherwise a node absent from the extract would throw; now its location stays invalid, which
    // way() tests.
    locations.ignore_errors();
    AreaCollector collector(out, keep_area, keep_line);
    osmium::io::Reader reader{file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way |
                                        osmium::osm_entity_bits::relation};
    // Handlers run in this order for each object, so ways have locations before the collector sees
    // them. Finished areas arrive in buffers and go through the same collector.
    osmium::apply(reader, locations, collector, manager.handler([&collector](osmium::memory::Buffer&& buffer) {
      osmium::apply(buffer, collector);
    }));
    const osmium::Box box = reader.header().box();
    if (box.valid()) {
      out.has_box = true;
      out.box_low = {box.bottom_left().x(), box.bottom_left().y()};
      out.box_high = {box.top_right().x(), box.top_right().y()};
    }
    reader.close();
    // Only after the whole file has been read is it settled which relations lack members.
    manager.for_each_incomplete_relation([&](const osmium::relations::RelationHandle&) { ++out.incomplete; });
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read the areas of " + path + ": " + e.what());
  }
  return out;
}

}  // namespace zgeo_osm
