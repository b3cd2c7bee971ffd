/*
 * Cuts one polygon with holes into single rings per tile. Holes are bridged into the outer ring
 * first, so that clipping works on one ring; the ring is then cut into columns, each column into
 * rows, and each piece is rounded to the grid. Every vertex carries the kind of the edge ending in
 * it through all these steps, because the last one, keep_outlines, must tell true edges from
 * bridges and tile borders. Simplifying a ring is a separate step that tile_polygon does not call.
 */
#include "osm2cdt/PolygonTiler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/geometry/Qnr.h"
#include "osm2cdt/CoarseViews.h"

namespace zgeo_osm {
namespace {

// A ring vertex with the kind of the edge that ends in it: a cut (bridge
// or tile border) or a true edge of the area.
struct Vertex {
  int64_t x = 0, y = 0;
  bool cut_in = false;
};
using Ring = std::vector<Vertex>;

// For a closed ring, points at the end that equal the first go too, since later code wraps round
// by itself. At least one point is left of a ring that has collapsed.
MapRing without_repeats(const MapRing& in, bool closed) {
  MapRing out;
  for (const MapPoint& p : in)
    if (out.empty() || !(out.back() == p)) out.push_back(p);
  while (closed && out.size() > 1 && out.front() == out.back()) out.pop_back();
  return out;
}

Ring vertices(const MapRing& ring, bool counter_clockwise) {
  Ring out;
  for (const MapPoint& p : ring) out.push_back({p.x, p.y, false});
  // Outer rings run counter-clockwise and holes clockwise, so the joined ring keeps the area on
  // its left throughout. Reversing is harmless to the edge kinds only because they are all still
  // false here.
  if ((signed_area2(ring) > 0) != counter_clockwise) std::reverse(out.begin(), out.end());
  return out;
}

// Joins a hole to the polygon by a vertical bridge from its highest point
// up to the nearest edge above it.
void join_hole(Ring& poly, Ring hole) {
  // The hole is turned to start at its highest point, the leftmost one on a tie, so the bridge
  // going up from there does not cross the hole itself.
  size_t top = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (hole[i].y > hole[top].y || (hole[i].y == hole[top].y && hole[i].x < hole[top].x)) top = i;
  std::rotate(hole.begin(), hole.begin() + static_cast<std::ptrdiff_t>(top), hole.end());
  const Vertex t = hole[0];
  double best = std::numeric_limits<double>::infinity();
  size_t edge = poly.size();
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vertex& a = poly[i];
    const Vertex& b = poly[(i + 1) % poly.size()];
    // The x range is half open, so a vertex shared by two edges running on in the same direction
    // is matched by one of them. Vertical edges are skipped, as the division below needs different
    // x values.
    if (a.x == b.x || t.x < std::min(a.x, b.x) || t.x >= std::max(a.x, b.x)) continue;
    const double y = a.y + static_cast<double>(b.y - a.y) * static_cast<double>(t.x - a.x) / static_cast<double>(b.x - a.x);
    if (y >= static_cast<double>(t.y) && y < best) best = y, edge = i;
  }
  if (edge == poly.size()) return;  // a hole outside its ring: left out
  const Vertex& b = poly[(edge + 1) % poly.size()];
  const Vertex p{t.x, static_cast<int64_t>(std::llround(best)), false};
  Ring joined;
  joined.reserve(poly.size() + hole.size() + 3);
  joined.insert(joined.end(), poly.begin(), poly.begin() + static_cast<std::ptrdiff_t>(edge + 1));
  // The bridge's foot splits the edge from a to b; both halves keep that edge's kind, the second
  // through b's own flag.
  joined.push_back({p.x, p.y, b.cut_in});
  Vertex first = t;
  first.cut_in = true;  // down the bridge
  joined.push_back(first);
  joined.insert(joined.end(), hole.begin() + 1, hole.end());
  // The hole's start is visited twice: the first copy ends the bridge, this one ends the hole's
  // last edge and so takes that edge's kind. An outer ring of 4 points and a hole of 3 give 4 + 3
  // + 3 = 10.
  joined.push_back({t.x, t.y, hole[0].cut_in});
  joined.push_back({p.x, p.y, true});  // up the bridge
  joined.insert(joined.end(), poly.begin() + static_cast<std::ptrdiff_t>(edge + 1), poly.end());
  poly = std::move(joined);
}

// One Sutherland-Hodgman step: the part of the ring on the kept side of
// the line axis = value (x when vertical), keeping edge kinds; edges that
// run along the line are cuts.
Ring clip(const Ring& in, bool vertical, int64_t value, bool keep_above) {
  Ring out;
  if (in.empty()) return out;
  const auto coord = [&](const Vertex& v) { return vertical ? v.x : v.y; };
  // Points on the line count as inside for both directions, so neighbouring tiles both keep their
  // shared border.
  const auto inside = [&](const Vertex& v) { return keep_above ? coord(v) >= value : coord(v) <= value; };
  // Called only for ends on different sides, so the divisor is not zero. The clipped coordinate is
  // set to the line's value itself and not interpolated, which keeps borders exact.
  const auto cross = [&](const Vertex& a, const Vertex& b) {
    const double t = static_cast<double>(value - coord(a)) / static_cast<double>(coord(b) - coord(a));
    Vertex v;
    if (vertical) {
      v.x = value;
      v.y = a.y + static_cast<int64_t>(std::llround(t * static_cast<double>(b.y - a.y)));
    } else {
      v.y = value;
      v.x = a.x + static_cast<int64_t>(std::llround(t * static_cast<double>(b.x - a.x)));
    }
    return v;
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const Vertex& prev = in[(i + in.size() - 1) % in.size()];
    const Vertex& cur = in[i];
    const bool pi = inside(prev), ci = inside(cur);
    if (pi && ci) {
      out.push_back(cur);
    } else if (pi && !ci) {
      Vertex v = cross(prev, cur);
      v.cut_in = cur.cut_in;
      out.push_back(v);
    } else if (!pi && ci) {
      // Clipping the square (0,0), (10,0), (10,10), (0,10) to x <= 6 leaves it at (6,0), which
      // keeps the edge's kind, and comes back at (6,10), which is marked as a cut.
      Vertex v = cross(prev, cur);
      v.cut_in = true;  // from where the ring left, along the line
      out.push_back(v);
      out.push_back(cur);
    }
  }
  return out;
}

int64_t quantise(int64_t v, uint32_t shift) {
  const int64_t unit = int64_t{1} << shift;
  // Rounds to the nearest multiple, halves upwards: with shift 5, 47 becomes 32 and 48 becomes 64.
  return ((v + unit / 2) >> shift) << shift;
}

// Moves one end of every inner axis-parallel edge by one unit, where that
// keeps the vertex inside the tile and its other edge's kind.
void keep_outlines(Ring& r, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int64_t unit) {
  const size_t n = r.size();
  for (size_t i = 0; i < n; ++i) {
    Vertex& b = r[i];
    Vertex& a = r[(i + n - 1) % n];
    // Bridges and tile borders are meant to stay axis-parallel, so they are passed over.
    if (b.cut_in) continue;
    const bool vertical = a.x == b.x, horizontal = a.y == b.y;
    if (!vertical && !horizontal) continue;
    // Vertex v (at index j) may move along x (vertical edge) when it is not
    // on a vertical border and its other edge is no vertical cut.
    const auto try_move = [&](size_t j, bool other_in) {
      Vertex& v = r[j];
      const Vertex& o = other_in ? r[(j + n - 1) % n] : r[(j + 1) % n];
      const bool other_cut = other_in ? v.cut_in : r[(j + 1) % n].cut_in;
      if (vertical) {
        // A vertex on the border has to stay there, and moving the end of a vertical cut would
        // slant the cut and make it show.
        if (v.x == x0 || v.x == x1 || (other_cut && o.x == v.x)) return false;
        // The step goes up unless it would reach the far border: with unit 32 and x1 = 1024, 960
        // moves to 992, but 992 moves back to 960.
        v.x += v.x + unit < x1 ? unit : -unit;
      } else {
        if (v.y == y0 || v.y == y1 || (other_cut && o.y == v.y)) return false;
        v.y += v.y + unit < y1 ? unit : -unit;
      }
      return true;
    };
    // The edge's start is tried only when its end cannot move; if neither can, the edge stays as
    // it is.
    if (!try_move(i, false)) try_move((i + n - 1) % n, true);
  }
}

double ring_area2(const Ring& r) {
  double s = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    const Vertex& a = r[i];
    const Vertex& b = r[(i + 1) % r.size()];
    s += static_cast<double>(a.x) * static_cast<double>(b.y) - static_cast<double>(b.x) * static_cast<double>(a.y);
  }
  return s;
}

}  // namespace

double signed_area2(const MapRing& ring) {
  // Summed in doubles, because products of coordinates near 2^32 do not fit in 64 signed bits.
  double s = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const MapPoint& a = ring[i];
    const MapPoint& b = ring[(i + 1) % ring.size()];
    s += static_cast<double>(a.x) * static_cast<double>(b.y) - static_cast<double>(b.x) * static_cast<double>(a.y);
  }
  return s;
}

MapRing simplify_ring(const MapRing& ring, int64_t tolerance) {
  MapRing p = without_repeats(ring, true);
  if (tolerance <= 0 || p.size() < 4) return p;
  // Split at the point farthest from the first, then simplify both halves.
  size_t far = 0;
  double d = -1;
  for (size_t i = 1; i < p.size(); ++i) {
    const double e = std::hypot(static_cast<double>(p[i].x - p[0].x), static_cast<double>(p[i].y - p[0].y));
    if (e > d) d = e, far = i;
  }
  // Index p.size() wraps to the first point, so the second half ends where the first began.
  // Coordinates must lie in 0 to 2^32 - 1, as they are narrowed to 32 bits here.
  const auto half = [&](size_t from, size_t to) {
    std::vector<zcore::PackedGeoCoordinate> pts;
    for (size_t i = from; i <= to; ++i) {
      const MapPoint& q = p[i % p.size()];
      pts.push_back({static_cast<uint32_t>(q.x), static_cast<uint32_t>(q.y)});
    }
    return simplify_polyline(pts, static_cast<double>(tolerance));
  };
  MapRing out;
  for (const auto& half_points : {half(0, far), half(far, p.size())}) {
    // The last point of each half is left out, because it is the first point of the other one.
    for (size_t i = 0; i + 1 < half_points.size(); ++i) out.push_back({half_points[i].x, half_points[i].y});
  }
  return out;
}

std::map<uint32_t, std::vector<std::vector<zcore::PackedGeoCoordinate>>> tile_polygon(const MapPolygon& polygon,
                                                                                      uint32_t level, uint32_t shift) {
  std::map<uint32_t, std::vector<std::vector<zcore::PackedGeoCoordinate>>> out;
  const MapRing outer = without_repeats(polygon.outer, true);
  if (outer.size() < 3) return out;
  Ring poly = vertices(outer, true);
  std::vector<Ring> holes;
  for (const MapRing& h : polygon.inner) {
    const MapRing ring = without_repeats(h, true);
    if (ring.size() >= 3) holes.push_back(vertices(ring, false));
  }
  const auto top = [](const Ring& r) {
    int64_t y = r[0].y;
    for (const Vertex& v : r) y = std::max(y, v.y);
    return y;
  };
  // Higher holes are joined first: a lower hole's bridge then finds the edge of a hole above it in
  // the ring and stops there instead of running through it.
  std::stable_sort(holes.begin(), holes.end(), [&](const Ring& a, const Ring& b) { return top(a) > top(b); });
  for (Ring& h : holes) join_hole(poly, std::move(h));

  int64_t min_x = poly[0].x, max_x = poly[0].x, min_y = poly[0].y, max_y = poly[0].y;
  for (const Vertex& v : poly) {
    min_x = std::min(min_x, v.x), max_x = std::max(max_x, v.x);
    min_y = std::min(min_y, v.y), max_y = std::max(max_y, v.y);
  }
  const int64_t size = int64_t{1} << (32 - level);
  const int64_t unit = int64_t{1} << shift;
  // The largest grid multiple below 2^32, which itself does not fit the 32-bit output; with shift
  // 5 it is 2^32 - 32.
  const int64_t limit = (int64_t{1} << 32) - unit;
  for (int64_t tx = std::max<int64_t>(min_x, 0) / size; tx <= std::min(max_x, limit) / size; ++tx) {
    const int64_t x0 = tx * size, x1 = x0 + size;
    // The column is clipped once and reused for all its rows.
    const Ring strip = clip(clip(poly, true, x0, true), true, x1, false);
    if (strip.size() < 3) continue;
    for (int64_t ty = std::max<int64_t>(min_y, 0) / size; ty <= std::min(max_y, limit) / size; ++ty) {
      const int64_t y0 = ty * size, y1 = y0 + size;
      const Ring piece = clip(clip(strip, false, y0, true), false, y1, false);
      if (piece.size() < 3) continue;
      Ring q;
      for (Vertex v : piece) {
        v.x = std::min(quantise(v.x, shift), limit);
        v.y = std::min(quantise(v.y, shift), limit);
        if (!q.empty() && q.back().x == v.x && q.back().y == v.y) continue;
        q.push_back(v);
      }
      while (q.size() > 1 && q.front().x == q.back().x && q.front().y == q.back().y) q.pop_back();
      if (q.size() < 3) continue;
      keep_outlines(q, x0, y0, std::min(x1, limit), std::min(y1, limit), unit);
      // Rounding can flatten a thin piece onto a line; such a piece covers nothing and is dropped.
      if (ring_area2(q) == 0) continue;
      std::vector<zcore::PackedGeoCoordinate> points;
      for (const Vertex& v : q) points.push_back({static_cast<uint32_t>(v.x), static_cast<uint32_t>(v.y)});
      out[zcore::qnr_make(static_cast<uint32_t>(tx), static_cast<uint32_t>(ty), level)].push_back(std::move(points));
    }
  }
  return out;
}

}  // namespace zgeo_osm
