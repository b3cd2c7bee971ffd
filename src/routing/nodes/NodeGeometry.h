#pragma once
// Metres along the polyline of a road element, as the route nodes measure
// their lengths and offsets: each segment in double precision (the mean
// latitude's cosine and no rounding per segment), rounded once per answer.
// Whole metres per segment would lose about half a metre on each, which on
// the short segments of real roads makes a route several per cent short.
#include <cmath>
#include <cstdint>

#include "common/containers/GVector.h"
#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

// Ground metres between two packed points.
inline double metres_between(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b) {
  constexpr double kUnit = 1.0 / 4294967296.0;
  constexpr double kPi = 3.14159265358979323846;
  const double mean_y = (static_cast<double>(a.y) + static_cast<double>(b.y)) / 2 * kUnit;
  const double cosine = std::cos((mean_y * 360.0 - 90.0) * kPi / 180.0);
  const double ex = static_cast<double>(static_cast<int32_t>(b.x - a.x)) * kUnit * 40075017.0 * cosine;
  const double ey = static_cast<double>(static_cast<int32_t>(b.y - a.y)) * kUnit * 40007863.0;
  return std::sqrt(ex * ex + ey * ey);
}

inline uint32_t whole_metres(double m) { return m <= 0 ? 0 : m >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(m + 0.5); }

// Metres from vertex `from` to vertex `to` (from <= to, both clamped to the
// last vertex).
inline double span_exact(const GVector<PackedGeoCoordinate>& p, uint32_t from, uint32_t to) {
  if (p.empty()) return 0;
  const uint32_t last = p.size() - 1;
  if (to > last) to = last;
  double m = 0;
  for (uint32_t i = from; i < to; ++i) m += metres_between(p[i], p[i + 1]);
  return m;
}
inline uint32_t span_m(const GVector<PackedGeoCoordinate>& p, uint32_t from, uint32_t to) {
  return whole_metres(span_exact(p, from, to));
}

// The last segment index of a polyline (0 for fewer than two points).
inline uint32_t last_segment(const GVector<PackedGeoCoordinate>& p) { return p.size() > 1 ? p.size() - 2 : 0; }

// Metres from the first vertex to a position on segment `segment` (clamped
// to the last segment).
inline double along_exact(const GVector<PackedGeoCoordinate>& p, uint32_t segment, const PackedGeoCoordinate& pos) {
  if (p.empty()) return 0;
  if (segment > last_segment(p)) segment = last_segment(p);
  return span_exact(p, 0, segment) + metres_between(p[segment], pos);
}

// a - b in whole metres, 0 when negative.
inline uint32_t metres_difference(double a, double b) { return whole_metres(a - b); }

}  // namespace zcore
