/*
 * Builds the road and railway packages for the coarse zooms. For each entry of kCoarsePackages the
 * matching lines are simplified to that package's finest zoom, cut into the QNodes of its level
 * and gathered per QNode, then written as segments, highways or plain polylines. Simplifying comes
 * before cutting, so the pieces in neighbouring QNodes come from the same simplified line. Only
 * railways are clipped to the box here; roads are taken as the network holds them.
 */
#include "osm2cdt/CoarseViews.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "fixtures/SegmentPackageWriter.h"
#include "osm2cdt/BoxCut.h"
#include "osm2cdt/DatasetBuilder.h"

namespace zgeo_osm {
namespace {

using Points = std::vector<zcore::PackedGeoCoordinate>;

// Distance of p from segment a-b in map units.
double distance_to_segment(zcore::PackedGeoCoordinate p, zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b) {
  // Converted to double before subtracting, because the coordinates are unsigned and a difference
  // below zero would wrap.
  const double ax = a.x, ay = a.y, dx = static_cast<double>(b.x) - ax, dy = static_cast<double>(b.y) - ay;
  const double px = static_cast<double>(p.x) - ax, py = static_cast<double>(p.y) - ay;
  const double len2 = dx * dx + dy * dy;
  // For a segment of no length, such as a closed line's first and last point, t stays 0 and the
  // distance is that to the point a.
  double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - t * dx, py - t * dy);
}

// The way's first route name (OSM's ref list is ';' separated).
std::optional<std::string> first_ref(const std::string& ref) {
  // "A 8;B 2" gives "A 8". An empty first entry gives no name, even when another follows.
  std::string r = ref.substr(0, ref.find(';'));
  while (!r.empty() && r.front() == ' ') r.erase(r.begin());
  while (!r.empty() && r.back() == ' ') r.pop_back();
  if (r.empty()) return std::nullopt;
  return r;
}

bool is_railway(const std::string& kind) {
  return kind == "rail" || kind == "light_rail" || kind == "narrow_gauge" || kind == "subway";
}

}  // namespace

Points simplify_polyline(const Points& points, double tolerance) {
  if (points.size() <= 2) return points;
  // Douglas-Peucker with its own stack instead of recursion, so a long line cannot exhaust the
  // call stack. The marks let the kept points come out in line order, whatever order the spans are
  // handled in.
  std::vector<bool> keep(points.size(), false);
  keep.front() = keep.back() = true;
  std::vector<std::pair<size_t, size_t>> stack = {{0, points.size() - 1}};
  while (!stack.empty()) {
    const auto [a, b] = stack.back();
    stack.pop_back();
    double worst = -1;
    size_t at = a;
    for (size_t i = a + 1; i < b; ++i) {
      const double d = distance_to_segment(points[i], points[a], points[b]);
      if (d > worst) worst = d, at = i;
    }
    // The farthest point is kept and splits the span; otherwise all points between a and b go. For
    // (0,0), (50,3), (100,0) the middle one is 3 away: kept at a tolerance of 2, dropped at 5.
    if (worst > tolerance) {
      keep[at] = true;
      stack.push_back({a, at});
      stack.push_back({at, b});
    }
  }
  Points out;
  for (size_t i = 0; i < points.size(); ++i) {
    if (keep[i]) out.push_back(points[i]);
  }
  return out;
}

CoarseViews build_coarse_views(const RoadNetwork& net, const TiledRoads& roads, const OsmExtract& extract,
                               uint32_t shift, const std::optional<GeoBox>& box) {
  CoarseViews out;
  for (const CoarsePackageLevel& pkg : kCoarsePackages) {
    // Half a pixel less the quantisation of the border points.
    const double tolerance = half_pixel_units(pkg.finest_zoom) - (1u << shift);
    std::map<uint32_t, std::vector<SegmentItem>> segments;
    std::map<uint32_t, std::vector<zgeo_fixtures::HighwayItem>> highways;
    std::map<uint32_t, std::vector<zgeo_fixtures::Points>> polylines;
    // A negative road class marks the railway package; the others take the roads of exactly one
    // class.
    if (pkg.road_class < 0) {
      for (const OsmRailway& rail : extract.railways) {
        if (!is_railway(rail.kind)) continue;
        // Each run of nodes the extract holds is a line of its own, and
        // with a box each of its runs inside the box.
        OsmRing run;
        auto flush = [&] {
          for (const OsmRing& line : box ? clip_line(run, *box) : std::vector<OsmRing>{run}) {
            Points points;
            for (const NodeLocation& loc : line) {
              const zcore::PackedGeoCoordinate p = map_point(loc, shift);
              // Neighbouring nodes can fall on the same map point after the shift, and such
              // repeats are dropped before the line is tested for two points.
              if (points.empty() || !(points.back() == p)) points.push_back(p);
            }
            if (points.size() < 2) continue;
            for (QNodePart& part : cut_into_qnodes(simplify_polyline(points, tolerance), pkg.level, shift)) {
              if (part.points.size() >= 2) polylines[part.qnr].push_back(std::move(part.points));
            }
          }
          run.clear();
        };
        for (int64_t node : rail.nodes) {
          const auto it = extract.nodes.find(node);
          // A missing node ends the run, so no straight line is drawn across the gap; the next
          // node held starts a new one.
          if (it == extract.nodes.end()) flush();
          else run.push_back(it->second);
        }
        flush();
      }
    } else {
      for (uint32_t e = 0; e < net.elements.size(); ++e) {
        const RoadElementSpec& element = net.elements[e];
        // The tags are those of the way the element was made from. The same index e also selects
        // its id in roads.ids, so net and roads must belong together.
        const RoadTags& tags = extract.ways[element.way_index].road;
        if (static_cast<int32_t>(tags.road_class) != pkg.road_class || element.points.size() < 2) continue;
        const std::vector<QNodePart> parts = cut_into_qnodes(simplify_polyline(element.points, tolerance), pkg.level, shift);
        for (size_t k = 0; k < parts.size(); ++k) {
          if (parts[k].points.size() < 2) continue;
          if (pkg.highway) {
            highways[parts[k].qnr].push_back({first_ref(tags.ref), 0, parts[k].points});
          } else {
            // The flag is set on the part with the last index, the one that holds the element's
            // end.
            segments[parts[k].qnr].push_back({roads.ids[e], k + 1 == parts.size(), parts[k].points, e});
          }
        }
      }
    }
    uint32_t items = 0;
    for (auto& [qnr, list] : segments) {
      // Ordered by id. The sort is stable because an element that leaves a QNode and returns has
      // several parts with the same id there, and these must stay in the order along the road.
      std::stable_sort(list.begin(), list.end(), [](const SegmentItem& a, const SegmentItem& b) {
        return a.id.qnr != b.id.qnr ? a.id.qnr < b.id.qnr : a.id.index_word < b.id.index_word;
      });
      out.bodies[{qnr, pkg.package}] = segment_package(qnr, shift, list);
      items += static_cast<uint32_t>(list.size());
    }
    for (const auto& [qnr, list] : highways) {
      out.bodies[{qnr, pkg.package}] = zgeo_fixtures::highway_package(list, {qnr, shift});
      items += static_cast<uint32_t>(list.size());
    }
    for (const auto& [qnr, list] : polylines) {
      out.bodies[{qnr, pkg.package}] = zgeo_fixtures::polyline_package(list, {qnr, shift});
      items += static_cast<uint32_t>(list.size());
    }
    // A package without items gets neither a table entry nor a count.
    if (items == 0) continue;
    out.table.push_back({pkg.package, pkg.level, shift, 255});
    out.items[pkg.package] = items;
  }
  return out;
}

}  // namespace zgeo_osm
