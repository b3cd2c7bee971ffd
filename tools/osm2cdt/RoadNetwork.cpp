#include "osm2cdt/RoadNetwork.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace zgeo_osm {
namespace {

// 1e-7 degrees to map units: value * 2^32 / 3.6e9, rounded to 2^shift.
uint32_t to_units(int64_t e7_from_origin, uint32_t shift) {
  const uint64_t num = static_cast<uint64_t>(e7_from_origin) << 32;
  const uint64_t step = 3600000000ull << shift;
  const uint64_t q = (num + step / 2) / step;
  return static_cast<uint32_t>(q << shift);
}

}  // namespace

zcore::PackedGeoCoordinate map_point(NodeLocation loc, uint32_t shift) {
  return {to_units(int64_t{loc.lon} + 1800000000, shift), to_units(int64_t{loc.lat} + 900000000, shift)};
}

void map_point_degrees(zcore::PackedGeoCoordinate p, double& lon, double& lat) {
  lon = p.x * (360.0 / 4294967296.0) - 180.0;
  lat = p.y * (360.0 / 4294967296.0) - 90.0;
}

RoadNetwork build_road_network(const OsmExtract& extract, const std::optional<GeoBox>& box) {
  RoadNetwork net;
  std::vector<uint32_t> order(extract.ways.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return extract.ways[a].id < extract.ways[b].id; });

  // Node use counts over all kept ways; two uses make a junction.
  std::unordered_map<int64_t, uint32_t> uses;
  for (const OsmWay& way : extract.ways) {
    for (int64_t n : way.nodes) {
      if (!extract.nodes.count(n)) {
        throw std::runtime_error("way " + std::to_string(way.id) + " references node " + std::to_string(n) +
                                 ", which the extract does not hold");
      }
      ++uses[n];
    }
  }

  bool any_in_box = false;
  for (uint32_t wi : order) {
    const OsmWay& way = extract.ways[wi];
    if (way.nodes.size() < 2) {
      ++net.dropped["way with fewer than two nodes"];
      continue;
    }
    size_t start = 0;
    for (size_t i = 1; i < way.nodes.size(); ++i) {
      const bool last = i + 1 == way.nodes.size();
      if (!last && uses[way.nodes[i]] < 2) continue;
      RoadElementSpec e;
      e.way_id = way.id;
      e.way_index = wi;
      e.first_node = way.nodes[start];
      e.last_node = way.nodes[i];
      bool inside = !box;
      for (size_t k = start; k <= i; ++k) {
        const NodeLocation loc = extract.nodes.at(way.nodes[k]);
        if (box && box->contains(loc.lon * 1e-7, loc.lat * 1e-7)) inside = true;
        const zcore::PackedGeoCoordinate p = map_point(loc);
        if (e.points.empty() || !(e.points.back() == p)) e.points.push_back(p);
      }
      start = i;
      if (!inside) continue;
      any_in_box = true;
      if (e.points.size() < 2) {
        ++net.dropped["element shorter than the quantisation step"];
        continue;
      }
      net.elements.push_back(std::move(e));
    }
  }
  if (net.elements.empty()) {
    if (box && !any_in_box && !extract.ways.empty()) throw std::runtime_error("the box holds no road of the extract");
    throw std::runtime_error("the extract holds no road");
  }
  return net;
}

}  // namespace zgeo_osm
