#pragma once
// A box in map coordinates: origin and size, both modulo 2^32.
#include <cstdint>

#include "mapdata/areas/GGeoArea.h"

namespace zcore {

class GGeoArea_bbox : public virtual GGeoArea {
 public:
  GGeoArea_bbox() = default;
  // From bounds: origin (x0, y0), size (x1 - x0, y1 - y0).
  GGeoArea_bbox(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
  // From two corners: origin a, size b - a.
  GGeoArea_bbox(const PackedGeoCoordinate& a, const PackedGeoCoordinate& b);
  // The square of a tile grown by m tiles on every side.
  GGeoArea_bbox(uint32_t qnr, uint32_t m);
  // The square around a centre whose half sides are a radius in metres
  // converted into map deltas at the centre (metres_to_delta).
  GGeoArea_bbox(const PackedGeoCoordinate& centre, uint32_t radius_metres);

  // Half-open overlap per axis, modulo 2^32: a box of size 0 on an axis
  // meets a square when its origin lies in it. A box that only touches a
  // square's edge does not meet it.
  bool intersects_qnode(const QnrTile& node) const override;
  // (p.x - x) < width and (p.y - y) < height, unsigned.
  bool contains(const PackedGeoCoordinate& point) const override;
  GGeoRect get_rect() const override { return {x, y, width, height}; }
  void get_bounds(PackedGeoCoordinate& origin, PackedGeoCoordinate& size) const override;

  bool is_empty() const { return width == 0 && height == 0; }
  // Clips other to this box: the larger origins and the smaller ends, as
  // plain unsigned values (no seam). When both ranges are non-empty other
  // takes them and the result is true; otherwise other's size becomes 0.
  bool intersect(GGeoArea_bbox& other) const;

  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;
};

}  // namespace zcore
