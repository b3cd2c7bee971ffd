#pragma once
// An area in map coordinates that the map-data manager can walk QNode by
// QNode. Derived areas (boxes, the renderer's view quadrangle) use it as a
// virtual base. Coordinates are 32-bit map units; differences are taken
// modulo 2^32, so an area may cross the longitude seam.
#include <cstdint>

#include "common/geometry/PackedGeoCoordinate.h"

namespace zcore {

class QnrTile;

struct GGeoRect {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

class GGeoArea {
 public:
  virtual ~GGeoArea() = default;
  // Whether the area meets the tile's square [left, left + 2 hw) x
  // [bottom, bottom + 2 hh).
  virtual bool intersects_qnode(const QnrTile& node) const = 0;
  virtual bool contains(const PackedGeoCoordinate& point) const = 0;
  // The bounds as one rectangle (get_bounds).
  virtual GGeoRect get_rect() const;
  virtual void get_bounds(PackedGeoCoordinate& origin, PackedGeoCoordinate& size) const = 0;
};

}  // namespace zcore
