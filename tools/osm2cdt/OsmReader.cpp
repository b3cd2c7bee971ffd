#include "osm2cdt/OsmReader.h"

#include <osmium/handler.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/node.hpp>
#include <osmium/osm/way.hpp>
#include <osmium/visitor.hpp>
#include <stdexcept>

namespace zgeo_osm {
namespace {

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
    if (!loc.valid()) return;
    m_out.nodes[node.id()] = {loc.x(), loc.y()};
    if (node.tags().empty()) return;
    if (std::optional<uint32_t> category = map_poi_category(OsmiumTags(node.tags()))) {
      const char* name = node.tags().get_value_by_key("name");
      m_out.pois.push_back({node.id(), {loc.x(), loc.y()}, *category, name ? name : ""});
    }
  }

  void way(const osmium::Way& way) {
    std::string reason;
    std::optional<RoadTags> road = map_road_tags(OsmiumTags(way.tags()), &reason);
    if (!road) {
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

 private:
  OsmExtract& m_out;
};

}  // namespace

OsmExtract read_osm_file(const std::string& path, const ProgressFn& progress) {
  OsmExtract out;
  try {
    osmium::io::File file(path);
    osmium::io::Reader reader(file, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way);
    RoadHandler handler(out);
    const uint64_t total = reader.file_size();
    while (osmium::memory::Buffer buffer = reader.read()) {
      osmium::apply(buffer, handler);
      if (progress) progress(reader.offset(), total);
    }
    reader.close();
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + path + ": " + e.what());
  }
  return out;
}

}  // namespace zgeo_osm
