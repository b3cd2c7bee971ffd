#pragma once
// A place or a position fix: the place record, the position, speed in m/s,
// course over ground in degrees and a time stamp carried unchanged (no unit
// is attached to it). Setters store their values as given.
#include <cstdint>

#include "zgeo/Export.h"
#include "zgeo/GeoCoordinates.h"
#include "zgeo/LocationInfo.h"

namespace zgeo {

class ZGEO_API Location {
 public:
  Location() = default;
  Location(const GeoCoordinates& coordinates, const LocationInfo& info) : m_info(info), m_coordinates(coordinates) {}

  const GeoCoordinates& get_coordinates() const { return m_coordinates; }
  void set_coordinates(const GeoCoordinates& c) { m_coordinates = c; }
  double get_speed_m_s() const { return m_speed_m_s; }
  void set_speed_m_s(double v) { m_speed_m_s = v; }
  double get_course_deg() const { return m_course_deg; }
  void set_course_deg(double v) { m_course_deg = v; }
  uint64_t get_timestamp() const { return m_timestamp; }
  void set_timestamp(uint64_t t) { m_timestamp = t; }
  const LocationInfo& get_info() const { return m_info; }
  LocationInfo& get_info() { return m_info; }
  void set_info(const LocationInfo& info) { m_info = info; }

  bool is_valid() const { return m_coordinates.is_valid(); }

 private:
  LocationInfo m_info;
  GeoCoordinates m_coordinates;
  double m_speed_m_s = 0.0;
  double m_course_deg = 0.0;
  uint64_t m_timestamp = 0;
};

}  // namespace zgeo
