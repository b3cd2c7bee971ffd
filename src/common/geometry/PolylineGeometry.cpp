/*
 * Geometry on packed points, done in integers wide enough for each product. The polyline search
 * runs the segment projection on each segment in turn and ranks the results by distance_m. The
 * polygon test works on differences to the tested point, while clipping compares the words as
 * signed numbers, so the two treat the seam differently. No state is kept between calls.
 */
#include "common/geometry/PolylineGeometry.h"

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"

namespace zcore {

PackedGeoCoordinate nearest_point_on_segment(const PackedGeoCoordinate& p, const PackedGeoCoordinate& a,
                                             const PackedGeoCoordinate& b) {
  // Returning early keeps all bits of a; the path below would clear the lowest ones.
  if (a == b) return a;
  uint32_t px = p.x, py = p.y, ax = a.x, ay = a.y, bx = b.x, by = b.y;
  uint32_t k = 0;
  do {
    px >>= 1, py >>= 1, ax >>= 1, ay >>= 1, bx >>= 1, by >>= 1;
    ++k;
  } while (abs_u32(coordinate_delta(bx, ax)) > 32767 || abs_u32(coordinate_delta(by, ay)) > 32767);
  // After one halving every value is below 2^31, so the differences are exact.
  const int64_t dx = coordinate_delta(bx, ax);
  const int64_t dy = coordinate_delta(by, ay);
  // The point's offsets are not bounded by the segment: the dot product needs 64 bits.
  const int64_t t = coordinate_delta(px, ax) * dx + coordinate_delta(py, ay) * dy;
  // t / l2 is the position of the projection along the segment. If halving has merged a and b,
  // both are 0 and the t < 1 branch returns before any division.
  const int64_t l2 = dx * dx + dy * dy;
  uint32_t rx, ry;
  if (t < 1) {
    rx = ax, ry = ay;
  } else if (t > l2) {
    rx = bx, ry = by;
  } else {
    const double f = static_cast<double>(t);
    const double l = static_cast<double>(l2);
    // Example: a (0, 0), b (100, 0), p (60, 20) halve once to b (50, 0), p (30, 10); t = 1500, l2
    // = 2500, rx = 30, and the shift back gives 60.
    rx = static_cast<uint32_t>(static_cast<double>(ax) + static_cast<double>(dx) * f / l);
    ry = static_cast<uint32_t>(static_cast<double>(ay) + static_cast<double>(dy) * f / l);
  }
  return {rx << k, ry << k};
}

uint32_t nearest_point_on_segment_m(const PackedGeoCoordinate& p, const PackedGeoCoordinate& a,
                                    const PackedGeoCoordinate& b, PackedGeoCoordinate& out, uint32_t& dist) {
  out = nearest_point_on_segment(p, a, b);
  dist = distance_m(p, out);
  return dist;
}

bool nearest_point_on_polyline(const PackedGeoCoordinate& p, const PackedGeoCoordinate* points, uint32_t n,
                               PackedGeoCoordinate& out, uint16_t& index, uint32_t& dist) {
  if (n < 2) return false;
  for (uint32_t i = 0; i + 1 < n; ++i) {
    PackedGeoCoordinate q;
    uint32_t d;
    nearest_point_on_segment_m(p, points[i], points[i + 1], q, d);
    // The first segment is accepted unconditionally, so dist needs no initial value from the
    // caller.
    if (i == 0 || d < dist) {
      out = q;
      index = static_cast<uint16_t>(i);
      dist = d;
    }
  }
  return true;
}

// Counts the edges that cross the ray from p towards larger x, flipping inside at each one; p is
// the origin of all differences.
bool point_in_polygon(const PackedGeoCoordinate& p, const PackedGeoCoordinate* points, uint32_t n) {
  bool inside = false;
  // Edges from the closing one (vertex 0 to vertex n - 1) down to vertex 1 to vertex 0.
  for (uint32_t j = n; j-- > 0;) {
    const PackedGeoCoordinate& from = points[j + 1 < n ? j + 1 : 0];
    const PackedGeoCoordinate& to = points[j];
    const int32_t x1 = coordinate_delta(from.x, p.x), y1 = coordinate_delta(from.y, p.y);
    const int32_t x2 = coordinate_delta(to.x, p.x), y2 = coordinate_delta(to.y, p.y);
    // A corner at p, or a horizontal edge through p: the crossing rule below
    // never sees these boundary points.
    if (x1 == 0 && y1 == 0) return true;
    if (y1 == 0 && y2 == 0 && ((x1 <= 0 && x2 >= 0) || (x2 <= 0 && x1 >= 0))) return true;
    // A vertex level with p counts as above it, so a ray through a vertex is not counted twice
    // where the ring passes from one side to the other.
    if ((y1 < 0) == (y2 < 0)) continue;
    if (x1 >= 0 && x2 >= 0) {
      if (x1 == 0 && x2 == 0) return true;
      inside = !inside;
    } else if ((x1 < 0) != (x2 < 0)) {
      // dy * x1 - dx * y1 of the edge; exact in 64 bits.
      const int64_t cross = static_cast<int64_t>(x1) * y2 - static_cast<int64_t>(x2) * y1;
      if (cross == 0) return true;
      // The edge meets the ray's line at x = cross / (y2 - y1), so equal signs mean a crossing to
      // the right. From (-1, -3) to (3, 1), cross is 8 and the height 4, so x = 2 and inside
      // flips.
      if ((cross > 0) == (y2 > y1)) inside = !inside;
    }
  }
  return inside;
}

bool clip_segment_to_box(const PackedGeoCoordinate& min, const PackedGeoCoordinate& max, PackedGeoCoordinate& a,
                         PackedGeoCoordinate& b, int32_t& t0, int32_t& t1) {
  // Widened to 64 bits because the difference of two signed 32-bit values can need 33 bits.
  const int64_t lo[2] = {static_cast<int32_t>(min.x), static_cast<int32_t>(min.y)};
  const int64_t hi[2] = {static_cast<int32_t>(max.x), static_cast<int32_t>(max.y)};
  const int64_t pa[2] = {static_cast<int32_t>(a.x), static_cast<int32_t>(a.y)};
  const int64_t pb[2] = {static_cast<int32_t>(b.x), static_cast<int32_t>(b.y)};
  for (int axis = 0; axis < 2; ++axis) {
    // Both ends beyond the same side cannot touch the box; this exit leaves t0 and t1 unwritten.
    if (pa[axis] < lo[axis] && pb[axis] < lo[axis]) return false;
    if (pa[axis] > hi[axis] && pb[axis] > hi[axis]) return false;
  }
  t0 = 0;
  t1 = 0x10000;
  auto inside = [&](const int64_t* q) {
    return q[0] >= lo[0] && q[0] <= hi[0] && q[1] >= lo[1] && q[1] <= hi[1];
  };
  if (inside(pa) && inside(pb)) return true;

  int64_t d[2];
  for (int axis = 0; axis < 2; ++axis) {
    d[axis] = pb[axis] - pa[axis];
    if (d[axis] == 0) continue;  // no side of this axis separates the ends
    const uint64_t magnitude = static_cast<uint64_t>(d[axis] < 0 ? -d[axis] : d[axis]);
    uint32_t s = 0;
    while ((magnitude >> s) >= 1024) ++s;
    // An approximate reciprocal in 1/65536 with a divisor below 1024. For a length of 100000, s =
    // 7 and r = 65536 / 781 = 83; a side 50000 along gives t = 32421, close to the true 32768.
    int64_t r = 0x10000 / static_cast<int64_t>(magnitude >> s);
    if (d[axis] < 0) r = -r;
    const int64_t sides[2] = {lo[axis], hi[axis]};
    for (int side = 0; side < 2; ++side) {
      const bool a_beyond = side == 0 ? pa[axis] < sides[side] : pa[axis] > sides[side];
      const bool b_beyond = side == 0 ? pb[axis] < sides[side] : pb[axis] > sides[side];
      // At most one end is beyond a side here, as the early rejection removed the rest, so the
      // offset and r agree in sign and t is not negative.
      if (!a_beyond && !b_beyond) continue;
      const int32_t t = static_cast<int32_t>(((sides[side] - pa[axis]) * r) >> s);
      // Entering raises t0, leaving lowers t1: a crossing outside the current
      // range then rejects the segment instead of being skipped.
      if (a_beyond) {
        if (t > t0) t0 = t;
      } else if (t < t1) {
        t1 = t;
      }
    }
  }
  // Catches segments that pass a corner outside the box; a and b are still unchanged, but t0 and
  // t1 may have moved.
  if (t0 >= t1) return false;
  // Each end is moved from its own original position, so an end that was not clipped keeps its
  // exact coordinates despite the rounding in t.
  a = {static_cast<uint32_t>(pa[0] + ((d[0] * t0) >> 16)), static_cast<uint32_t>(pa[1] + ((d[1] * t0) >> 16))};
  b = {static_cast<uint32_t>(pb[0] - ((d[0] * (0x10000 - t1)) >> 16)),
       static_cast<uint32_t>(pb[1] - ((d[1] * (0x10000 - t1)) >> 16))};
  return true;
}

}  // namespace zcore
