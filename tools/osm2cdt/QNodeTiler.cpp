/*
 * Cuts road elements at tile borders and files the parts by tile and package. An element gets one
 * id, from the tile of its first part and a running index there, and its parts carry that id into
 * the other tiles they fall in.
 */
#include "osm2cdt/QNodeTiler.h"

#include <algorithm>
#include <cmath>

#include "common/geometry/Qnr.h"
#include "fixtures/QNodeCut.h"

namespace zgeo_osm {

TiledRoads tile_road_network(const RoadNetwork& net, const OsmExtract& extract, uint32_t level, uint32_t shift) {
  TiledRoads out;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> next_index;
  out.ids.resize(net.elements.size());
  for (uint32_t e = 0; e < net.elements.size(); ++e) {
    const RoadElementSpec& element = net.elements[e];
    const uint32_t package = zcore::kFirstRoadPackage + extract.ways[element.way_index].road.road_class;
    std::vector<zgeo_fixtures::RoadPart> parts = zgeo_fixtures::cut_at_qnode_borders(element.points, level, shift);
    if (parts.empty()) continue;
    const uint32_t qnr = parts.front().qnr;
    // Counted per first tile and package: the third element to start there gets index 2.
    const uint32_t index = next_index[{qnr, package}]++;
    const zcore::ElementId id{zcore::make_index_word(package, index), qnr};
    out.ids[e] = id;
    for (size_t k = 0; k < parts.size(); ++k) {
      SegmentItem item;
      item.id = id;
      item.ends_here = k + 1 == parts.size();
      item.points = std::move(parts[k].points);
      item.element = e;
      out.packages[{parts[k].qnr, package}].push_back(std::move(item));
    }
  }
  for (auto& [key, items] : out.packages) {
    // The sort must be stable: an element that re-enters a tile has several items with equal ids,
    // which have to stay in walk order.
    std::stable_sort(items.begin(), items.end(), [](const SegmentItem& a, const SegmentItem& b) {
      return a.id.qnr != b.id.qnr ? a.id.qnr < b.id.qnr : a.id.index_word < b.id.index_word;
    });
  }
  return out;
}

}  // namespace zgeo_osm
