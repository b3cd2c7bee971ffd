// The router's long-distance corridor: the quad search's best path marks
// its quads (and their neighbours) at levels 14, 13 and 12, and its shape
// becomes vias for the estimates of far quads.
#include <cstdint>

#include "common/geometry/GeoDistance.h"
#include "common/geometry/GeoMath.h"
#include "common/geometry/PolylineGeometry.h"
#include "common/geometry/Qnr.h"
#include "routing/corridor/QuadRouting.h"
#include "routing/router/GRouter.h"

namespace zcore {

namespace {

constexpr uint32_t kPlausibleBelow = 200000;  // metres: shorter trips check the corridor's length
constexpr uint32_t kGrid = 1u << 14;
constexpr uint32_t kLastPointsNeverVias = 10;

// Shifts the quad's corner up to 32-bit coordinates and adds half a quad. At level 14 a quad is
// 262144 units wide, so column 1 has its centre at 262144 + 131072 = 393216. The level must be at
// least 1, since a shift by 32 is undefined.
PackedGeoCoordinate quad_centre(uint32_t col, uint32_t row, uint32_t level) {
  return {(col << (32 - level)) + (0x80000000u >> level), (row << (32 - level)) + (0x80000000u >> level)};
}

// The unsigned difference read as signed takes the short way across the 32-bit wrap: from
// 0xFFFFFFF0 to 10 it is 26 units.
uint32_t chord(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  return hypot_scaled(static_cast<int32_t>(a.x - b.x), static_cast<int32_t>(a.y - b.y));
}

}  // namespace

void GRouter::setup_corridor(uint32_t start_parameter) {
  m_corridor_mode = 0;
  GVector<uint32_t> quads;
  uint32_t start_radius = 0, target_radius = 0;
  bool found = false;
  {
    // The inner scope destroys the search before the corridor is applied; quads and the two radii
    // outlive it.
    QuadRouting search(m_manager);
    found = search.route(m_start_element, m_target_element, m_start_quad, m_target_quad, start_parameter, m_options,
                         quads, &start_radius, &target_radius) == 0;
  }
  apply_corridor(found, quads, start_radius, target_radius);
}

void GRouter::apply_corridor(bool found, const GVector<uint32_t>& quads, uint32_t start_radius,
                             uint32_t target_radius) {
  m_corridor_mode = 0;
  if (found && !quads.empty()) {
    m_corridor_mode = 1;
    m_corridor_start_radius = start_radius;
    m_corridor_target_radius = target_radius;
    m_corridor_points.clear();
    for (uint32_t i = 0; i < quads.size() && m_corridor_mode; ++i)
      for (uint32_t k = 0; k < m_penalised_quads.size(); ++k)
        if (quads[i] == m_penalised_quads[k]) {
          // One penalised quad on the path drops the whole corridor. The list is cleared with it,
          // so these quads do not block a later corridor.
          m_corridor_mode = 0;
          m_penalised_quads.clear();
          break;
        }
    const uint32_t d = distance_m(m_start_point, m_target_point);
    // Stays 0 when the corridor was dropped above, which makes the detour test below fail.
    uint64_t c = 0;
    if (m_corridor_mode) {
      for (uint32_t i = 1; i < quads.size(); ++i) {
        uint32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        qnr_split(quads[i - 1], x0, y0);
        qnr_split(quads[i], x1, y1);
        c += distance_m(quad_centre(x0, y0, 14), quad_centre(x1, y1, 14));
      }
    }
    // A short trip whose corridor is a detour of two to seven times its
    // length is searched without it.
    if (d < kPlausibleBelow && 2ull * d < c && c < 7ull * d) {
      // For a 50 km trip a 120 km corridor is dropped, while 80 km or exactly 100 km keeps it.
      // Returning here also skips the display and the vias.
      m_corridor_mode = 0;
      return;
    }
    if (m_corridor_mode) {
      for (uint32_t i = 0; i < quads.size(); ++i) {
        uint32_t x = 0, y = 0;
        qnr_split(quads[i], x, y);
        m_corridor_points.push_back(quad_centre(x, y, 14));
        static const int32_t kEdges[][2] = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        static const int32_t kCorners[][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        // The two end quads are marked with all eight neighbours, nine quads in all; the quads
        // between get four neighbours, five in all.
        const bool end_quad = i == 0 || i + 1 == quads.size();
        auto mark = [&](int32_t dx, int32_t dy) {
          // The mask wraps at the grid's edge: column 0 with dx = -1 becomes 16383.
          const uint32_t q14 = qnr_make((x + static_cast<uint32_t>(dx)) & (kGrid - 1),
                                        (y + static_cast<uint32_t>(dy)) & (kGrid - 1), 14);
          static const uint32_t kLevelBits[] = {0, kLevel13Bit, kLevel12Bit};
          for (uint32_t bits : kLevelBits) {
            const ElementId quad{bits, q14};
            if (QEntry* e = m_store.get(quad, nullptr)) e->set_flags(QEntry::kInCorridor);
            // Consecutive quads share neighbours, so one QDist can be reached several times;
            // OR-ing the flags in makes the repeats harmless.
            if (QDist* qd = quad_dist(QEntryStorage::routing_qnr(quad)))
              qd->flags |= QDist::kLocal | QDist::kInCorridor;
          }
        };
        for (const auto& o : kEdges) mark(o[0], o[1]);
        if (end_quad)
          for (const auto& o : kCorners) mark(o[0], o[1]);
      }
    }
    if (m_corridor_display) m_corridor_display->push_back(m_corridor_points);
  }
  add_corridor_vias();
}

void GRouter::add_corridor_vias() {
  const uint32_t n = m_corridor_points.size();
  // Vias already present are left alone. The test for n < 2 also keeps n - 2 below from wrapping.
  if (!m_corridor_mode || n < 2 || !m_vias.empty()) return;
  GVector<PackedGeoCoordinate> points;
  simplify_corridor(m_corridor_points, 0, n - 2, points);
  GVector<uint32_t> keys;
  for (uint32_t i = 0; i < points.size(); ++i) {
    PackedGeoCoordinate out;
    uint16_t k = 0;
    uint32_t dist = 0;
    if (!nearest_point_on_polyline(points[i], m_corridor_points, out, k, dist)) continue;
    // simplify_corridor does not deliver its points in route order, so they are sorted here. The
    // key falls as k grows, which puts vias from the corridor's end first: with n = 100, k = 70
    // gives 29 and goes before k = 30 with 69.
    const uint32_t key = n - k - 1;
    uint32_t at = 0;
    while (at < keys.size() && keys[at] <= key) ++at;
    if (keys.insert(at, 1, key) == kGrowthFailed || m_vias.insert(at, 1, points[i]) == kGrowthFailed) return;
  }
}

// Finds the point whose chords to both ends add up to the most, keeps it if that detour is large
// enough, then treats the two halves the same way. The halves are searched even when the point is
// not kept.
void GRouter::simplify_corridor(const GVector<PackedGeoCoordinate>& points, uint32_t first, uint32_t last,
                                GVector<PackedGeoCoordinate>& out) {
  if (last >= points.size() || first > last || last - first < 5) return;
  const double factor = last - first < 10 ? 1.0 : 1.3;
  uint64_t best = 0;
  uint32_t at = 0;
  for (uint32_t i = first; i < last; ++i) {
    const uint64_t s = static_cast<uint64_t>(chord(points[last], points[i])) + chord(points[first], points[i]);
    if (s > best) {
      best = s;
      at = i;
    }
  }
  // On a range of 20 steps with a direct chord of 1000, a sum of 1400 passes the 1.3 factor and
  // 1200 does not. With 50 points, index 39 is the last that can become a via.
  if (factor * chord(points[first], points[last]) < static_cast<double>(best) && at >= 2 &&
      at + kLastPointsNeverVias < points.size())
    out.push_back(points[at]);
  // A split at an end would recurse on the same range without end.
  if (at == first || at == last || at < first) return;
  simplify_corridor(points, first, at, out);
  simplify_corridor(points, at, last, out);
}

}  // namespace zcore
