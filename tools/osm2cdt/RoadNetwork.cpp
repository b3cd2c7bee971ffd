#include "osm2cdt/RoadNetwork.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

#include "fixtures/PolylineMetres.h"
#include "osm2cdt/BoxCut.h"

namespace zgeo_osm {
namespace {

// 1e-7 degrees to map units: value * 2^32 / 3.6e9, rounded to 2^shift.
uint32_t to_units(int64_t e7_from_origin, uint32_t shift) {
  const uint64_t num = static_cast<uint64_t>(e7_from_origin) << 32;
  const uint64_t step = 3600000000ull << shift;
  const uint64_t q = (num + step / 2) / step;
  return static_cast<uint32_t>(q << shift);
}

// A point of an element before quantisation: its location and the OSM node
// it stands for (a border point of the box has an id of its own).
struct RunPoint {
  NodeLocation loc;
  int64_t node;
};

// Node ids of the points where the box cuts a way: below every OSM id, each
// used once, so no junction joins at them.
class BorderIds {
 public:
  int64_t next() { return m_next++; }

 private:
  int64_t m_next = INT64_MIN;
};

// The runs of the points inside the box; a run that leaves or enters the
// box ends or starts on its border, at a point with an id of its own.
std::vector<std::vector<RunPoint>> clip_run(const std::vector<RunPoint>& run, const GeoBox& box, BorderIds& ids) {
  return clip_polyline(
      run, box, [](const RunPoint& p) { return p.loc; }, [&ids](NodeLocation p) { return RunPoint{p, ids.next()}; });
}

using zgeo_fixtures::segment_metres;

// The point at `metres` along segment a-b, on the road packages' grid.
zcore::PackedGeoCoordinate point_along(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b, double metres) {
  const double t = metres / segment_metres(a, b);
  const auto along = [t](uint32_t u, uint32_t v) {
    const double x = u + (static_cast<double>(v) - u) * t;
    const uint64_t step = uint64_t{1} << kRoadShift, last = (uint64_t{1} << 32) - step;
    return static_cast<uint32_t>(std::min(static_cast<uint64_t>(std::llround(x / step)) * step, last));
  };
  return {along(a.x, b.x), along(a.y, b.y)};
}

// Appends the element, split into elements of at most kMaxElementMetres
// when it is longer: each split is at the inner point nearest to an equal
// share of what is left, or, where one segment alone is too long, at a new
// point on it that both pieces share (an id below every OSM id, so that
// only they meet there). `nodes` holds the node id of every point.
void split_to_storable_lengths(RoadElementSpec e, std::vector<int64_t> nodes, BorderIds& ids,
                               std::vector<RoadElementSpec>& out) {
  while (true) {
    std::vector<double> along(e.points.size(), 0.0);
    for (size_t i = 1; i < e.points.size(); ++i) along[i] = along[i - 1] + segment_metres(e.points[i - 1], e.points[i]);
    const double total = along.back();
    if (total <= kMaxElementMetres) break;
    const double share = total / std::ceil(total / kMaxElementMetres);
    // The inner point nearest to the share that keeps the first piece short
    // enough.
    size_t cut = 0;
    for (size_t i = 1; i + 1 < e.points.size() && along[i] <= kMaxElementMetres; ++i) {
      if (cut == 0 || std::fabs(along[i] - share) < std::fabs(along[cut] - share)) cut = i;
    }
    if (cut == 0 || along[cut] < share / 2) {
      // The segment after the cut (or the first one) passes the share by
      // far: a new point on it, at the share.
      const size_t k = cut;
      const zcore::PackedGeoCoordinate p = point_along(e.points[k], e.points[k + 1], share - along[k]);
      e.points.insert(e.points.begin() + static_cast<std::ptrdiff_t>(k + 1), p);
      nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(k + 1), ids.next());
      cut = k + 1;
    }
    RoadElementSpec piece = e;
    piece.points.assign(e.points.begin(), e.points.begin() + static_cast<std::ptrdiff_t>(cut + 1));
    piece.last_node = nodes[cut];
    out.push_back(std::move(piece));
    e.points.erase(e.points.begin(), e.points.begin() + static_cast<std::ptrdiff_t>(cut));
    nodes.erase(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(cut));
    e.first_node = nodes.front();
  }
  out.push_back(std::move(e));
}

}  // namespace

zcore::PackedGeoCoordinate map_point(NodeLocation loc, uint32_t shift) {
  return {to_units(int64_t{loc.lon} + 1800000000, shift), to_units(int64_t{loc.lat} + 900000000, shift)};
}

void map_point_degrees(zcore::PackedGeoCoordinate p, double& lon, double& lat) {
  lon = p.x * (360.0 / 4294967296.0) - 180.0;
  lat = p.y * (360.0 / 4294967296.0) - 90.0;
}

double bearing_degrees(zcore::PackedGeoCoordinate a, zcore::PackedGeoCoordinate b) {
  double lon_a, lat_a, lon_b, lat_b;
  map_point_degrees(a, lon_a, lat_a);
  map_point_degrees(b, lon_b, lat_b);
  return std::atan2((lon_b - lon_a) * std::cos(lat_a * M_PI / 180.0), lat_b - lat_a) * 180.0 / M_PI;
}

RoadNetwork build_road_network(const OsmExtract& extract, const std::optional<GeoBox>& box) {
  RoadNetwork net;
  std::vector<uint32_t> order(extract.ways.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return extract.ways[a].id < extract.ways[b].id; });

  // Node use counts over all kept ways; two uses make a junction. Nodes
  // the extract does not hold (a way cut by a plain box) are counted.
  std::unordered_map<int64_t, uint32_t> uses;
  for (const OsmWay& way : extract.ways) {
    uint32_t missing = 0;
    for (int64_t n : way.nodes) {
      if (extract.nodes.count(n)) ++uses[n];
      else ++missing;
    }
    net.missing_nodes += missing;
    net.ways_with_missing_nodes += missing != 0;
  }

  BorderIds border_ids;
  bool any_in_box = false;
  // One element from the points of `run` (OSM nodes or border points):
  // quantised, without repeated neighbours, split when too long.
  auto add_element = [&](const OsmWay& way, uint32_t wi, const std::vector<RunPoint>& part) {
    RoadElementSpec e;
    e.way_id = way.id;
    e.way_index = wi;
    e.first_node = part.front().node;
    e.last_node = part.back().node;
    std::vector<int64_t> nodes;
    for (const RunPoint& point : part) {
      const zcore::PackedGeoCoordinate p = map_point(point.loc);
      if (e.points.empty() || !(e.points.back() == p)) {
        e.points.push_back(p);
        nodes.push_back(point.node);
      }
    }
    if (e.points.size() < 2) {
      ++net.dropped["element shorter than the quantisation step"];
      return;
    }
    split_to_storable_lengths(std::move(e), std::move(nodes), border_ids, net.elements);
  };
  for (uint32_t wi : order) {
    const OsmWay& way = extract.ways[wi];
    if (way.nodes.size() < 2) {
      ++net.dropped["way with fewer than two nodes"];
      continue;
    }
    // Each run of nodes the extract holds is a road of its own; it is
    // split at its junctions into elements.
    for (size_t first = 0; first < way.nodes.size();) {
      if (!extract.nodes.count(way.nodes[first])) {
        ++first;
        continue;
      }
      size_t end = first + 1;
      while (end < way.nodes.size() && extract.nodes.count(way.nodes[end])) ++end;
      size_t start = first;
      for (size_t i = first + 1; i < end; ++i) {
        const bool last = i + 1 == end;
        if (!last && uses[way.nodes[i]] < 2) continue;
        std::vector<RunPoint> run;
        for (size_t k = start; k <= i; ++k) run.push_back({extract.nodes.at(way.nodes[k]), way.nodes[k]});
        start = i;
        std::vector<std::vector<RunPoint>> parts;
        if (box) {
          parts = clip_run(run, *box, border_ids);
          const bool whole = parts.size() == 1 && parts[0].front().node == run.front().node &&
                             parts[0].back().node == run.back().node;
          if (!parts.empty() && !whole) ++net.dropped["road elements cut at the box border (parts outside left out)"];
        } else {
          parts.push_back(std::move(run));
        }
        for (const std::vector<RunPoint>& part : parts) {
          any_in_box = true;
          add_element(way, wi, part);
        }
      }
      first = end;
    }
  }
  if (net.elements.empty()) {
    if (box && !any_in_box && !extract.ways.empty()) throw std::runtime_error("the box holds no road of the extract");
    throw std::runtime_error("the extract holds no road");
  }
  return net;
}

}  // namespace zgeo_osm
