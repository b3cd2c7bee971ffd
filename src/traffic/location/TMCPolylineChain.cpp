#include "traffic/location/TMCPolylineChain.h"

namespace zcore {
namespace {

constexpr uint32_t kNone = 0xFFFFFFFFu;


}  // namespace

bool merge_tmc_geometry(TMCPoints& p, const TMCPoints& g) {
  const uint32_t n = g.size();
  const uint32_t m = p.size();
  if (n < 2) return false;
  if (m == 0) {
    TMCPoints copy;
    if (copy.insert(0, n, g.data()) != 0) return false;
    p.swap(copy);
    return true;
  }
  if (m == 1) return false;

  uint32_t j = kNone;
  bool at_first = false;
  for (uint32_t i = 0; i < m && j == kNone; ++i) {
    if (p[i] == g[0]) {
      j = i;
      at_first = true;
    } else if (p[i] == g[n - 1]) {
      j = i;
    }
  }
  if (j == kNone) return false;

  TMCPoints built;
  if (at_first) {
    const bool forward = j + 1 < m ? g[1] == p[j + 1] : g[1] != p[m - 2];
    if (forward) {
      // g[i] = p[j + i] while both last; the rest of g goes after p's end.
      uint32_t i = 0;
      for (; i < n && j + i < m; ++i)
        if (g[i] != p[j + i]) return false;
      if (i == n) return true;
      if (built.insert(0, m, p.data()) != 0 || built.insert(m, n - i, g.data() + i) != 0) return false;
      p.swap(built);
  return true;
    }
    // g[i] = p[j - i] down to p's start; the rest goes before it, reversed.
    uint32_t i = 0;
    for (; i < n && i <= j; ++i)
      if (g[i] != p[j - i]) return false;
    if (i == n) return true;
    if (built.reserve(m + n - i) != 0) return false;
    for (uint32_t k = n; k-- > i;) built.push_back(g[k]);
    built.insert(built.size(), m, p.data());
    p.swap(built);
  return true;
  }

  // g's last point meets p[j].
  const bool along = j > 0 ? g[n - 2] == p[j - 1] : g[n - 2] != p[1];
  if (along) {
    // g ends at p[j] in p's direction: g[n - 1 - i] = p[j - i] down to
    // p's start; g's points left go before p's start in g's order.
    uint32_t i = 0;
    for (; i < n && i <= j; ++i)
      if (g[n - 1 - i] != p[j - i]) return false;
    if (i == n) return true;
    if (built.insert(0, n - i, g.data()) != 0 || built.insert(n - i, m, p.data()) != 0) return false;
    p.swap(built);
  return true;
  }
  // g runs backwards along p from j: g[n - 1 - i] = p[j + i] up to p's
  // end; g's points left go after p's end, reversed.
  uint32_t i = 0;
  for (; i < n && j + i < m; ++i)
    if (g[n - 1 - i] != p[j + i]) return false;
  if (i == n) return true;
  if (built.reserve(m + n - i) != 0) return false;
  built.insert(0, m, p.data());
  for (uint32_t k = n - i; k-- > 0;) built.push_back(g[k]);
  p.swap(built);
  return true;
}

void chain_tmc_polyline(const GVector<GRoadElement>& elements, TMCPoints& out) {
  GVector<uint32_t> remaining;
  for (uint32_t i = 0; i < elements.size(); ++i)
    if (remaining.push_back(i) != 0) return;
  bool dropped = true;
  while (dropped && !remaining.empty()) {
    dropped = false;
    for (uint32_t k = remaining.size(); k-- > 0;) {
      const GRoadElement& e = elements[remaining[k]];
      const bool without_geometry = !e.points() || e.point_count() < 2;
      if (without_geometry || merge_tmc_geometry(out, *e.points())) {
        remaining.erase(k, k + 1);
        dropped = true;
      }
    }
  }
}

void orient_tmc_polyline(const GVector<GRoadElement>& elements, TMCPoints& points) {
  if (points.empty()) return;
  const PackedGeoCoordinate first = points[0];
  for (const GRoadElement& e : elements) {
    if (!e.points() || e.points()->empty()) continue;
    const TMCPoints& g = *e.points();
    bool holds = false;
    for (const PackedGeoCoordinate& q : g) holds = holds || q == first;
    if (!holds) continue;
    const uint32_t direction = e.attributes & kRoadDirectionMask;
    const bool reverse = (direction == 2 && g[0] == first) || (direction == 1 && g.back() == first);
    if (reverse)
      for (uint32_t a = 0, b = points.size() - 1; a < b; ++a, --b) {
        const PackedGeoCoordinate t = points[a];
        points[a] = points[b];
        points[b] = t;
      }
    return;
  }
}

}  // namespace zcore
