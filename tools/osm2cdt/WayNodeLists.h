#pragma once
// A reading pass that collects the node lists of chosen ways, for the
// relations (boundaries, areas) whose member ways a first pass named.
#include <osmium/handler.hpp>
#include <osmium/osm/way.hpp>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zgeo_osm {

class WayNodeLists : public osmium::handler::Handler {
 public:
  explicit WayNodeLists(const std::unordered_set<int64_t>& wanted) : m_wanted(wanted) {}

  void way(const osmium::Way& way) {
    if (!m_wanted.count(way.id())) return;
    std::vector<int64_t>& nodes = found[way.id()];
    for (const osmium::NodeRef& ref : way.nodes()) nodes.push_back(ref.ref());
  }

  std::unordered_map<int64_t, std::vector<int64_t>> found;

 private:
  const std::unordered_set<int64_t>& m_wanted;
};

}  // namespace zgeo_osm
