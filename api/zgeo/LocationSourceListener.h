#pragma once
// What a host implements to receive the positions of a location source.

#include "zgeo/Export.h"

namespace zgeo {

class Location;

class ZGEO_API LocationSourceListener {
 public:
  LocationSourceListener() = default;
  LocationSourceListener(const LocationSourceListener&) = default;
  LocationSourceListener& operator=(const LocationSourceListener&) = default;
  virtual ~LocationSourceListener();

  // A new position from the source.
  virtual void on_location_changed(const Location& location) = 0;
};

}  // namespace zgeo
