#pragma once
// A closed polygon of geographic corners (the last connects back to the
// first). Containment and the bounding box work on the engine's packed map
// coordinates: a point on an edge or a corner is inside, and a polygon that
// crosses longitude 180 gets the short way round. A polygon needs at least
// three corners, all valid; an invalid one contains nothing and its bounding
// box is a default GeoRect.
//
// No exception leaves the class: when the corner array cannot grow, a
// constructor gives a polygon without corners and a change leaves the
// polygon as it was.
#include <cstdint>
#include <vector>

#include "zgeo/Export.h"
#include "zgeo/GeoArea.h"
#include "zgeo/GeoCoordinates.h"
#include "zgeo/GeoRect.h"

namespace zgeo {

class ZGEO_API GeoPolygon : public GeoArea {
 public:
  GeoPolygon() = default;
  GeoPolygon(const GeoCoordinates* corners, uint32_t count);
  // The rectangle's corners: top-left, bottom-left, bottom-right, top-right
  // (the two built corners without altitude).
  GeoPolygon(const GeoRect& r);
  GeoPolygon(const GeoPolygon& other);
  GeoPolygon& operator=(const GeoPolygon& other);
  ~GeoPolygon() override;

  void push_back(const GeoCoordinates& corner);
  void push_back(const GeoCoordinates* corners, uint32_t count);

  uint32_t get_count() const { return static_cast<uint32_t>(m_corners.size()); }
  // Corner i; an index past the last corner answers an unset position.
  const GeoCoordinates& get_corner(uint32_t i) const;

  bool contains(const GeoCoordinates& p) const override;
  GeoRect bbox() const override;
  bool is_valid() const override;

  bool operator==(const GeoPolygon& other) const;
  bool operator!=(const GeoPolygon& other) const { return !(*this == other); }

 private:
  std::vector<GeoCoordinates> m_corners;
};

}  // namespace zgeo
