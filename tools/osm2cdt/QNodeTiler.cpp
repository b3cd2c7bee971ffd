#include "osm2cdt/QNodeTiler.h"

#include <algorithm>
#include <cmath>

#include "common/geometry/Qnr.h"

namespace zgeo_osm {
namespace {

uint32_t round_to_shift(double v, uint32_t shift) {
  const double step = static_cast<double>(1u << shift);
  const double r = std::floor(v / step + 0.5) * step;
  return static_cast<uint32_t>(static_cast<int64_t>(r) & 0xFFFFFFFFll);
}

}  // namespace

std::vector<QNodePart> cut_into_qnodes(const std::vector<zcore::PackedGeoCoordinate>& points, uint32_t level,
                                       uint32_t shift) {
  std::vector<QNodePart> parts;
  if (points.empty()) return parts;
  const double tile = std::ldexp(1.0, 32 - static_cast<int>(level));
  auto tile_of = [&](double x, double y) {
    zcore::PackedGeoCoordinate p{static_cast<uint32_t>(x), static_cast<uint32_t>(y)};
    return zcore::qnr_from_point(p, level);
  };
  auto add_point = [&](zcore::PackedGeoCoordinate p) {
    if (parts.back().points.empty() || !(parts.back().points.back() == p)) parts.back().points.push_back(p);
  };
  if (points.size() == 1) {
    parts.push_back({zcore::qnr_from_point(points[0], level), {points[0]}});
    return parts;
  }
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const double ax = points[i].x, ay = points[i].y;
    const double bx = points[i + 1].x, by = points[i + 1].y;
    // Border crossings strictly inside the segment: (t, point).
    std::vector<std::pair<double, zcore::PackedGeoCoordinate>> cuts;
    auto crossings = [&](double a, double b, bool is_x) {
      if (a == b) return;
      const double lo = std::min(a, b), hi = std::max(a, b);
      for (double k = std::floor(lo / tile) + 1; k * tile < hi; ++k) {
        const double border = k * tile;
        const double t = (border - a) / (b - a);
        if (t <= 0 || t >= 1) continue;
        const uint32_t on = static_cast<uint32_t>(border);
        const uint32_t other = is_x ? round_to_shift(ay + t * (by - ay), shift) : round_to_shift(ax + t * (bx - ax), shift);
        cuts.push_back({t, is_x ? zcore::PackedGeoCoordinate{on, other} : zcore::PackedGeoCoordinate{other, on}});
      }
    };
    crossings(ax, bx, true);
    crossings(ay, by, false);
    std::sort(cuts.begin(), cuts.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    double prev_t = 0;
    zcore::PackedGeoCoordinate prev_point = points[i];
    cuts.push_back({1.0, points[i + 1]});
    for (const auto& [t, p] : cuts) {
      const double mt = (prev_t + t) / 2;
      const uint32_t q = tile_of(ax + mt * (bx - ax), ay + mt * (by - ay));
      if (parts.empty() || parts.back().qnr != q) {
        if (!parts.empty()) add_point(prev_point);
        parts.push_back({q, {}});
        add_point(prev_point);
      }
      add_point(p);
      prev_t = t;
      prev_point = p;
    }
  }
  // A sliver part of a single point (a cut that rounds onto a vertex) carries
  // no geometry: fold it away.
  parts.erase(std::remove_if(parts.begin(), parts.end(), [](const QNodePart& p) { return p.points.size() < 2; }),
              parts.end());
  return parts;
}

TiledRoads tile_road_network(const RoadNetwork& net, const OsmExtract& extract, uint32_t level, uint32_t shift) {
  TiledRoads out;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> next_index;
  out.ids.resize(net.elements.size());
  for (uint32_t e = 0; e < net.elements.size(); ++e) {
    const RoadElementSpec& element = net.elements[e];
    const uint32_t package = zcore::kFirstRoadPackage + extract.ways[element.way_index].road.road_class;
    std::vector<QNodePart> parts = cut_into_qnodes(element.points, level, shift);
    if (parts.empty()) continue;
    const uint32_t qnr = parts.front().qnr;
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
    std::stable_sort(items.begin(), items.end(), [](const SegmentItem& a, const SegmentItem& b) {
      return a.id.qnr != b.id.qnr ? a.id.qnr < b.id.qnr : a.id.index_word < b.id.index_word;
    });
  }
  return out;
}

}  // namespace zgeo_osm
