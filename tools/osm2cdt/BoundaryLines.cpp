/*
 * Turns the outer and inner member ways of administrative areas into polylines, keyed by way id so
 * that a way shared by two areas is not drawn twice. A first pass settles each way's level and
 * node list, with boundary_packages deciding which levels take part; a second turns the node ids
 * into points.
 */
#include "osm2cdt/BoundaryLines.h"

#include <algorithm>
#include <map>

namespace zgeo_osm {

std::vector<uint32_t> boundary_packages(uint32_t admin_level) {
  if (admin_level == 2) return {3, 85};
  if (admin_level >= 3 && admin_level <= 6) return {7, 84};
  return {};
}

std::vector<BoundaryLine> boundary_lines(const PlaceData& places, const OsmExtract& extract) {
  // Lowest level and node list per member way.
  std::map<int64_t, std::pair<uint32_t, const std::vector<int64_t>*>> ways;
  for (const AdminArea& a : places.areas) {
    if (boundary_packages(a.level).empty()) continue;
    for (auto [nodes, ids] : {std::pair{&a.outer, &a.outer_ways}, std::pair{&a.inner, &a.inner_ways}}) {
      for (size_t i = 0; i < ids->size() && i < nodes->size(); ++i) {
        auto [it, added] = ways.try_emplace((*ids)[i], a.level, &(*nodes)[i]);
        // A way shared by a level 4 and a level 2 area ends at 2 in either order; the node list
        // stays that of the first area met.
        if (!added) it->second.first = std::min(it->second.first, a.level);
      }
    }
  }
  std::vector<BoundaryLine> out;
  for (const auto& [way, entry] : ways) {
    const auto& [level, nodes] = entry;
    BoundaryLine line{way, level, {}};
    const auto flush = [&] {
      if (line.points.size() >= 2) out.push_back(line);
      line.points.clear();
    };
    for (int64_t id : *nodes) {
      auto it = extract.nodes.find(id);
      if (it == extract.nodes.end()) flush();
      else line.points.push_back(it->second);
    }
    flush();
  }
  return out;
}

}  // namespace zgeo_osm
