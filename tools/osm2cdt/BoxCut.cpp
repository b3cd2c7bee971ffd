/*
 * Cuts points, lines and polygons at a box given in degrees, while locations are integers of 1e-7
 * degrees. Lines go through clip_segment, which gives the inside part of a segment as two
 * fractions that lerp turns into points; rings go through clip_ring, one side of the box after
 * another. The cut functions change the caller's lists in place, so later steps see only what is
 * left.
 */
#include "osm2cdt/BoxCut.h"

#include <algorithm>
#include <cmath>

#include "common/geometry/Qnr.h"
#include "osm2cdt/AreaMapping.h"

namespace zgeo_osm {
namespace {

constexpr double kE7 = 1e-7;

// One side of the box as a half-plane: an axis (0 longitude, 1 latitude),
// its border value in 1e-7 degrees and which side is inside.
struct Side {
  int axis;
  double border;
  bool keep_above;

  double value(NodeLocation p) const { return axis == 0 ? p.lon : p.lat; }
  bool inside(NodeLocation p) const { return keep_above ? value(p) >= border : value(p) <= border; }
  // The crossing of segment a-b (one end on each side), exactly on the border.
  NodeLocation crossing(NodeLocation a, NodeLocation b) const {
    // One end is inside and the other strictly outside, so the two values differ and the division
    // is defined. The border then overwrites this axis, which the rounding in lerp could leave a
    // unit off.
    NodeLocation p = lerp(a, b, (border - value(a)) / (value(b) - value(a)));
    (axis == 0 ? p.lon : p.lat) = static_cast<int32_t>(std::lround(border));
    return p;
  }
};

}  // namespace

bool box_contains(const GeoBox& box, NodeLocation p) { return box.contains(p.lon * kE7, p.lat * kE7); }

// In degrees: the engine's clip_segment_to_box compares map units as signed
// values, which a box across the prime meridian would break.
bool clip_segment(const GeoBox& box, NodeLocation a, NodeLocation b, double& t0, double& t1) {
  // Widened before subtracting: from -180 to 180 degrees the difference is 3600000000 units, more
  // than an int32 holds.
  const double ax = a.lon * kE7, ay = a.lat * kE7, dx = (static_cast<double>(b.lon) - a.lon) * kE7,
               dy = (static_cast<double>(b.lat) - a.lat) * kE7;
  t0 = 0;
  t1 = 1;
  // Each p is the movement towards a side and q the room left before it. A negative p enters
  // through the side and raises t0, a positive one leaves and lowers t1. With a box from 0 to 10
  // and a segment from -5 to 15 in longitude, west gives -5 / -20 = 0.25 and east 15 / 20 = 0.75.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box.west, box.east - ax, ay - box.south, box.north - ay};
  for (int i = 0; i < 4; ++i) {
    // Without movement towards this side the segment lies wholly beyond it or is not limited by
    // it, and there is nothing to divide by.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  return t0 <= t1;
}

NodeLocation lerp(NodeLocation a, NodeLocation b, double t) {
  return {static_cast<int32_t>(std::lround(a.lon + (static_cast<double>(b.lon) - a.lon) * t)),
          static_cast<int32_t>(std::lround(a.lat + (static_cast<double>(b.lat) - a.lat) * t))};
}

std::vector<OsmRing> clip_line(const OsmRing& line, const GeoBox& box) {
  return clip_polyline(
      line, box, [](NodeLocation p) { return p; }, [](NodeLocation p) { return p; });
}

OsmRing clip_ring(const OsmRing& ring, const GeoBox& box) {
  OsmRing open(ring.begin(), ring.end());
  // The loop below wraps from the last corner to the first, so a kept closing copy would add an
  // edge of no length.
  if (open.size() > 1 && open.front().lon == open.back().lon && open.front().lat == open.back().lat) open.pop_back();
  const Side sides[4] = {{0, box.west * 1e7, true}, {0, box.east * 1e7, false}, {1, box.south * 1e7, true},
                         {1, box.north * 1e7, false}};
  for (const Side& side : sides) {
    OsmRing out;
    for (size_t i = 0; i < open.size(); ++i) {
      const NodeLocation a = open[i], b = open[(i + 1) % open.size()];
      const bool in_a = side.inside(a), in_b = side.inside(b);
      // Going out adds a and the crossing; coming in adds the crossing alone, as b is added when
      // its own turn as a comes.
      if (in_a) out.push_back(a);
      if (in_a != in_b) out.push_back(side.crossing(a, b));
    }
    open = std::move(out);
  }
  // Repeated corners (a crossing on a corner) go.
  OsmRing closed;
  for (const NodeLocation& p : open)
    if (closed.empty() || p.lon != closed.back().lon || p.lat != closed.back().lat) closed.push_back(p);
  // The loop above compares neighbours only; the last corner can still equal the first, because
  // the ring is open here.
  while (closed.size() > 1 && closed.front().lon == closed.back().lon && closed.front().lat == closed.back().lat)
    closed.pop_back();
  if (closed.size() < 3) return {};
  closed.push_back(closed.front());
  return closed;
}

bool tile_meets_box(uint32_t qnr, const GeoBox& box) {
  uint32_t x = 0, y = 0;
  const uint32_t level = zcore::qnr_split(qnr, x, y);
  const double size = 360.0 / static_cast<double>(uint64_t{1} << level);
  const double west = x * size - 180, south = y * size - 90;
  // The strict comparisons leave out a tile whose east or north edge merely touches the box. At
  // level 1 a tile is 180 degrees wide, so a box with its west side at 0 meets x = 1 but not x =
  // 0.
  return west <= box.east && west + size > box.west && south <= box.north && south + size > box.south;
}

void cut_places(PlaceData& places, const GeoBox& box, std::map<std::string, uint32_t>& dropped) {
  const auto outside = std::remove_if(places.places.begin(), places.places.end(),
                                      [&](const PlaceNode& p) { return !box_contains(box, p.location); });
  // Counted before the erase, while the tail still has its length; the test keeps a zero entry out
  // of the report.
  if (outside != places.places.end())
    dropped["place: outside the box"] += static_cast<uint32_t>(places.places.end() - outside);
  places.places.erase(outside, places.places.end());
}

void cut_addresses(OsmExtract& extract, const GeoBox& box, std::map<std::string, uint32_t>& dropped) {
  auto& list = extract.addresses;
  const auto outside =
      std::remove_if(list.begin(), list.end(), [&](const OsmAddress& a) { return !box_contains(box, a.location); });
  if (outside != list.end()) dropped["address: outside the box"] += static_cast<uint32_t>(list.end() - outside);
  list.erase(outside, list.end());
}

void cut_area_pass(OsmAreaPass& pass, const GeoBox& box) {
  std::vector<OsmArea> areas;
  for (OsmArea& area : pass.areas) {
    std::vector<OsmPolygon> polygons;
    for (const OsmPolygon& p : area.polygons) {
      OsmPolygon cut{clip_ring(p.outer, box), {}};
      // A polygon without an outer ring takes its holes with it.
      if (cut.outer.empty()) continue;
      for (const OsmRing& inner : p.inner) {
        OsmRing r = clip_ring(inner, box);
        if (!r.empty()) cut.inner.push_back(std::move(r));
      }
      polygons.push_back(std::move(cut));
    }
    if (polygons.empty()) continue;
    area.polygons = std::move(polygons);
    areas.push_back(std::move(area));
  }
  pass.areas = std::move(areas);
  std::vector<OsmLine> lines;
  for (OsmLine& line : pass.lines) {
    if (is_coastline(MapTags(line.tags))) {
      lines.push_back(std::move(line));
      continue;
    }
    // A run keeps the way's id and tags; its node ids no longer match its
    // points, so it carries none.
    for (OsmRing& run : clip_line(line.points, box)) {
      OsmLine part{line.id, line.tags, {}, std::move(run), 0, false, false};
      lines.push_back(std::move(part));
    }
  }
  pass.lines = std::move(lines);
}

void cut_boundary_lines(std::vector<BoundaryLine>& lines, const GeoBox& box) {
  std::vector<BoundaryLine> out;
  // A way that leaves the box and comes back gives several lines with the same id and level.
  for (const BoundaryLine& line : lines)
    for (OsmRing& run : clip_line(line.points, box)) out.push_back({line.way, line.level, std::move(run)});
  lines = std::move(out);
}

}  // namespace zgeo_osm
