/*
 * Turns joined coastline ways into sea polygons clipped to a rectangular box. Ways first become
 * chains; a closed chain that fits whole in the box becomes a water ring or an island by the sign
 * of its area, and the others are cut into parts that run from border to border. Each part's ends
 * are then placed by their distance along the box's edge, and the parts are linked from exit to
 * next entry until a ring returns to where it began. Islands go in last, because they need the
 * finished outer rings to be placed in.
 */
#include "osm2cdt/Coastline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "osm2cdt/RoadNetwork.h"

namespace zgeo_osm {
namespace {

// nodes and points run in parallel, so joins must trim both alike. Equal first and last node ids
// mark the chain as closed.
struct Chain {
  std::vector<int64_t> nodes;
  MapRing points;
  std::vector<int64_t> ways;
  bool cut_at_start = false, cut_at_end = false;
};

// Coordinates are signed 64-bit from here on, so differences between points may go negative
// without wrapping.
MapPoint map_units(NodeLocation loc) {
  const zcore::PackedGeoCoordinate p = map_point(loc, 0);
  return {p.x, p.y};
}

// Joins the ways end to start while a chain's last node starts another.
std::vector<Chain> join_chains(const std::vector<const OsmLine*>& lines) {
  std::vector<Chain> chains;
  for (const OsmLine* l : lines) {
    if (l->nodes.size() < 2) continue;
    Chain c;
    c.nodes = l->nodes;
    for (const NodeLocation& p : l->points) c.points.push_back(map_units(p));
    c.ways = {l->id};
    c.cut_at_start = l->cut_at_start;
    c.cut_at_end = l->cut_at_end;
    chains.push_back(std::move(c));
  }
  // One join per pass: the erase shifts the indexes held in starts, so the map is rebuilt before
  // the next search. Each join removes one chain, which ends the loop. Closed chains are neither
  // extended nor attached.
  for (bool merged = true; merged;) {
    merged = false;
    std::map<int64_t, size_t> starts;
    for (size_t i = 0; i < chains.size(); ++i)
      if (chains[i].nodes.front() != chains[i].nodes.back()) starts.emplace(chains[i].nodes.front(), i);
    for (size_t i = 0; i < chains.size() && !merged; ++i) {
      Chain& a = chains[i];
      if (a.nodes.front() == a.nodes.back()) continue;
      auto it = starts.find(a.nodes.back());
      if (it == starts.end() || it->second == i) continue;
      Chain b = std::move(chains[it->second]);
      // The first node of b is the last node of a, so it is skipped here and in the points to
      // avoid a doubled vertex.
      a.nodes.insert(a.nodes.end(), b.nodes.begin() + 1, b.nodes.end());
      a.points.insert(a.points.end(), b.points.begin() + 1, b.points.end());
      a.ways.insert(a.ways.end(), b.ways.begin(), b.ways.end());
      a.cut_at_end = b.cut_at_end;
      chains.erase(chains.begin() + static_cast<std::ptrdiff_t>(it->second));
      merged = true;
    }
  }
  return chains;
}

// Border points count as inside here but not in strictly_inside, which lets a chain start or end
// exactly on the border without being taken for an open one.
bool inside(const MapBox& b, const MapPoint& p) { return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1; }
bool strictly_inside(const MapBox& b, const MapPoint& p) { return p.x > b.x0 && p.x < b.x1 && p.y > b.y0 && p.y < b.y1; }

// The position of a border point clockwise from the north-west corner.
int64_t perimeter(const MapBox& b, const MapPoint& p) {
  // With y growing northwards, a box of 100 by 50 at the origin puts (100, 20) at 100 + 30 = 130
  // and (0, 20) at 200 + 50 + 20 = 270. The equality tests need points that lie exactly on a
  // border.
  const int64_t w = b.x1 - b.x0, h = b.y1 - b.y0;
  if (p.y == b.y1) return p.x - b.x0;
  if (p.x == b.x1) return w + (b.y1 - p.y);
  if (p.y == b.y0) return w + h + (b.x1 - p.x);
  return 2 * w + h + (p.y - b.y0);
}

// A segment's part inside the box (Liang-Barsky): its parameters t0 <= t1.
std::optional<std::pair<double, double>> clip_segment(const MapBox& b, const MapPoint& a, const MapPoint& c) {
  double t0 = 0, t1 = 1;
  const double dx = static_cast<double>(c.x - a.x), dy = static_cast<double>(c.y - a.y);
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {static_cast<double>(a.x - b.x0), static_cast<double>(b.x1 - a.x), static_cast<double>(a.y - b.y0),
                       static_cast<double>(b.y1 - a.y)};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this border, so it is either wholly beyond it or not limited by
    // it; skipping it also avoids a division by zero.
    if (p[i] == 0) {
      if (q[i] < 0) return std::nullopt;
      continue;
    }
    const double r = q[i] / p[i];
    // A negative p means the segment heads inwards across this border and raises t0; a positive
    // one heads outwards and lowers t1. For x from -50 to 50 in a box from 0 to 100, t0 becomes 50
    // / 100 = 0.5 and t1 stays 1.
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
  }
  if (t0 > t1) return std::nullopt;
  return std::make_pair(t0, t1);
}

// The point at t of a segment, put exactly on the nearest border.
MapPoint border_point(const MapBox& b, const MapPoint& a, const MapPoint& c, double t) {
  MapPoint p{a.x + static_cast<int64_t>(std::llround(t * static_cast<double>(c.x - a.x))),
             a.y + static_cast<int64_t>(std::llround(t * static_cast<double>(c.y - a.y)))};
  // Rounding can leave the point a little off the border, and perimeter compares coordinates
  // exactly, so the point is clamped and then snapped to its closest side.
  p.x = std::clamp(p.x, b.x0, b.x1);
  p.y = std::clamp(p.y, b.y0, b.y1);
  const int64_t d[4] = {p.x - b.x0, b.x1 - p.x, p.y - b.y0, b.y1 - p.y};
  const int side = static_cast<int>(std::min_element(d, d + 4) - d);
  if (side == 0) p.x = b.x0;
  else if (side == 1) p.x = b.x1;
  else if (side == 2) p.y = b.y0;
  else p.y = b.y1;
  return p;
}

// Meaningful for points inside the box; beyond a border the result is negative, so the caller
// tests strictly_inside first.
int64_t border_distance(const MapBox& b, const MapPoint& p) {
  return std::min({p.x - b.x0, b.x1 - p.x, p.y - b.y0, b.y1 - p.y});
}

// The border point nearest to a point inside the box, straight out.
MapPoint nearest_border(const MapBox& b, const MapPoint& p) {
  const int64_t d[4] = {p.x - b.x0, b.x1 - p.x, p.y - b.y0, b.y1 - p.y};
  const int side = static_cast<int>(std::min_element(d, d + 4) - d);
  if (side == 0) return {b.x0, p.y};
  if (side == 1) return {b.x1, p.y};
  if (side == 2) return {p.x, b.y0};
  return {p.x, b.y1};
}

// Points keep the direction of the way, with water on the right, so following the border clockwise
// from the exit keeps to the water side.
struct Part {
  MapRing points;  // from the entry on the border to the exit on the border
};

std::string chain_name(const Chain& c, const char* why) {
  std::string s = "coastline way";
  s += c.ways.size() > 1 ? "s " : " ";
  for (size_t i = 0; i < c.ways.size(); ++i) s += (i ? ", " : "") + std::to_string(c.ways[i]);
  return s + " (" + why + ")";
}

// Even-odd test with a ray towards greater x. The ring needs no repeated first point, as j starts
// at the last vertex, and comparing y with > on both ends counts a vertex shared by two edges
// once.
bool contains(const MapRing& ring, const MapPoint& p) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const MapPoint& a = ring[i];
    const MapPoint& b = ring[j];
    if ((a.y > p.y) != (b.y > p.y) &&
        static_cast<double>(p.x) < static_cast<double>(b.x - a.x) * static_cast<double>(p.y - a.y) /
                                           static_cast<double>(b.y - a.y) +
                                       static_cast<double>(a.x))
      in = !in;
  }
  return in;
}

}  // namespace

Sea build_sea(const std::vector<const OsmLine*>& coastline, const MapBox& box) {
  Sea sea;
  std::vector<Part> parts;
  std::vector<MapRing> islands, waters;
  for (Chain& c : join_chains(coastline)) {
    MapRing pts = c.points;
    // A chain the extract cut short (its end node is not in the file, or
    // its end lies within 1% of the box's size from the border) goes on
    // straight out to the box.
    if (c.nodes.front() != c.nodes.back()) {
      // One hundredth of the shorter side: a box of 100000 by 50000 units gives 500.
      const int64_t near = std::min(box.x1 - box.x0, box.y1 - box.y0) / 100;
      const auto cut = [&](const MapPoint& p, bool missing) {
        return strictly_inside(box, p) && (missing || border_distance(box, p) <= near);
      };
      if (cut(pts.front(), c.cut_at_start)) pts.insert(pts.begin(), nearest_border(box, pts.front()));
      if (cut(pts.back(), c.cut_at_end)) pts.push_back(nearest_border(box, pts.back()));
    }
    const bool closed = c.nodes.front() == c.nodes.back() && pts.size() >= 4;
    if (closed && std::all_of(pts.begin(), pts.end(), [&](const MapPoint& p) { return inside(box, p); })) {
      // Rings are stored without the repeated closing point. Land lies on the left of the way, so
      // a counterclockwise ring, with positive area, encloses land.
      pts.pop_back();
      (signed_area2(pts) > 0 ? islands : waters).push_back(std::move(pts));
      continue;
    }
    if (closed) {
      // Start the ring at a point outside the box.
      const auto out = std::find_if(pts.begin(), pts.end(), [&](const MapPoint& p) { return !inside(box, p); });
      pts.pop_back();
      // Starting outside keeps a stretch within the box from being split at the ring's arbitrary
      // first point. Such a point exists, since the test above found the ring not wholly inside.
      std::rotate(pts.begin(), pts.begin() + (out - pts.begin()), pts.end());
      pts.push_back(pts.front());
    } else if (strictly_inside(box, pts.front())) {
      sea.open_chains.push_back(chain_name(c, "starts inside the box"));

      continue;
    }
    std::optional<Part> open;
    if (inside(box, pts.front())) open = Part{{pts.front()}};
    bool lost = false;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      const auto t = clip_segment(box, pts[i], pts[i + 1]);
      if (!t) continue;
      if (!open) open = Part{{border_point(box, pts[i], pts[i + 1], t->first)}};
      // The segment leaves the box before its end, so the part is finished at the crossing; a
      // later segment that comes back in opens a new one.
      if (t->second < 1) {
        open->points.push_back(border_point(box, pts[i], pts[i + 1], t->second));
        if (open->points.size() >= 2) parts.push_back(std::move(*open));
        open.reset();
      } else {
        open->points.push_back(pts[i + 1]);
      }
    }
    if (open) {
      // Only this last stretch is dropped; parts the chain completed earlier stay. A chain that
      // stops exactly on the border still gives a valid part.
      if (strictly_inside(box, open->points.back())) lost = true;
      else parts.push_back(std::move(*open));
    }
    if (lost) sea.open_chains.push_back(chain_name(c, "ends inside the box"));
  }

  // Close the parts clockwise along the box: from each exit to the next
  // entry, passing the corners between.
  const int64_t w = box.x1 - box.x0, h = box.y1 - box.y0, round = 2 * (w + h);
  const std::pair<int64_t, MapPoint> corners[4] = {
      {0, {box.x0, box.y1}}, {w, {box.x1, box.y1}}, {w + h, {box.x1, box.y0}}, {2 * w + h, {box.x0, box.y0}}};
  std::vector<bool> used(parts.size(), false);
  for (size_t start = 0; start < parts.size(); ++start) {
    if (used[start]) continue;
    MapRing ring;
    size_t cur = start;
    used[cur] = true;
    for (size_t steps = 0; steps <= parts.size(); ++steps) {
      ring.insert(ring.end(), parts[cur].points.begin(), parts[cur].points.end());
      const int64_t exit = perimeter(box, parts[cur].points.back());
      size_t next = parts.size();
      int64_t best = round + 1;
      for (size_t j = 0; j < parts.size(); ++j) {
        // The starting part stays a candidate although it is used, so that the ring can close on
        // it.
        if (used[j] && j != start) continue;
        // The remainder can be negative in C++, hence the added round. With a round of 300, an
        // exit at 270 and an entry at 20 give -250, then 50 units clockwise.
        const int64_t d = ((perimeter(box, parts[j].points.front()) - exit) % round + round) % round;
        if (d < best) best = d, next = j;
      }
      if (next == parts.size()) break;
      std::vector<std::pair<int64_t, MapPoint>> between;
      for (const auto& [t, p] : corners) {
        const int64_t d = ((t - exit) % round + round) % round;
        // Corners at the exit or the entry itself are left out, as the parts already hold those
        // points. In the example above the north-west corner is 30 units on, below 50, and is
        // added.
        if (d > 0 && d < best) between.push_back({d, p});
      }
      std::sort(between.begin(), between.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [d, p] : between) ring.push_back(p);
      if (next == start) break;
      used[next] = true;
      cur = next;
    }
    if (ring.size() >= 3) sea.polygons.push_back({std::move(ring), {}});
  }
  for (MapRing& r : waters) sea.polygons.push_back({std::move(r), {}});
  // Islands with no other coastline mean that the whole box is water, so the box itself becomes
  // the outer ring. Without islands the result stays empty.
  if (sea.polygons.empty() && !islands.empty()) {
    sea.polygons.push_back({{{box.x0, box.y1}, {box.x1, box.y1}, {box.x1, box.y0}, {box.x0, box.y0}}, {}});
  }
  for (MapRing& island : islands) {
    for (MapPolygon& p : sea.polygons) {
      // Only the island's first point is tested, and the first polygon that holds it takes the
      // island; the break matters because the ring has been moved away. An island in no polygon is
      // dropped.
      if (contains(p.outer, island[0])) {
        p.inner.push_back(std::move(island));
        break;
      }
    }
  }
  return sea;
}

}  // namespace zgeo_osm
