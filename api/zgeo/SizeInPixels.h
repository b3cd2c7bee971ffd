/*
 * Carries an unsigned width and height whose validity is derived from the values on each call, so
 * a setter can make a size valid or invalid.
 */
#pragma once
// A size in pixels; the default (0xFFFFFFFF, 0xFFFFFFFF) marks no size.
#include <cstdint>

#include "zgeo/Export.h"

namespace zgeo {

class ZGEO_API SizeInPixels {
 public:
  static constexpr uint32_t NO_SIZE = 0xFFFFFFFFu;

  SizeInPixels() = default;
  SizeInPixels(uint32_t width, uint32_t height) : m_width(width), m_height(height) {}

  uint32_t get_width() const { return m_width; }
  uint32_t get_height() const { return m_height; }
  void set_width(uint32_t width) { m_width = width; }
  void set_height(uint32_t height) { m_height = height; }
  // Either side at the marker fails the test, so a default size needs both setters. Zero passes: 0
  // x 0 counts as valid.
  bool is_valid() const { return m_width < NO_SIZE && m_height < NO_SIZE; }

  bool operator==(const SizeInPixels& o) const { return m_width == o.m_width && m_height == o.m_height; }
  bool operator!=(const SizeInPixels& o) const { return !(*this == o); }

 private:
  uint32_t m_width = NO_SIZE;
  uint32_t m_height = NO_SIZE;
};

}  // namespace zgeo
