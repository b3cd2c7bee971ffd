/*
 * Keeps the corners in degrees and converts all of them to packed map coordinates anew for each
 * containment or bounding-box query. Both queries first require is_valid, so the geometry code
 * gets at least three corners, all of them set. Corners are added through the array form of
 * push_back, which drops the addition when memory runs out. Allocation failures do not reach the
 * caller as exceptions.
 */
#include "zgeo/GeoPolygon.h"

#include <new>

#include "PackedCoordinates.h"
#include "VectorCopy.h"
#include "common/geometry/PackedGeoCoordinate.h"
#include "common/geometry/PolylineGeometry.h"

namespace zgeo {

namespace {

// The corners in packed map coordinates (throws std::bad_alloc).
std::vector<zcore::PackedGeoCoordinate> packed_corners(const std::vector<GeoCoordinates>& corners) {
  std::vector<zcore::PackedGeoCoordinate> points;
  points.reserve(corners.size());
  for (const GeoCoordinates& c : corners) points.push_back(to_packed_point(c));
  return points;
}

}  // namespace

GeoPolygon::GeoPolygon(const GeoCoordinates* corners, uint32_t count) { push_back(corners, count); }

// The corners run top left, bottom left, bottom right, top right, so neighbours in the list share
// an edge. The two derived corners carry no altitude, while the given ones keep theirs.
GeoPolygon::GeoPolygon(const GeoRect& r) {
  const GeoCoordinates& tl = r.get_top_left();
  const GeoCoordinates& br = r.get_bottom_right();
  const GeoCoordinates corners[4] = {
      tl,
      GeoCoordinates(br.get_latitude(), tl.get_longitude(), GeoCoordinates::NO_ALTITUDE),
      br,
      GeoCoordinates(tl.get_latitude(), br.get_longitude(), GeoCoordinates::NO_ALTITUDE),
  };
  push_back(corners, 4);
}

// When the corners cannot be copied the new polygon stays empty, which is_valid reports as false.
GeoPolygon::GeoPolygon(const GeoPolygon& other) : GeoArea(other) { copy_or_keep(m_corners, other.m_corners); }

GeoPolygon& GeoPolygon::operator=(const GeoPolygon& other) {
  copy_or_keep(m_corners, other.m_corners);
  return *this;
}

GeoPolygon::~GeoPolygon() = default;

// Treats the single corner as an array of one, so it gets the same handling of aliasing and failed
// growth.
void GeoPolygon::push_back(const GeoCoordinates& corner) { push_back(&corner, 1); }

void GeoPolygon::push_back(const GeoCoordinates* corners, uint32_t count) {
  if (!corners || count == 0) return;
  try {
    // Corners taken from this polygon itself are copied before it grows.
    std::vector<GeoCoordinates> added(corners, corners + count);
    m_corners.insert(m_corners.end(), added.begin(), added.end());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

// The reference points into the vector, so adding corners or assigning to the polygon can
// invalidate it. An index past the end gives a shared default position instead.
const GeoCoordinates& GeoPolygon::get_corner(uint32_t i) const {
  static const GeoCoordinates unset;
  return i < m_corners.size() ? m_corners[i] : unset;
}

bool GeoPolygon::is_valid() const {
  if (m_corners.size() < 3) return false;
  for (const GeoCoordinates& c : m_corners)
    if (!c.is_valid()) return false;
  return true;
}

bool GeoPolygon::contains(const GeoCoordinates& p) const {
  if (!is_valid()) return false;
  try {
    const std::vector<zcore::PackedGeoCoordinate> points = packed_corners(m_corners);
    return zcore::point_in_polygon(to_packed_point(p), points.data(), get_count());
  } catch (const std::bad_alloc&) {
    // Running out of memory gives the same answer as a point outside the polygon.
    return false;
  }
}

GeoRect GeoPolygon::bbox() const {
  if (!is_valid()) return GeoRect();
  try {
    const std::vector<zcore::PackedGeoCoordinate> points = packed_corners(m_corners);
    zcore::PackedGeoCoordinate min, max;
    zcore::bounding_box(points.data(), get_count(), min, max);
    // Packed y grows to the north, so the top-left corner pairs the smallest x with the largest y.
    return GeoRect(from_packed_coordinate(min.x, max.y), from_packed_coordinate(max.x, min.y));
  } catch (const std::bad_alloc&) {
    return GeoRect();
  }
}

// Corners are compared position by position, so the same outline started at another corner, such
// as B, C, A against A, B, C, is not equal.
bool GeoPolygon::operator==(const GeoPolygon& other) const {
  if (m_corners.size() != other.m_corners.size()) return false;
  for (size_t i = 0; i < m_corners.size(); ++i)
    if (m_corners[i] != other.m_corners[i]) return false;
  return true;
}

}  // namespace zgeo
