#pragma once
// A four-cornered area: the part of the map a rotated or tilted view shows.
// Corners are map points in order; the view it describes (may be null)
// lends its centre to the QNode test and its scale to the seam test of the
// bounds.
#include <array>

#include "mapdata/areas/GAreaView.h"
#include "mapdata/areas/GGeoArea.h"

namespace zcore {

class GGeoArea_quadrangle : public virtual GGeoArea {
 public:
  GGeoArea_quadrangle(const std::array<PackedGeoCoordinate, 4>& corners, const GAreaView* view);

  // True when, tested in this order, a corner lies in the square, the
  // view centre lies in it, or one of the square's corners (x, y),
  // (x, y + 2hy), (x + 2hx, y + 2hy), (x + 2hx, y) or its centre lies in
  // the quadrangle.
  bool intersects_qnode(const QnrTile& node) const override;
  // Crossing-number test over the corners (edges and corners inside).
  bool contains(const PackedGeoCoordinate& point) const override;
  // x from the corners' smallest to largest x, except that an extent that
  // reads negative as a signed value and spans more than twice the view's
  // width in pixels crosses the seam: then the box runs from the westmost
  // corner before the seam to the eastmost one after it.
  // y likewise, crossing when the extent read as signed is below 1.
  void get_bounds(PackedGeoCoordinate& origin, PackedGeoCoordinate& size) const override;

  const std::array<PackedGeoCoordinate, 4>& corners() const { return m_corners; }

 private:
  std::array<PackedGeoCoordinate, 4> m_corners;
  const GAreaView* m_view;
};

}  // namespace zcore
