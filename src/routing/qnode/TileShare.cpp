/*
 * Measures how much of a polyline's length lies in a square tile and tells which way the polyline
 * runs through a given side. share_inside walks the points and hands each step to clip_step, which
 * cuts it where it crosses a side and marks the ends that were inside before the cut. The clipping
 * works on signed coordinates relative to the tile's corner; points go back to packed map
 * coordinates just for measuring. No state is kept between calls.
 */
#include "routing/qnode/TileShare.h"

#include <algorithm>

#include "common/geometry/GeoDistance.h"

namespace zcore {

namespace {

// The crossing of the line through p and q with one side of the square: a
// vertical side at x = c (vertical) or a horizontal one at y = c.
bool cross(const TilePoint& p, const TilePoint& q, bool vertical, int64_t c, int64_t side, TilePoint& out) {
  const double px = static_cast<double>(p.x), py = static_cast<double>(p.y);
  const double qx = static_cast<double>(q.x), qy = static_cast<double>(q.y);
  double x, y;
  if (vertical) {
    // A step parallel to the side has no single crossing, and the slope below would divide by
    // zero.
    if (p.x == q.x) return false;
    x = static_cast<double>(c);
    y = py + (x - px) * (qy - py) / (qx - px);
  } else {
    if (p.y == q.y) return false;
    y = static_cast<double>(c);
    x = px + (y - py) * (qx - px) / (qy - py);
  }
  const double s = static_cast<double>(side);
  // The formula treats the step as an endless line, so this keeps the crossing on the step itself;
  // the next test keeps it on the side and off the side's extension.
  if (x < std::min(px, qx) || x > std::max(px, qx) || y < std::min(py, qy) || y > std::max(py, qy)) return false;
  if (x < 0.0 || x > s || y < 0.0 || y > s) return false;
  out = {static_cast<int64_t>(x), static_cast<int64_t>(y)};
  return true;
}

bool in_closed(const TilePoint& p, int64_t side) { return p.x >= 0 && p.x <= side && p.y >= 0 && p.y <= side; }
bool strictly_inside(const TilePoint& p, int64_t side) { return p.x > 0 && p.x < side && p.y > 0 && p.y < side; }

PackedGeoCoordinate to_packed(const TilePoint& p, const PackedGeoCoordinate& corner) {
  // A negative offset wraps in 32 bits and the sum wraps back: corner.x 1000 with p.x -1 gives
  // 999.
  return {static_cast<uint32_t>(corner.x + static_cast<uint32_t>(p.x)),
          static_cast<uint32_t>(corner.y + static_cast<uint32_t>(p.y))};
}

double step_length(const ClippedStep& c, const PackedGeoCoordinate& corner) {
  return distance_m(to_packed(c.p, corner), to_packed(c.q, corner));
}

}  // namespace

TilePoint to_tile(const PackedGeoCoordinate& p, const PackedGeoCoordinate& corner) {
  return {coordinate_delta(p.x, corner.x), coordinate_delta(p.y, corner.y)};
}

ClippedStep clip_step(const TilePoint& p, const TilePoint& q, int64_t side) {
  ClippedStep out;
  out.p = p;
  out.q = q;
  // For p = (-100, 50) and q = (100, 50) the codes are 2, 3, 3, 3, so the x = 0 border alone cuts
  // the step and p becomes (0, 50).
  const auto code = [](bool a, bool b) { return static_cast<uint8_t>((a ? 1 : 0) | (b ? 2 : 0)); };
  const uint8_t codes[4] = {code(p.x >= 0, q.x >= 0), code(p.x <= side, q.x <= side), code(p.y >= 0, q.y >= 0),
                            code(p.y <= side, q.y <= side)};
  bool all_inside = true;
  for (uint8_t c : codes) {
    if (c == 0) return out;  // both ends beyond one border
    all_inside = all_inside && c == 3;
  }
  if (all_inside) {
    out.hit = true;
    out.p_mark = out.q_mark = 1;
    return out;
  }
  // The marks describe the ends before any cut, which lets share_inside tell an entering step (0,
  // 1) from a leaving one (1, 0).
  out.p_mark = in_closed(p, side) ? 1 : 0;
  out.q_mark = in_closed(q, side) ? 1 : 0;
  const bool vertical[4] = {true, true, false, false};
  const int64_t at[4] = {0, side, 0, side};
  for (int b = 0; b < 4; ++b) {
    if (codes[b] != 1 && codes[b] != 2) continue;
    TilePoint c;
    if (!cross(p, q, vertical[b], at[b], side, c)) return out;  // hit stays false
    (codes[b] == 1 ? out.q : out.p) = c;
  }
  out.hit = true;
  return out;
}

uint8_t leaving_flag(const std::vector<TilePoint>& points, uint32_t s, int64_t side) {
  if (points.empty()) return 0;
  const TilePoint& first = points.front();
  const TilePoint& last = points.back();
  // A point exactly on the border is not strictly inside, so such polylines fall through to the
  // order of the ends, where equal coordinates answer 1.
  const bool first_in = strictly_inside(first, side), last_in = strictly_inside(last, side);
  if (first_in && !last_in) return 1;
  if (last_in && !first_in) return 0;
  switch (s & 3) {
    case 0: return first.x <= last.x ? 1 : 0;
    case 1: return first.y <= last.y ? 1 : 0;
    case 2: return first.x >= last.x ? 1 : 0;
    default: return first.y >= last.y ? 1 : 0;
  }
}

double share_inside(const std::vector<TilePoint>& points, const PackedGeoCoordinate& corner, int64_t side) {
  if (points.size() < 2) return 1.0;
  double total = 0.0;
  for (size_t i = 1; i < points.size(); ++i)
    total += distance_m(to_packed(points[i - 1], corner), to_packed(points[i], corner));
  if (total == 0.0) return 1.0;

  double inside_length = 0.0;
  bool inside = strictly_inside(points.front(), side);
  for (size_t i = 1; i < points.size(); ++i) {
    ClippedStep c = clip_step(points[i - 1], points[i], side);
    if (!inside) {
      if (!c.hit) continue;
      inside = true;
      if (c.p_mark == 0 && c.q_mark == 1) {
        // Both ends now lie in the closed square, so the marks become 1 and 1 and the walk goes on
        // after adding this length.
        c = clip_step(c.p, points[i], side);  // the entering step again, from the border
      } else if (c.p_mark == 0 && c.q_mark == 0) {
        inside_length += step_length(c, corner);  // crosses the square
        break;
      } else if (c.p_mark == 1 && c.q_mark == 0) {
        break;
      } else {
        continue;
      }
    }
    if (!c.hit) break;
    inside_length += step_length(c, corner);
    // The walk ends with the first step that leaves; a later return into the tile adds nothing.
    if (!(c.p_mark == 1 && c.q_mark == 1)) break;
  }
  return inside_length / total;
}

}  // namespace zcore
