#pragma once
// A rectangle of latitudes and longitudes: the north-west (top-left) corner
// and the south-east (bottom-right) corner. Containment includes all four
// edges and does not wrap at longitude 180.

#include "zgeo/Export.h"
#include "zgeo/GeoArea.h"
#include "zgeo/GeoCoordinates.h"

namespace zgeo {

class ZGEO_API GeoRect : public GeoArea {
 public:
  // Both corners unset.
  GeoRect() = default;
  GeoRect(const GeoCoordinates& top_left, const GeoCoordinates& bottom_right);
  GeoRect(const GeoRect& other) = default;
  GeoRect& operator=(const GeoRect& other) = default;
  ~GeoRect() override;

  const GeoCoordinates& get_top_left() const { return m_top_left; }
  const GeoCoordinates& get_bottom_right() const { return m_bottom_right; }

  bool contains(const GeoCoordinates& p) const override;
  GeoRect bbox() const override;
  // Both corners valid.
  bool is_valid() const override;

  bool operator==(const GeoRect& other) const;
  bool operator!=(const GeoRect& other) const { return !(*this == other); }

 private:
  GeoCoordinates m_top_left;
  GeoCoordinates m_bottom_right;
};

}  // namespace zgeo
