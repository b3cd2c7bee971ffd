/*
 * A box in degrees, described by its top-left and bottom-right corners, which are stored as given
 * without being put in order.
 */
#include "zgeo/GeoRect.h"

namespace zgeo {

GeoRect::GeoRect(const GeoCoordinates& top_left, const GeoCoordinates& bottom_right)
    : m_top_left(top_left), m_bottom_right(bottom_right) {}

GeoRect::~GeoRect() = default;

// The edges belong to the box and altitude plays no part. For corners (50, 10) and (40, 20), the
// point (40, 10) is inside because 40 <= 40 <= 50 and 10 <= 10 <= 20.
bool GeoRect::contains(const GeoCoordinates& p) const {
  return m_bottom_right.get_latitude() <= p.get_latitude() && p.get_latitude() <= m_top_left.get_latitude() &&
         m_top_left.get_longitude() <= p.get_longitude() && p.get_longitude() <= m_bottom_right.get_longitude();
}

GeoRect GeoRect::bbox() const { return *this; }

bool GeoRect::is_valid() const { return m_top_left.is_valid() && m_bottom_right.is_valid(); }

bool GeoRect::operator==(const GeoRect& other) const {
  return m_top_left == other.m_top_left && m_bottom_right == other.m_bottom_right;
}

}  // namespace zgeo
