#pragma once
// A pixel rectangle: top-left corner and size. Right and bottom edges are
// x + width and y + height, summed in 32-bit wrap-around arithmetic; both
// are inside the rectangle.
#include <cstdint>

#include "zgeo/Export.h"
#include "zgeo/PixelCoordinates.h"
#include "zgeo/SizeInPixels.h"

namespace zgeo {

class ZGEO_API PixelRect {
 public:
  PixelRect() = default;
  PixelRect(int32_t x, int32_t y, uint32_t width, uint32_t height) : m_top_left(x, y), m_size(width, height) {}
  PixelRect(const PixelCoordinates& top_left, const SizeInPixels& size) : m_top_left(top_left), m_size(size) {}

  const PixelCoordinates& get_top_left() const { return m_top_left; }
  const SizeInPixels& get_size() const { return m_size; }
  // (x + width, y + height), wrapping at 32 bits.
  PixelCoordinates get_bottom_right() const;
  // x <= p.x <= x + width and y <= p.y <= y + height, the sums compared as
  // signed 32-bit values.
  bool contains(const PixelCoordinates& p) const;
  bool is_valid() const { return m_top_left.is_valid() && m_size.is_valid(); }

  bool operator==(const PixelRect& o) const { return m_top_left == o.m_top_left && m_size == o.m_size; }
  bool operator!=(const PixelRect& o) const { return !(*this == o); }

 private:
  PixelCoordinates m_top_left;
  SizeInPixels m_size;
};

}  // namespace zgeo
