#pragma once
// An RGBA colour in one word 0xRRGGBBAA (red in the highest byte).
#include <cstdint>

#include "zgeo/Export.h"

namespace zgeo {

class ustring;

class ZGEO_API Color {
 public:
  Color(uint32_t rgba) : m_rgba(rgba) {}
  Color(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
      : m_rgba(static_cast<uint32_t>(red) << 24 | static_cast<uint32_t>(green) << 16 |
               static_cast<uint32_t>(blue) << 8 | alpha) {}
  // Colour texts are not parsed: the colour is 0 (transparent black).
  explicit Color(const ustring& text);

  uint8_t get_red() const { return static_cast<uint8_t>(m_rgba >> 24); }
  uint8_t get_green() const { return static_cast<uint8_t>(m_rgba >> 16); }
  uint8_t get_blue() const { return static_cast<uint8_t>(m_rgba >> 8); }
  uint8_t get_alpha() const { return static_cast<uint8_t>(m_rgba); }
  uint32_t get_rgba() const { return m_rgba; }

  // Opaque colours, each one process-wide value.
  static const Color& white();
  static const Color& black();
  static const Color& red();
  static const Color& green();
  static const Color& blue();
  // Full red and green, no blue: 0xFFFF00FF.
  static const Color& orange();

 private:
  uint32_t m_rgba;
};

}  // namespace zgeo
