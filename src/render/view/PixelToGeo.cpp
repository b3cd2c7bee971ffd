// The map point under a screen pixel, for any rotation and tilt: a 2D
// bisection of the quadrangle of map points under a screen strip, steered
// by projecting the quadrangle's centre forward.
#include <algorithm>
#include <cstdint>

#include "common/geometry/GeoMath.h"
#include "render/view/GMapView.h"

namespace zcore {
namespace {

constexpr uint32_t kRounds = 16;
constexpr uint32_t kMaxStripUnits = 0x20000000;

PackedGeoCoordinate mid(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  return {a.x + static_cast<uint32_t>(static_cast<int32_t>(b.x - a.x) / 2),
          a.y + static_cast<uint32_t>(static_cast<int32_t>(b.y - a.y) / 2)};
}

// The mean of four corners, as offsets from the first (wrap-safe).
PackedGeoCoordinate centre_of(const PackedGeoCoordinate q[4]) {
  int64_t dx = 0, dy = 0;
  for (int i = 1; i < 4; ++i) {
    dx += static_cast<int32_t>(q[i].x - q[0].x);
    dy += static_cast<int32_t>(q[i].y - q[0].y);
  }
  return {q[0].x + static_cast<uint32_t>(static_cast<int32_t>(dx / 4)),
          q[0].y + static_cast<uint32_t>(static_cast<int32_t>(dy / 4))};
}

// How far a projected point lies from the asked pixel: the larger axis
// first, then the smaller.
uint64_t miss(GfxPoint s, int32_t px, int32_t py) {
  const uint32_t dx = abs_u32(s.x - px), dy = abs_u32(s.y - py);
  return (uint64_t{std::max(dx, dy)} << 32) | std::min(dx, dy);
}

PackedGeoCoordinate offset(const PackedGeoCoordinate& p, const PackedGeoCoordinate& unit, int32_t quarters) {
  return {p.x + static_cast<uint32_t>(static_cast<int32_t>((int64_t{static_cast<int32_t>(unit.x)} * quarters) / 4)),
          p.y + static_cast<uint32_t>(static_cast<int32_t>((int64_t{static_cast<int32_t>(unit.y)} * quarters) / 4))};
}

}  // namespace

GfxPoint GMapView::project_point(const PackedGeoCoordinate& p) const {
  const GfxPoint s = project_flat(p);
  return m_tilt != 0 ? tilt_point(s) : s;
}

PackedGeoCoordinate GMapView::ground_point(int32_t px, int32_t py) const {
  if (m_tilt == 0) return flat_inverse(px, py);
  // Near the horizon the ground runs away to infinity; rows where it is
  // compressed more than eightfold answer the row below them.
  if (m_ts > 0) {
    const int32_t min_d = -(m_tc * 448) / m_ts;
    py = std::max(py, (m_height >> 2) + min_d);
  }
  const GfxPoint f = untilt({px, py});
  return flat_inverse(f.x, f.y);
}

void GMapView::strip_quadrangle(int32_t lo, int32_t hi, PackedGeoCoordinate q[4]) const {
  // The inverse transforms round (the flat one works with reciprocals of
  // 7 to 8 bits), so the map points under the strip's corners may project
  // inside it and leave its edge pixels unreachable. The strip grows until
  // every corner projects outside it (the rows a tilted view cuts at the
  // horizon excepted).
  const int32_t h = m_height;
  int32_t top_limit = INT32_MIN;
  if (m_tilt != 0 && m_ts > 0) top_limit = (m_height >> 2) - (m_tc * 448) / m_ts;
  for (int32_t margin = 1;; margin *= 2) {
    const GfxPoint corner[4] = {{lo - margin, -margin}, {hi + margin, -margin}, {hi + margin, h + margin},
                                {lo - margin, h + margin}};
    bool covers = true;
    for (int i = 0; i < 4; ++i) {
      q[i] = ground_point(corner[i].x, corner[i].y);
      const GfxPoint s = project_point(q[i]);
      const bool left = i == 0 || i == 3, upper = i < 2;
      if (left ? s.x >= lo : s.x <= hi) covers = false;
      if (upper ? (s.y >= 0 && corner[i].y > top_limit) : s.y <= h) covers = false;
    }
    if (covers || margin >= 1024) return;
  }
}

void GMapView::pixel_to_geo(int32_t px, int32_t py, PackedGeoCoordinate* out) {
  set_scale(m_resolution);
  // A strip of at most an eighth of the world around the pixel's column,
  // so the differences of its corners stay within 32 bits.
  int32_t lo = 0, hi = m_width;
  while (hi > lo && pixels_to_map_units(static_cast<uint32_t>(hi - lo)) > kMaxStripUnits) {
    const int32_t quarter = (hi - lo) / 4;
    if (quarter == 0) break;
    lo = std::min(lo + quarter, px - 1);
    hi = std::max(hi - quarter, px + 1);
  }
  // Corners clockwise from the top left. A tilted view takes the ground
  // under the corners, so the quadrangle is the preimage of the strip, and
  // steers by the mean of the corners: its projection lies on the lines
  // the halving cuts along (in a flat view the mean is the diagonal's
  // midpoint).
  const bool tilted = m_tilt != 0;
  // The direct inverse first: an exact hit needs no bisection.
  PackedGeoCoordinate m = ground_point(px, py);
  const GfxPoint direct = project_point(m);
  if (direct.x == px && direct.y == py) {
    if (out) *out = m;
    return;
  }
  PackedGeoCoordinate q[4];
  strip_quadrangle(lo, hi, q);
  for (uint32_t round = 0; round < kRounds; ++round) {
    m = tilted ? centre_of(q) : mid(q[0], q[2]);
    const GfxPoint s = project_point(m);
    if (s.x == px && s.y == py) break;
    if (s.x < px) {
      q[0] = mid(q[0], q[1]), q[3] = mid(q[3], q[2]);
    } else {
      q[1] = mid(q[0], q[1]), q[2] = mid(q[3], q[2]);
    }
    if (s.y < py) {
      q[0] = mid(q[0], q[3]), q[1] = mid(q[1], q[2]);
    } else {
      q[3] = mid(q[0], q[3]), q[2] = mid(q[1], q[2]);
    }
  }
  if (tilted) m = refine(m, px, py);
  if (out) *out = m;
}

PackedGeoCoordinate GMapView::refine(PackedGeoCoordinate m, int32_t px, int32_t py) const {
  // The tilt's integer row arithmetic moves the projected centre off the
  // lines the halving cuts along by up to a few pixels near the bottom, so
  // a bisection that missed by more than a pixel is finished by a descent
  // over neighbours of 16 down to a quarter flat pixel.
  uint64_t best = miss(project_point(m), px, py);
  if (best < (uint64_t{2} << 32)) return m;  // within a pixel
  const PackedGeoCoordinate ux = delta(1, 0), uy = delta(0, 1);
  for (int32_t quarters = 64; quarters >= 1; quarters /= 2) {
    for (int moves = 0; moves < 8 && best != 0; ++moves) {
      PackedGeoCoordinate next = m;
      for (int32_t i = -1; i <= 1; ++i) {
        for (int32_t j = -1; j <= 1; ++j) {
          if (i == 0 && j == 0) continue;
          const PackedGeoCoordinate c = offset(offset(m, ux, i * quarters), uy, j * quarters);
          const uint64_t d = miss(project_point(c), px, py);
          if (d < best) best = d, next = c;
        }
      }
      if (next.x == m.x && next.y == m.y) break;
      m = next;
    }
  }
  return m;
}

}  // namespace zcore
