#pragma once
// The abstract geographic area: containment, bounding box and validity.

#include "zgeo/Export.h"

namespace zgeo {

class GeoCoordinates;
class GeoRect;

class ZGEO_API GeoArea {
 public:
  virtual ~GeoArea();
  virtual bool contains(const GeoCoordinates& p) const = 0;
  virtual GeoRect bbox() const = 0;
  virtual bool is_valid() const = 0;
};

}  // namespace zgeo
