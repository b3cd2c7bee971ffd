/*
 * Limits a position to its valid ranges when it is built from numbers, and works out distances on
 * a sphere with the haversine formula. Angles are kept in degrees and turned into radians only for
 * the trigonometry.
 */
#include "zgeo/GeoCoordinates.h"

#include <cmath>
#include <numbers>

namespace zgeo {

namespace {

constexpr double kEarthRadiusM = 6371000.0;

// Clamps v into [lo, hi]; a NaN fails both comparisons and passes.
double clamp(double v, double lo, double hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

}  // namespace

// NO_ALTITUDE bypasses the limits so that it can still be recognised later; other altitudes are
// held to -1000 to 10000, so 12000 becomes 10000.
GeoCoordinates::GeoCoordinates(double latitude, double longitude, double altitude)
    : m_latitude(clamp(latitude, -90.0, 90.0)),
      m_longitude(clamp(longitude, -180.0, 180.0)),
      m_altitude(altitude == NO_ALTITUDE ? altitude : clamp(altitude, -1000.0, 10000.0)) {}

double GeoCoordinates::get_latitude_radians() const { return radians(m_latitude); }
double GeoCoordinates::get_longitude_radians() const { return radians(m_longitude); }

// A NaN that passed the clamp fails these comparisons too, so such a position counts as invalid.
bool GeoCoordinates::is_valid() const { return m_latitude > UNSET && m_longitude > UNSET; }

double GeoCoordinates::distance_meters(const GeoCoordinates& other) const {
  const double lat1 = get_latitude_radians(), lon1 = get_longitude_radians();
  const double lat2 = other.get_latitude_radians(), lon2 = other.get_longitude_radians();
  const double a = std::sin((lat1 - lat2) * 0.5);
  const double b = std::sin((lon1 - lon2) * 0.5);
  double s = std::sqrt(std::cos(lat2) * std::cos(lat1) * b * b + a * a);
  // Rounding can lift s just above 1 for opposite points, where asin would return NaN. The negated
  // test also catches a NaN, which then gives half the circumference, about 20015 km.
  if (!(s < 1.0)) s = 1.0;
  return 2.0 * std::asin(s) * kEarthRadiusM;
}

bool GeoCoordinates::operator==(const GeoCoordinates& other) const {
  // Equality has a tolerance and is therefore not transitive: two positions can each equal a third
  // without equalling each other.
  return std::fabs(m_latitude - other.m_latitude) < 1e-8 && std::fabs(m_longitude - other.m_longitude) < 1e-8 &&
         std::fabs(m_altitude - other.m_altitude) < 0.01;
}

}  // namespace zgeo
