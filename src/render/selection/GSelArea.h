#pragma once
// The region of a selection handed to the layers' hit tests: a click point
// or a rectangle, both in the view's screen pixels. Layers project their
// objects (squares around points, polygons) and ask whether the projected
// points are hit; get_center is the pixel a layer measures distances from.
#include <cstdint>

#include "render/gfx/GfxPoint.h"

namespace zcore {

class GSelArea {
 public:
  virtual ~GSelArea() = default;
  // Whether an object given by its n screen points is hit.
  virtual bool intersects(const GfxPoint* points, uint32_t n) const = 0;
  virtual GfxPoint get_center() const = 0;
};

// [x0, x1) x [y0, y1): hits an object whose bounding box overlaps it
// (minimum x < x1, maximum x >= x0, the same for y, signed comparisons).
class GSelArea_rect : public GSelArea {
 public:
  GSelArea_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) : x0(x0), y0(y0), x1(x1), y1(y1) {}
  bool intersects(const GfxPoint* points, uint32_t n) const override;
  // The halved extents added to the origin.
  GfxPoint get_center() const override;

  int32_t x0, y0, x1, y1;
};

// A point: hits an object whose polygon (crossing-number test) holds it.
class GSelArea_point : public GSelArea {
 public:
  GSelArea_point(int32_t x, int32_t y) : x(x), y(y) {}
  bool intersects(const GfxPoint* points, uint32_t n) const override;
  GfxPoint get_center() const override { return {x, y}; }

  int32_t x, y;
};

}  // namespace zcore
