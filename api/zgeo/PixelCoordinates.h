/*
 * Carries a signed x and y that stay freely changeable; whether they form a position is worked out
 * from the values on each call, not stored.
 */
#pragma once
// A pixel position; the default (0x80000000, 0x80000000) marks no position.
#include <cstdint>

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API PixelCoordinates {
 public:
  static constexpr int32_t NO_POSITION = INT32_MIN;

  PixelCoordinates() = default;
  PixelCoordinates(int32_t x, int32_t y) : m_x(x), m_y(y) {}

  int32_t get_x() const { return m_x; }
  int32_t get_y() const { return m_y; }
  void set_x(int32_t x) { m_x = x; }
  void set_y(int32_t y) { m_y = y; }
  // One axis at the marker is enough to fail, so set_x(5) alone on a default object leaves it
  // invalid.
  bool is_valid() const { return m_x != NO_POSITION && m_y != NO_POSITION; }

  bool operator==(const PixelCoordinates& o) const { return m_x == o.m_x && m_y == o.m_y; }
  bool operator!=(const PixelCoordinates& o) const { return !(*this == o); }

 private:
  int32_t m_x = NO_POSITION;
  int32_t m_y = NO_POSITION;
};

}  // namespace zgeo
