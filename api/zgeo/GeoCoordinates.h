#pragma once
// A geographic position: latitude and longitude in degrees, altitude in
// metres. The constructor clamps latitude to -90..90, longitude to
// -180..180 and altitude to -1000..10000 (NO_ALTITUDE passes unchanged; a
// NaN passes every clamp). Equality allows 1e-8 degrees and 0.01 m.

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API GeoCoordinates {
 public:
  // Latitude and longitude of a position that is not set.
  static constexpr double UNSET = -1.7976931348623157e308;
  // Altitude of a position without altitude (2^30).
  static constexpr double NO_ALTITUDE = 1073741824.0;

  GeoCoordinates() = default;
  GeoCoordinates(double latitude, double longitude, double altitude);

  double get_latitude() const { return m_latitude; }
  double get_longitude() const { return m_longitude; }
  double get_altitude() const { return m_altitude; }
  double get_latitude_radians() const;
  double get_longitude_radians() const;
  // No mean-sea-level altitude is available: always NO_ALTITUDE.
  double get_altitude_msl() const { return NO_ALTITUDE; }
  bool has_valid_altitude() const { return m_altitude != NO_ALTITUDE; }
  // Latitude and longitude both above UNSET (a NaN is not valid).
  bool is_valid() const;

  // Great-circle distance in metres on a sphere of radius 6,371,000 m;
  // altitudes are ignored.
  double distance_meters(const GeoCoordinates& other) const;

  bool operator==(const GeoCoordinates& other) const;
  bool operator!=(const GeoCoordinates& other) const { return !(*this == other); }

 private:
  double m_latitude = UNSET;
  double m_longitude = UNSET;
  double m_altitude = NO_ALTITUDE;
};

}  // namespace zgeo
